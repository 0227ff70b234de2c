// Test interface of the graphics platform in headless mode.
//
// How a test uses it:
//   setenv("KORVEL_VIDEO", "headless", 1);     // before InitGraph
//   setenv("KORVEL_SCREEN", "640x480", 1);     // optional, default 1024x768
//   wingraph::InitGraph(wingraph::Palette16Driver, wingraph::FullScreenMode, "Korvel");
//   ... draw with wingraph ...
//   EXPECT_EQ(headless::Pixel(10, 10), 15);
//   headless::InjectChar('A');                 // as if typed in the window
//   headless::InjectKey(headless::Key::Up, headless::ModCtrl);
//   headless::MousePress(100, 200, wingraph::MouseButtonLeft);
//
// Injected input goes through the same translation and rings as the window's
// events, so what a test injects is what the program would see. The inject
// functions may be called from any thread. Forms in headless mode have no
// window: ClickButton posts a click as the platform thread would.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace headless {

// True when KORVEL_VIDEO=headless is set (read at each call).
bool Requested();
// True when the graphics surface is open in headless mode. Inline: the
// panel's poll asks after every simulation step.
inline bool Active() {
  return wingraph::detail::videoMode.load() ==
         wingraph::detail::VideoMode::Headless;
}

// ---- surface ---------------------------------------------------------------
int Width();
int Height();
// Colour number 0..15 at absolute surface coordinates (not viewport-relative);
// -1 outside the surface.
int Pixel(int x, int y);
// A copy of the whole surface, row by row, one byte per pixel.
std::string Snapshot();
// Puts the pixels of a Snapshot of the same surface back; false (nothing
// changed) when the surface has another size. The texts the surface
// remembers stay as they are: meant for drawing the same lines again.
bool Restore(const std::string& copy);

// ---- keyboard ----------------------------------------------------------------
enum class Key {
  Up, Down, Left, Right, PageUp, PageDown, Home, End, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Enter, Escape, Backspace, Tab,
};
constexpr int ModNone = 0;
constexpr int ModShift = 1;
constexpr int ModCtrl = 2;
constexpr int ModAlt = 4;

// A key press with modifiers, translated as the window translates it.
void InjectKey(Key key, int modifiers = ModNone);
// An ordinary character (a CP850 byte) as typed text.
void InjectChar(char c);
// Every byte of the text, in order.
void InjectText(const std::string& text);
// The window system's close command on the graphics window.
void InjectClose();

// ---- mouse ---------------------------------------------------------------------
// Positions are window pixels; button is one of wingraph::MouseButton*.
void MouseMove(int x, int y);
void MousePress(int x, int y, int button);
void MouseRelease(int x, int y, int button);
void MouseWheel(int x, int y, int delta);
// Whether the headless window counts as the foreground window (default true);
// SetMouseXY moves the pointer (and records a move) only while it does.
void SetForeground(bool foreground);
// Clears the mouse ring and state (between tests).
void ResetMouse();

// ---- forms ---------------------------------------------------------------------
// Clicks the push button with this caption on the open form, as the platform
// thread does for a real click. False when no such button exists or the form
// ignores input because a click handler is running.
bool ClickButton(const std::string& caption);

}  // namespace headless
