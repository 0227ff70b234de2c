#include "platform/input.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace wingraph::input {

namespace {

// Moves the change count on, after a change that a poller may see.
void Changed() { detail::inputChanges.fetch_add(1, std::memory_order_acq_rel); }

// Ring of KeyRingSlots slots with one kept free, as the keyboard buffer of the
// BGI model: at most 31 characters wait. `pairStart` marks the 0 that opens an
// extended-key pair, so overflow drops the whole pair together. Once a
// pair's 0 has been read its code waits at the head (`codeDue`) and overflow
// drops what follows it instead: the reader takes the next character as the
// code, so losing it would turn a plain character into an extended key.
struct KeyRing {
  std::mutex lock;
  std::condition_variable filled;
  unsigned char slots[KeyRingSlots] = {};
  bool pairStart[KeyRingSlots] = {};
  int head = 0;
  int count = 0;
  bool codeDue = false;
  // A copy of count that the simulation thread's poll after every step reads
  // without taking the lock; it changes only together with count.
  std::atomic<int> waiting{0};
  std::atomic<bool> abandoned{false};

  void DropOldest() {
    const int keep = codeDue && count >= 2 ? 1 : 0;
    const int oldest = (head + keep) % KeyRingSlots;
    const int n = pairStart[oldest] && count - keep >= 2 ? 2 : 1;
    const unsigned char code = slots[head];
    for (int i = 0; i < n; ++i) {
      pairStart[head] = false;
      head = (head + 1) % KeyRingSlots;
      --count;
    }
    if (keep != 0) {
      slots[head] = code;
      pairStart[head] = false;
    }
    waiting.store(count, std::memory_order_release);
  }

  void Append(unsigned char c, bool opensPair) {
    const int tail = (head + count) % KeyRingSlots;
    slots[tail] = c;
    pairStart[tail] = opensPair;
    ++count;
    waiting.store(count, std::memory_order_release);
  }

  void Push(const unsigned char* chars, int n) {
    {
      std::lock_guard<std::mutex> guard(lock);
      while (count + n > KeyRingSlots - 1) DropOldest();
      for (int i = 0; i < n; ++i) Append(chars[i], n == 2 && i == 0);
    }
    Changed();
    filled.notify_all();
  }
};

KeyRing keys;

struct MouseRing {
  std::mutex lock;
  MouseEventType events[MouseRingSlots];
  int head = 0;
  int count = 0;
  // Whether count is above zero, readable without the lock: the poll after
  // every step finds the ring empty until the window's first mouse message.
  std::atomic<bool> filled{false};
  std::atomic<int> x{0}, y{0}, buttons{0};
  int taken = 0;  // the buttons TakeMouse gave last
};

MouseRing mouse;

int Modded(int plain, int shift, int ctrl, int alt, int modifiers) {
  if (modifiers & headless::ModAlt) return alt;
  if (modifiers & headless::ModCtrl) return ctrl;
  if (modifiers & headless::ModShift) return shift;
  return plain;
}

}  // namespace

void PushChar(unsigned char c) { keys.Push(&c, 1); }

void PushExtended(unsigned char code) {
  const unsigned char pair[2] = {0, code};
  keys.Push(pair, 2);
}

unsigned char ExtendedCode(headless::Key key, int m) {
  using K = headless::Key;
  switch (key) {
    case K::Up: return Modded(72, 72, 141, 152, m);
    case K::Down: return Modded(80, 80, 145, 160, m);
    case K::Left: return Modded(75, 75, 115, 155, m);
    case K::Right: return Modded(77, 77, 116, 157, m);
    case K::PageUp: return Modded(73, 73, 132, 153, m);
    case K::PageDown: return Modded(81, 81, 118, 161, m);
    case K::Home: return Modded(71, 71, 119, 164, m);
    case K::End: return Modded(79, 79, 117, 165, m);
    case K::Insert: return Modded(82, 82, 146, 162, m);
    case K::Delete: return Modded(83, 83, 147, 163, m);
    case K::F11: return Modded(133, 135, 137, 139, m);
    case K::F12: return Modded(134, 136, 138, 140, m);
    default: break;
  }
  if (key >= K::F1 && key <= K::F10) {
    const int i = static_cast<int>(key) - static_cast<int>(K::F1);
    return Modded(59 + i, 84 + i, 94 + i, 104 + i, m);
  }
  return 0;
}

void PushKey(headless::Key key, int modifiers) {
  switch (key) {
    case headless::Key::Enter: PushChar(13); return;
    case headless::Key::Escape: PushChar(27); return;
    case headless::Key::Backspace: PushChar(8); return;
    case headless::Key::Tab: PushChar(9); return;
    default: PushExtended(ExtendedCode(key, modifiers)); return;
  }
}

unsigned char Cp850FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  struct Pair {
    char32_t unicode;
    unsigned char cp850;
  };
  static constexpr Pair table[] = {
      {U'\u00E1', 0xA0}, {U'\u00E9', 0x82}, {U'\u00ED', 0xA1}, {U'\u00F3', 0xA2},
      {U'\u00FA', 0xA3}, {U'\u00F1', 0xA4}, {U'\u00D1', 0xA5}, {U'\u00BA', 0xA7},
      {U'\u00AA', 0xA6}, {U'\u00C1', 0xB5}, {U'\u00C9', 0x90}, {U'\u00CD', 0xD6},
      {U'\u00D3', 0xE0}, {U'\u00DA', 0xE9}, {U'\u00FC', 0x81}, {U'\u00DC', 0x9A},
      {U'\u00BF', 0xA8}, {U'\u00A1', 0xAD}, {U'\u00E7', 0x87}, {U'\u00C7', 0x80},
  };
  for (const Pair& p : table)
    if (p.unicode == cp) return p.cp850;
  return 0;
}

