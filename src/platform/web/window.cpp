// The browser back end of the window layer: the graphics window is the page's
// canvas #screen, the launcher form the canvas #form; keys and mouse come from
// those canvases through emscripten's HTML5 interface. There is no platform
// thread: the surface is presented at the simulation's own frame checkpoints.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/formview.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "platform/web/page.h"
#include "platform/window.h"
#include "platform/wingraph.h"

// ---- the page's side (pagina.js provides Module.korvelPage) ---------------------

EM_JS(void, korvel_open_screen, (int width, int height, const char* title), {
  Module.korvelPage.openScreen(width, height, UTF8ToString(title));
});
EM_JS(void, korvel_close_screen, (), { Module.korvelPage.closeScreen(); });
EM_JS(void, korvel_show_form, (int width, int height, const char* caption), {
  Module.korvelPage.showForm(width, height, UTF8ToString(caption));
});
EM_JS(void, korvel_close_form, (), { Module.korvelPage.closeForm(); });
// Puts the rectangle (x, y, w, h) of an RGBA picture of width x height pixels.
EM_JS(void, korvel_put, (int which, const std::uint8_t* rgba, int width, int height, int x, int y,
                         int w, int h), {
  Module.korvelPage.put(which, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                        x, y, w, h);
});
EM_JS(void, korvel_beep, (int frequency, int duration_ms), {
  Module.korvelPage.beep(frequency, duration_ms);
});
// What the page shows at full speed, for those who watch it (the page test):
// a whole sweep's picture, or one caught in a sweep, with the milliseconds
// since the screen was last presented.
EM_JS(void, korvel_presented, (int whole, double ms), {
  Module.korvelPage.presented(whole, ms);
});
// A macrotask, not a timer: nested timers are held back to 4 ms each, which
// would cost a sixth of every frame.
EM_ASYNC_JS(void, korvel_yield, (), {
  await new Promise(function(resolve) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() { resolve(); };
    channel.port2.postMessage(0);
  });
});
EM_ASYNC_JS(void, korvel_sleep, (int ms), {
  await new Promise(function(resolve) { setTimeout(resolve, ms); });
});
EM_ASYNC_JS(void, korvel_wait_enter, (), { await Module.korvelPage.waitForEnter(); });

namespace wingraph::window {

namespace {

using detail::surface;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr double kFrameMs = 25.0;  // 40 frames per second, as the desktop presents
// The clock is asked only every so many checkpoints: reading it is a call out
// to the page that costs more than a simulation step.
constexpr int kCheckpointsPerClockRead = 64;
constexpr int kScreen = 0;
constexpr int kForm = 1;

struct Page {
  bool graphOpen = false;
  bool exposed = false;
  std::vector<std::uint8_t> screenRgba;
  forms::Form* form = nullptr;
  int pressed = -1;
  bool formDirty = false;
  std::vector<std::uint8_t> formRgb, formRgba;
  double lastFrame = 0.0;
  int checkpoints = 0;
  bool handlersInstalled = false;
};

Page shown;

void PresentScreen() {
  if (!shown.graphOpen) return;
  detail::Rect r = shown.exposed ? surface.Bounds() : surface.TakeDirty();
  if (shown.exposed) surface.TakeDirty();
  shown.exposed = false;
  r = detail::Intersect(r, surface.Bounds());
  if (r.Empty()) return;
  // The palette as the canvas's RGBA words, built again only when it has
  // changed: this loop runs over every changed pixel of every frame.
  static std::array<std::uint32_t, 16> rgba{};
  static unsigned taken = ~0u;
  if (const unsigned v = detail::paletteVersion.load(); v != taken) {
    taken = v;
    for (int i = 0; i < 16; ++i) {
      const RGB c = PaletteColour(i);
      const std::uint8_t bytes[4] = {c.r, c.g, c.b, 255};
      std::memcpy(&rgba[i], bytes, 4);
    }
    r = surface.Bounds();
  }
  const int w = surface.width;
  for (int y = r.y0; y <= r.y1; ++y) {
    const std::uint8_t* src = surface.Row(y);
    std::uint8_t* dst = shown.screenRgba.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = r.x0; x <= r.x1; ++x) std::memcpy(dst + x * 4, &rgba[src[x] & 15], 4);
  }
  korvel_put(kScreen, shown.screenRgba.data(), w, surface.height, r.x0, r.y0, r.x1 - r.x0 + 1,
             r.y1 - r.y0 + 1);
}

void PresentForm() {
  if (!shown.form || !shown.formDirty) return;
  shown.formDirty = false;
  forms::detail::Paint(*shown.form, shown.pressed, shown.formRgb);
  const int w = shown.form->Width(), h = shown.form->Height();
  shown.formRgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
    std::memcpy(&shown.formRgba[i * 4], &shown.formRgb[i * 3], 3);
    shown.formRgba[i * 4 + 3] = 255;
  }
  korvel_put(kForm, shown.formRgba.data(), w, h, 0, 0, w, h);
}

void Present() {
  PresentScreen();
  PresentForm();
}

// ---- keys ---------------------------------------------------------------------------

