/*
 * Builds a single form of static texts and buttons, paints it into an RGB buffer, and runs the
 * button handlers one at a time on the thread that calls Application::Run. Every change to a
 * form's items is made under detail::itemsLock and then announced to the window with FormChanged.
 * A click, whether from the window, from KeyDown's Space or Enter, or from headless::ClickButton
 * by caption, goes through PostClick, which hands the handler to Run's loop. Terminate ends Run.
 */
#include "platform/forms.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/formview.h"
#include "platform/headless.h"
#include "platform/png.h"
#include "platform/text.h"
#include "platform/window.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace forms {

// ---- the form's items -----------------------------------------------------------

Form::Form(int left, int top, int width, int height, std::string caption)
    : left_(left), top_(top), width_(std::max(width, 1)), height_(std::max(height, 1)),
      caption_(std::move(caption)) {}

void Form::AddStaticText(StaticText text) {
  {
    std::lock_guard<std::mutex> guard(detail::itemsLock);
    texts_.push_back(std::move(text));
  }
  wingraph::window::FormChanged();
}

void Form::AddStaticText(int left, int top, int width, int height, const std::string& text,
                         const FontSpec& font, Colour background) {
  AddStaticText(StaticText{left, top, width, height, text, font, background, false, clWindowText});
}

void Form::AddButton(Button button) {
  {
    std::lock_guard<std::mutex> guard(detail::itemsLock);
    buttons_.push_back(std::move(button));
  }
  wingraph::window::FormChanged();
}

void Form::AddButton(int left, int top, int width, int height, const std::string& caption,
                     std::function<void()> onClick) {
  AddButton(Button{left, top, width, height, caption, std::move(onClick)});
}

// An index outside the list changes nothing and sends no FormChanged.
void Form::SetStaticText(int index, const std::string& text) {
  {
    std::lock_guard<std::mutex> guard(detail::itemsLock);
    if (index < 0 || index >= static_cast<int>(texts_.size())) return;
    texts_[static_cast<std::size_t>(index)].text = text;
  }
  wingraph::window::FormChanged();
}

void Form::SetButtonCaption(int index, const std::string& caption) {
  {
    std::lock_guard<std::mutex> guard(detail::itemsLock);
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    buttons_[static_cast<std::size_t>(index)].caption = caption;
  }
  wingraph::window::FormChanged();
}

// ---- the application loop ------------------------------------------------------------

