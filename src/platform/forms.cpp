// Placeholder bodies; the real implementation follows.
#include "platform/forms.h"

#include <utility>

namespace forms {
Form::Form(int left, int top, int width, int height, std::string caption)
    : left_(left), top_(top), width_(width), height_(height), caption_(std::move(caption)) {}
void Form::AddStaticText(StaticText text) { texts_.push_back(std::move(text)); }
void Form::AddStaticText(int left, int top, int width, int height, const std::string& text,
                         const FontSpec& font, Colour background) {
  AddStaticText(StaticText{left, top, width, height, text, font, background, false, clWindowText});
}
void Form::AddButton(Button button) { buttons_.push_back(std::move(button)); }
void Form::AddButton(int left, int top, int width, int height, const std::string& caption,
                     std::function<void()> onClick) {
  AddButton(Button{left, top, width, height, caption, std::move(onClick)});
}
namespace Application {
namespace {
Form* theForm = nullptr;
}
void Initialize() {}
Form& CreateForm(int left, int top, int width, int height, const std::string& caption) {
  static Form f(left, top, width, height, caption);
  theForm = &f;
  return f;
}
void Run() {}
void Terminate() {}
bool Busy() { return false; }
bool SaveFormScreenshot(const std::string&) { return false; }
}  // namespace Application
}  // namespace forms