int Modifiers(const EmscriptenKeyboardEvent& e) {
  return (e.shiftKey ? headless::ModShift : 0) | (e.ctrlKey ? headless::ModCtrl : 0) |
         (e.altKey ? headless::ModAlt : 0);
}

bool NamedKey(const char* name, headless::Key& key) {
  using K = headless::Key;
  static const struct {
    const char* name;
    K key;
  } kNames[] = {
      {"ArrowUp", K::Up},       {"ArrowDown", K::Down},     {"ArrowLeft", K::Left},
      {"ArrowRight", K::Right}, {"PageUp", K::PageUp},      {"PageDown", K::PageDown},
      {"Home", K::Home},        {"End", K::End},            {"Insert", K::Insert},
      {"Delete", K::Delete},    {"Enter", K::Enter},        {"Escape", K::Escape},
      {"Backspace", K::Backspace}, {"Tab", K::Tab},
  };
  for (const auto& n : kNames) {
    if (std::strcmp(name, n.name) == 0) {
      key = n.key;
      return true;
    }
  }
  // F1 .. F12
  if (name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    const int n = name[2] == '\0' ? name[1] - '0'
                  : (name[3] == '\0' && name[2] >= '0' && name[2] <= '9')
                      ? (name[1] - '0') * 10 + (name[2] - '0')
                      : 0;
    if (n >= 1 && n <= 12) {
      key = static_cast<K>(static_cast<int>(K::F1) + n - 1);
      return true;
    }
  }
  return false;
}

// The one code point of a key that types a character, or 0.
char32_t TypedCharacter(const char* key) {
  const auto* s = reinterpret_cast<const unsigned char*>(key);
  if (!*s) return 0;
  char32_t cp = *s;
  int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
  if (extra) cp &= (0x3F >> extra);
  ++s;
  for (; extra > 0; --extra, ++s) {
    if ((*s & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (*s & 0x3F);
  }
  return *s == '\0' ? cp : 0;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  if (!shown.graphOpen) return EM_FALSE;
  const int mods = Modifiers(*e);
  headless::Key key;
  if (NamedKey(e->key, key)) {
    input::PushKey(key, mods);
    return EM_TRUE;
  }
  const char32_t cp = TypedCharacter(e->key);
  if (cp == 0 || e->metaKey) return EM_FALSE;
  if (mods & headless::ModCtrl) {
    // Control letters are the control codes 1..26, as on a console.
    if ((mods & headless::ModAlt) || !((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')))
      return EM_FALSE;
    input::PushChar(static_cast<unsigned char>((cp | 0x20) - 'a' + 1));
    return EM_TRUE;
  }
  const unsigned char b = input::Cp850FromUnicode(cp);
  if (b) input::PushChar(b);
  return EM_TRUE;
}

// ---- mouse ---------------------------------------------------------------------------

// The canvas is scaled to fit the browser window: events come in CSS pixels
// of the element, the program wants pixels of the picture.
void ToPicture(const char* target, const EmscriptenMouseEvent& e, int width, int height, int& x,
               int& y) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(target, &cssW, &cssH);
  x = cssW > 0 ? static_cast<int>(e.targetX * width / cssW) : static_cast<int>(e.targetX);
  y = cssH > 0 ? static_cast<int>(e.targetY * height / cssH) : static_cast<int>(e.targetY);
}

int ButtonBit(unsigned short button) {
  switch (button) {
    case 0: return MouseButtonLeft;
    case 1: return MouseButtonMiddle;
    case 2: return MouseButtonRight;
    default: return 0;
  }
}

EM_BOOL OnScreenMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!shown.graphOpen) return EM_FALSE;
  int x, y;
  ToPicture("#screen", *e, surface.width, surface.height, x, y);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    input::MouseMoved(x, y);
  } else if (const int bit = ButtonBit(e->button)) {
    input::MouseButton(x, y, bit, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
  }
  return EM_TRUE;
}

EM_BOOL OnScreenWheel(int, const EmscriptenWheelEvent* e, void*) {
  if (!shown.graphOpen || e->deltaY == 0) return EM_FALSE;
  // The page scrolls down for a turn toward the user.
  input::MouseWheel(input::MouseX(), input::MouseY(), e->deltaY < 0 ? 1 : -1);
  return EM_TRUE;
}

EM_BOOL OnFormMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!shown.form || e->button != 0) return EM_FALSE;
  int x, y;
  ToPicture("#form", *e, shown.form->Width(), shown.form->Height(), x, y);
  const bool busy = forms::Application::Busy();
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    if (!busy) shown.pressed = forms::detail::ButtonAt(*shown.form, x, y);
  } else if (shown.pressed >= 0) {
    const int pressed = shown.pressed;
    shown.pressed = -1;
    if (!busy && forms::detail::ButtonAt(*shown.form, x, y) == pressed)
      forms::detail::PostClick(*shown.form, pressed);
  }
  shown.formDirty = true;
  PresentForm();
  return EM_TRUE;
}

