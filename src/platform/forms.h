// The launcher's form toolkit: a window at a given position and size with
// static texts and push buttons, and the application loop that runs on the
// main thread.
//
// The platform thread creates and owns the form's window and turns clicks on
// its buttons into requests that Application::Run executes on the main thread.
// While a click handler runs, the form reacts to nothing else (clicks are
// ignored, not queued), so a handler may run for the rest of the program.
//
//   forms::Application::Initialize();
//   forms::Form& f = forms::Application::CreateForm(600, 491, 385, 250, "Form1");
//   f.AddStaticText(40, 16, 512, 33, "Title", {"Arial", -27, true}, forms::clHighlight);
//   f.AddStaticText({48, 48, 144, 24, "A line on the form's own colour"});
//   f.AddButton({48, 96, 75, 25, "Sim01", [] { RUN_SIMUL01(); }});
//   forms::Application::Run();   // until Terminate() or the form is closed
//
// In headless mode (KORVEL_VIDEO=headless) the form has no window; clicks are
// injected with headless::ClickButton.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

class Form;

// Keys a form answers: Tab and Shift+Tab move the focus, Space and Enter
// press the focused button.
enum class FormKey { Tab, ShiftTab, Space, Enter };

namespace detail {
// Moves the focus for Tab and Shift+Tab (returns -1); for Space and Enter
// returns the index of the button to press (-1 when the form has none).
int KeyDown(Form& form, FormKey key);
}  // namespace detail

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// System colours as a desktop theme shows them.
constexpr Colour clBtnFace{240, 240, 240};
constexpr Colour clHighlight{0, 120, 215};
constexpr Colour clWindowText{0, 0, 0};
constexpr Colour clHighlightText{255, 255, 255};
constexpr Colour clWhite{255, 255, 255};
constexpr Colour clBlack{0, 0, 0};

struct FontSpec {
  // "Arial", "Courier New", "Times New Roman", "MS Sans Serif" (their
  // metric-compatible Liberation faces) or a fontconfig family name.
  std::string face = "MS Sans Serif";
  // Negative: character height in pixels; positive: cell height in pixels.
  int height = -12;
  bool bold = false;
};

struct StaticText {
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;  // CP850
  FontSpec font;
  Colour background = clBtnFace;
  bool transparent = true;  // true: the form's colour shows behind the text
  Colour colour = clWindowText;
};

struct Button {
  int left = 0, top = 0, width = 75, height = 25;
  std::string caption;  // CP850
  std::function<void()> onClick;
};

class Form {
 public:
  Form(int left, int top, int width, int height, std::string caption);
  // Items may be added before or after the form is shown.
  void AddStaticText(StaticText text);
  // A static text with its own background colour (transparent = false).
  void AddStaticText(int left, int top, int width, int height, const std::string& text,
                     const FontSpec& font, Colour background);
  void AddButton(Button button);
  void AddButton(int left, int top, int width, int height, const std::string& caption,
                 std::function<void()> onClick);
  // A new caption for the button of that index (in the order added); any thread.
  void SetButtonCaption(int index, const std::string& caption);
  // A new text for the static text of that index (in the order added); any thread.
  void SetStaticText(int index, const std::string& text);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Caption() const { return caption_; }
  const std::vector<StaticText>& Texts() const { return texts_; }
  const std::vector<Button>& Buttons() const { return buttons_; }

  // Keyboard focus, as desktop forms have it: the buttons in the order they
  // were added are the tab order (static texts take no focus); the first one
  // has the focus at the start, and its mark shows from the start, since
  // Enter and Space already act on it.
  int Focus() const { return focus_; }
  bool FocusShown() const { return focusShown_; }

 private:
  friend int detail::KeyDown(Form& form, FormKey key);
  int left_, top_, width_, height_;
  int focus_ = 0;
  bool focusShown_ = true;
  std::string caption_;
  std::vector<StaticText> texts_;
  std::vector<Button> buttons_;
};

// Lays a form out from its stored description; kept for the launcher's main
// program, which sets it before the application starts. It changes nothing.
inline bool RequireDerivedFormResource = false;

namespace Application {
// Starts the platform thread (or nothing, in headless mode).
void Initialize();
// Creates the application's form (one at a time) and shows it.
Form& CreateForm(int left, int top, int width, int height, const std::string& caption);
// The main thread's loop: waits for button clicks and runs their handlers,
// until Terminate() or the form's window is closed. Closes the form on return.
void Run();
// Ends Run after the handler in progress (if any) returns. Any thread.
void Terminate();
// True while a click handler runs.
bool Busy();
// Writes the form's pixels (RGB) as a PNG; false when there is no form.
bool SaveFormScreenshot(const std::string& path);
}  // namespace Application

}  // namespace forms