bool KeyWaiting() {
  return keys.waiting.load(std::memory_order_acquire) > 0 ||
         keys.abandoned.load(std::memory_order_relaxed);
}

unsigned char PopKey() {
  std::unique_lock<std::mutex> guard(keys.lock);
#ifdef __EMSCRIPTEN__
  // Nothing else runs to fill the ring while this waits: the page must.
  while (keys.count == 0) {
    guard.unlock();
    page::Idle();
    guard.lock();
  }
#else
  keys.filled.wait(guard, [] { return keys.count > 0 || keys.abandoned; });
#endif
  if (keys.count == 0) return 0;
  const unsigned char c = keys.slots[keys.head];
  keys.codeDue = keys.pairStart[keys.head];
  keys.pairStart[keys.head] = false;
  keys.head = (keys.head + 1) % KeyRingSlots;
  --keys.count;
  keys.waiting.store(keys.count, std::memory_order_release);
  Changed();
  return c;
}

void ClearKeys() {
  std::lock_guard<std::mutex> guard(keys.lock);
  keys.head = keys.count = 0;
  keys.codeDue = false;
  keys.waiting.store(0, std::memory_order_release);
  for (bool& b : keys.pairStart) b = false;
  Changed();
}

void Abandon() {
  {
    std::lock_guard<std::mutex> guard(keys.lock);
    keys.abandoned = true;
  }
  Changed();
  keys.filled.notify_all();
}

void PushMouse(const MouseEventType& event) {
  std::lock_guard<std::mutex> guard(mouse.lock);
  if (mouse.count == MouseRingSlots) {
    mouse.head = (mouse.head + 1) % MouseRingSlots;
    --mouse.count;
  }
  mouse.events[(mouse.head + mouse.count) % MouseRingSlots] = event;
  ++mouse.count;
  mouse.filled.store(true, std::memory_order_release);
  // Position and buttons go after the event, so a reader that saw the event
  // in the ring also sees a state at least as new.
  mouse.x = event.x;
  mouse.y = event.y;
  mouse.buttons = event.buttons;
  Changed();
}

void MouseMoved(int x, int y) {
  MouseEventType e;
  e.action = MouseActionMove;
  e.x = x;
  e.y = y;
  e.buttons = mouse.buttons;
  PushMouse(e);
}

void MouseButton(int x, int y, int button, bool pressed) {
  MouseEventType e;
  e.action = pressed ? MouseActionPress : MouseActionRelease;
  e.x = x;
  e.y = y;
  e.button = button;
  e.buttons = pressed ? (mouse.buttons | button) : (mouse.buttons & ~button);
  PushMouse(e);
}

void MouseWheel(int x, int y, int delta) {
  MouseEventType e;
  e.action = MouseActionWheel;
  e.x = x;
  e.y = y;
  e.wheel = delta;
  e.buttons = mouse.buttons;
  PushMouse(e);
}

bool PeekMouse(MouseEventType& event) {
  if (!mouse.filled.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> guard(mouse.lock);
  if (mouse.count == 0) return false;
  event = mouse.events[mouse.head];
  return true;
}

bool MouseWaiting() { return mouse.filled.load(std::memory_order_acquire); }

bool Idle(int& x, int& y, int& buttons) {
  if (KeyWaiting() || MouseWaiting()) return false;
  x = mouse.x;
  y = mouse.y;
  buttons = mouse.buttons;
  return true;
}

bool PopMouse(MouseEventType& event) {
  std::lock_guard<std::mutex> guard(mouse.lock);
  if (mouse.count == 0) return false;
  event = mouse.events[mouse.head];
  mouse.head = (mouse.head + 1) % MouseRingSlots;
  --mouse.count;
  mouse.filled.store(mouse.count > 0, std::memory_order_release);
  Changed();
  return true;
}

void TakeMouse(int& x, int& y, int& buttons) {
  x = mouse.x;
  y = mouse.y;
  buttons = mouse.buttons;
  if (!mouse.filled.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(mouse.lock);
  while (mouse.count > 0) {
    const MouseEventType& e = mouse.events[mouse.head];
    mouse.head = (mouse.head + 1) % MouseRingSlots;
    --mouse.count;
    x = e.x;
    y = e.y;
    buttons = e.buttons;
    if (e.buttons != mouse.taken) {
      mouse.taken = e.buttons;
      break;
    }
  }
  mouse.filled.store(mouse.count > 0, std::memory_order_release);
  Changed();
}

int MouseX() { return mouse.x; }
int MouseY() { return mouse.y; }
int MouseButtons() { return mouse.buttons; }

void ResetMouse() {
  std::lock_guard<std::mutex> guard(mouse.lock);
  mouse.head = mouse.count = 0;
  mouse.filled.store(false, std::memory_order_release);
  mouse.x = mouse.y = mouse.buttons = 0;
  mouse.taken = 0;
  Changed();
}

}  // namespace wingraph::input