// The launcher's keys, as a desktop form takes them: Tab and Shift+Tab move
// the focus, Space and Enter press the focused button.
EM_BOOL OnFormKey(int, const EmscriptenKeyboardEvent* e, void*) {
  if (!shown.form || shown.graphOpen) return EM_FALSE;
  forms::FormKey key;
  if (std::strcmp(e->key, "Tab") == 0) {
    key = e->shiftKey ? forms::FormKey::ShiftTab : forms::FormKey::Tab;
  } else if (std::strcmp(e->key, "Enter") == 0) {
    key = forms::FormKey::Enter;
  } else if (std::strcmp(e->key, " ") == 0) {
    key = forms::FormKey::Space;
  } else {
    return EM_FALSE;
  }
  if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
  if (!forms::Application::Busy()) {
    const int pressed = forms::detail::KeyDown(*shown.form, key);
    if (pressed >= 0) forms::detail::PostClick(*shown.form, pressed);
  }
  shown.formDirty = true;
  PresentForm();
  return EM_TRUE;
}

void InstallHandlers() {
  if (shown.handlersInstalled) return;
  shown.handlersInstalled = true;
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, OnKeyDown);
  emscripten_set_mousedown_callback("#screen", nullptr, EM_TRUE, OnScreenMouse);
  emscripten_set_mouseup_callback("#screen", nullptr, EM_TRUE, OnScreenMouse);
  emscripten_set_mousemove_callback("#screen", nullptr, EM_TRUE, OnScreenMouse);
  emscripten_set_wheel_callback("#screen", nullptr, EM_TRUE, OnScreenWheel);
  emscripten_set_mousedown_callback("#form", nullptr, EM_TRUE, OnFormMouse);
  emscripten_set_mouseup_callback("#form", nullptr, EM_TRUE, OnFormMouse);
  emscripten_set_keydown_callback("#form", nullptr, EM_TRUE, OnFormKey);
}

}  // namespace

bool OpenGraph(const std::string& title) {
  InstallHandlers();
  surface.Reset(kScreenWidth, kScreenHeight);
  shown.screenRgba.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  shown.graphOpen = true;
  shown.exposed = true;
  korvel_open_screen(kScreenWidth, kScreenHeight, title.c_str());
  return true;
}

void CloseGraph() {
  if (!shown.graphOpen) return;
  shown.graphOpen = false;
  korvel_close_screen();
}

// A page may not move the pointer.
void WarpMouse(int, int) {}

bool ShowForm(forms::Form* form) {
  InstallHandlers();
  shown.form = form;
  shown.pressed = -1;
  shown.formDirty = true;
  korvel_show_form(form->Width(), form->Height(), form->Caption().c_str());
  PresentForm();
  return true;
}

void FormChanged() { shown.formDirty = true; }

void CloseForm() {
  shown.form = nullptr;
  korvel_close_form();
}

// The page has no files; its pictures are the canvases themselves.
bool SaveFormPng(const std::string&) { return false; }

bool PlayTone(int frequency, int duration_ms) {
  if (frequency <= 0 || duration_ms <= 0) return false;
  korvel_beep(frequency, duration_ms);
  return true;
}

// The page is the display: it cannot be lost while the program runs.
bool DisplayLost() { return false; }

// The page's Enter button stands in for the console.
ConsoleWait WaitForConsoleLine() {
  page::WaitForEnter();
  return ConsoleWait::Line;
}

}  // namespace wingraph::window

namespace wingraph::page {

using window::shown;

// A sweep that takes longer than this is shown as it is drawn even when
// whole pictures are asked for, so the screen never looks frozen.
constexpr double kPictureWaitMs = 100.0;

void FrameCheckpoint() {
  if (++shown.checkpoints < window::kCheckpointsPerClockRead) return;
  shown.checkpoints = 0;
  const double now = emscripten_get_now();
  const double wait =
      GetPresentation() == Presentation::WholePictures ? kPictureWaitMs : window::kFrameMs;
  if (now - shown.lastFrame < wait) return;
  window::Present();
  if (GetPresentation() == Presentation::WholePictures) korvel_presented(0, now - shown.lastFrame);
  korvel_yield();
  shown.lastFrame = emscripten_get_now();
}

void WholePicture() {
  const double now = emscripten_get_now();
  if (now - shown.lastFrame < window::kFrameMs) return;
  window::Present();
  korvel_presented(1, now - shown.lastFrame);
  ++detail::picture.handedOver;
  ++detail::picture.shown;
  korvel_yield();
  shown.lastFrame = emscripten_get_now();
}

void Idle() {
  window::Present();
  korvel_sleep(10);
  shown.lastFrame = emscripten_get_now();
}

void Sleep(int ms) {
  window::Present();
  korvel_sleep(ms > 0 ? ms : 0);
  shown.lastFrame = emscripten_get_now();
}

void Beep(int frequency, int duration_ms) {
  window::PlayTone(frequency, duration_ms);
  Sleep(duration_ms);
}

void WaitForEnter() {
  window::Present();
  korvel_wait_enter();
  shown.lastFrame = emscripten_get_now();
}

}  // namespace wingraph::page