namespace {

// One slot, not a queue: busy stays set from PostClick until the handler returns, so every click
// in between is refused.
struct Loop {
  std::mutex lock;
  std::condition_variable wake;
  std::function<void()> pending;
  bool havePending = false;
  bool busy = false;
  bool terminate = false;
};

Loop loop;
std::unique_ptr<Form> theForm;
bool windowed = false;

// ---- painting ----

class Canvas {
 public:
  // The buffer is resized to w*h*3 bytes and cleared to black, so each Canvas starts a fresh
  // picture.
  Canvas(std::vector<std::uint8_t>& rgb, int w, int h) : rgb_(rgb), w_(w), h_(h) {
    rgb_.assign(static_cast<std::size_t>(w) * h * 3, 0);
  }
  // Corners are clamped to the buffer, so a box partly outside is drawn only where it overlaps.
  void Fill(int x0, int y0, int x1, int y1, Colour c) {  // both corners included
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w_ - 1);
    y1 = std::min(y1, h_ - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Put(x, y, c);
  }
  void Put(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = rgb_.data() + (static_cast<std::size_t>(y) * w_ + x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  // Text with its cell's top-left corner at (x, y), clipped to the box.
  void Text(int x, int y, const std::string& cp850, const FontSpec& font, Colour c, int bx0,
            int by0, int bx1, int by1) {
    const wingraph::text::FontKey key{wingraph::text::FamilyFor(font.face), font.bold,
                                      font.height == 0 ? -12 : font.height};
    wingraph::text::Render(key, wingraph::text::Cp850ToWindows1252(cp850, std::string::npos),
                           [&](int dx, int dy) {
                             const int px = x + dx, py = y + dy;
                             if (px >= bx0 && px <= bx1 && py >= by0 && py <= by1) Put(px, py, c);
                           });
  }

 private:
  std::vector<std::uint8_t>& rgb_;
  int w_, h_;
};

const FontSpec kButtonFont{"MS Sans Serif", -12, false};

}  // namespace

namespace detail {

// PRESSED is the index of the button drawn sunken, or -1 for none; the whole form is repainted
// under itemsLock.
void Paint(const Form& form, int pressed, std::vector<std::uint8_t>& rgb) {
  std::lock_guard<std::mutex> guard(itemsLock);
  Canvas c(rgb, form.Width(), form.Height());
  c.Fill(0, 0, form.Width() - 1, form.Height() - 1, clBtnFace);
  for (const StaticText& t : form.Texts()) {
    const int x1 = t.left + t.width - 1, y1 = t.top + t.height - 1;
    if (!t.transparent) c.Fill(t.left, t.top, x1, y1, t.background);
    c.Text(t.left, t.top, t.text, t.font, t.colour, t.left, t.top, x1, y1);
  }
  const Colour light{255, 255, 255}, shadow{160, 160, 160}, dark{105, 105, 105};
  for (std::size_t i = 0; i < form.Buttons().size(); ++i) {
    const Button& b = form.Buttons()[i];
    const int x0 = b.left, y0 = b.top, x1 = b.left + b.width - 1, y1 = b.top + b.height - 1;
    const bool down = static_cast<int>(i) == pressed;
    // The bevel is built from nested fills, each leaving the previous colour on the right and
    // bottom. For a raised 75x23 button at (0,0): black at x=74 and y=22, dark at x=73 and y=21,
    // light at x=0 and y=0, shadow at x=1 and y=1, and face over 2..72 by 2..20. A pressed button
    // keeps only a dark outer edge and a shadow top-left line.
    c.Fill(x0, y0, x1, y1, down ? dark : clBlack);
    c.Fill(x0, y0, x1 - 1, y1 - 1, down ? shadow : light);
    c.Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, down ? clBtnFace : dark);
    c.Fill(x0 + 1, y0 + 1, x1 - 2, y1 - 2, down ? clBtnFace : shadow);
    c.Fill(x0 + 2, y0 + 2, x1 - 2, y1 - 2, clBtnFace);
    const wingraph::text::FontKey key{wingraph::text::FamilyFor(kButtonFont.face), false,
                                      kButtonFont.height};
    const std::string bytes = wingraph::text::Cp850ToWindows1252(b.caption, std::string::npos);
    const int tw = wingraph::text::Width(key, bytes);
    const int th = wingraph::text::Measure(key).cellHeight;
    const int shift = down ? 1 : 0;
    // The caption is centred: a 75-wide button with text 35 wide starts it at x0+20. A pressed
    // button moves it one pixel right and down, and clipping keeps it inside the bevel.
    c.Text(x0 + (b.width - tw) / 2 + shift, y0 + (b.height - th) / 2 + shift, b.caption,
           kButtonFont, clWindowText, x0 + 2, y0 + 2, x1 - 2, y1 - 2);
    if (form.FocusShown() && static_cast<int>(i) == form.Focus()) {
      // The dotted focus rectangle of desktop buttons, inside the bevel.
      for (int x = x0 + 4; x <= x1 - 4; x += 2) {
        c.Put(x, y0 + 4, clWindowText);
        c.Put(x, y1 - 4, clWindowText);
      }
      for (int y = y0 + 4; y <= y1 - 4; y += 2) {
        c.Put(x0 + 4, y, clWindowText);
        c.Put(x1 - 4, y, clWindowText);
      }
    }
  }
}

int KeyDown(Form& form, FormKey key) {
  std::lock_guard<std::mutex> guard(itemsLock);
  const int n = static_cast<int>(form.Buttons().size());
  // With no buttons, focus stays as it is and no click is reported.
  if (n == 0) return -1;
  switch (key) {
    case FormKey::Tab:
    case FormKey::ShiftTab:
      // Wraps around at either end, as the tab order of a form does.
      form.focus_ = (form.focus_ + (key == FormKey::Tab ? 1 : n - 1)) % n;
      form.focusShown_ = true;
      return -1;
    case FormKey::Space:
    case FormKey::Enter:
      // Returns the focused button's index for the caller to click; a focus past the end yields
      // -1.
      return form.focus_ < n ? form.focus_ : -1;
  }
  return -1;
}

int ButtonAt(const Form& form, int x, int y) {
  const auto& buttons = form.Buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Button& b = buttons[i];
    // Right and bottom edges are excluded; the first button in list order that holds the point
    // wins.
    if (x >= b.left && x < b.left + b.width && y >= b.top && y < b.top + b.height)
      return static_cast<int>(i);
  }
  return -1;
}

bool PostClick(const Form& form, int index) {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> guard(itemsLock);
    // The handler is copied under itemsLock, which is released before loop.lock is taken, so the
    // two locks are never held together.
    if (index < 0 || index >= static_cast<int>(form.Buttons().size())) return false;
    handler = form.Buttons()[index].onClick;
  }
  {
    std::lock_guard<std::mutex> guard(loop.lock);
    // False tells the caller the click was not taken: a handler is running or waiting, or the loop
    // is ending.
    if (loop.busy || loop.havePending || loop.terminate) return false;
    // A button without a handler still gets a no-op, so Run passes through and clears busy.
    loop.pending = handler ? std::move(handler) : [] {};
    loop.havePending = true;
    loop.busy = true;
  }
  loop.wake.notify_all();
  return true;
}

}  // namespace detail

