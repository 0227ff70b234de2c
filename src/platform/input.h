// The key ring and the mouse ring, filled by the platform thread (or by the
// headless test interface) and read by the simulation thread.
#pragma once

#include "platform/headless.h"
#include "platform/wingraph.h"

namespace wingraph::input {

constexpr int KeyRingSlots = 32;  // holds at most KeyRingSlots - 1 characters
constexpr int MouseRingSlots = 16;
constexpr unsigned char CloseCode = CloseKeyCode;  // after a 0: the window's close command

// ---- keys (any thread) ----
void PushChar(unsigned char c);
// An extended key: 0 followed by code, queued or dropped as one pair.
void PushExtended(unsigned char code);
// The code of an extended key with modifiers (headless::Mod* bits), or 0 when
// the key is no extended key (Enter, Escape, Backspace, Tab).
unsigned char ExtendedCode(headless::Key key, int modifiers);
// Queues what the key gives: a plain character or a 0-code pair.
void PushKey(headless::Key key, int modifiers);
// The CP850 byte of a Unicode letter typed as text, or 0 when it has none.
unsigned char Cp850FromUnicode(char32_t cp);

bool KeyWaiting();
unsigned char PopKey();  // waits
void ClearKeys();
// No key will ever come again (the display is lost): from now on KeyWaiting
// is true and PopKey gives 0 at once when the ring is empty; a PopKey that
// waits returns. Any thread.
void Abandon();

// ---- mouse ----
void PushMouse(const MouseEventType& event);
// Updates the pressed-button bits, builds the event and queues it.
void MouseMoved(int x, int y);
void MouseButton(int x, int y, int button, bool pressed);
void MouseWheel(int x, int y, int delta);
bool PeekMouse(MouseEventType& event);
bool MouseWaiting();  // without the lock
// No key and no mouse event waits; x, y and buttons get the latest mouse
// state. Takes no lock.
bool Idle(int& x, int& y, int& buttons);
bool PopMouse(MouseEventType& event);
void TakeMouse(int& x, int& y, int& buttons);  // see wingraph::TakeMouseState
int MouseX();
int MouseY();
int MouseButtons();
void ResetMouse();

}  // namespace wingraph::input