namespace Application {

void Initialize() { windowed = !headless::Requested(); }

Form& CreateForm(int left, int top, int width, int height, const std::string& caption) {
  // A previous form's window is closed before the new form replaces it.
  if (theForm) wingraph::window::CloseForm();  // harmless without a platform thread
  windowed = !headless::Requested();
  theForm = std::make_unique<Form>(left, top, width, height, caption);
  // Headless, the form exists without a window; a window that cannot be shown ends the program.
  if (windowed && !wingraph::window::ShowForm(theForm.get())) {
    std::fprintf(stderr, "Korvel: the launcher window cannot be opened (no display?).\n");
    std::exit(1);
  }
  return *theForm;
}

void Run() {
  std::unique_lock<std::mutex> guard(loop.lock);
  while (!loop.terminate) {
#ifdef __EMSCRIPTEN__
    // The clicks come from the page, which runs only while this waits.
    while (!loop.havePending && !loop.terminate) {
      guard.unlock();
      wingraph::page::Idle();
      guard.lock();
    }
#else
    loop.wake.wait(guard, [] { return loop.havePending || loop.terminate; });
#endif
    // Woken by Terminate alone. When a click and Terminate arrive together, the handler runs first
    // and the while test then ends the loop.
    if (!loop.havePending) break;
    std::function<void()> handler = std::move(loop.pending);
    loop.havePending = false;
    // The lock is released while the handler runs so that Terminate, Busy and PostClick can
    // proceed; busy stays true, so PostClick still refuses clicks.
    guard.unlock();
    wingraph::window::FormChanged();
    handler();
    guard.lock();
    loop.busy = false;
    wingraph::window::FormChanged();
  }
  // A click that arrived after the last handler is dropped with the loop.
  loop.terminate = false;
  loop.havePending = false;
  loop.pending = nullptr;
  loop.busy = false;
  guard.unlock();
  if (windowed && theForm) wingraph::window::CloseForm();
}

void Terminate() {
  {
    std::lock_guard<std::mutex> guard(loop.lock);
    loop.terminate = true;
  }
  loop.wake.notify_all();
}

bool Busy() {
  std::lock_guard<std::mutex> guard(loop.lock);
  return loop.busy;
}

bool SaveFormScreenshot(const std::string& path) {
  if (!theForm) return false;
  // Headless, the form is painted here with no button pressed and written as PNG.
  if (windowed) return wingraph::window::SaveFormPng(path);
  std::vector<std::uint8_t> rgb;
  detail::Paint(*theForm, -1, rgb);
  return wingraph::png::WriteRgb(path, theForm->Width(), theForm->Height(), rgb.data());
}

}  // namespace Application

}  // namespace forms

bool headless::ClickButton(const std::string& caption) {
  if (!forms::theForm) return false;
  int index = -1;
  {
    std::lock_guard<std::mutex> guard(forms::detail::itemsLock);
    const auto& buttons = forms::theForm->Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].caption == caption) index = static_cast<int>(i);
  }
  return index >= 0 && forms::detail::PostClick(*forms::theForm, index);
}
