// The launcher's form toolkit in headless mode: clicks reach the main thread's
// loop, and a running handler makes the form deaf to further clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "../entorno.h"
#include "platform/formview.h"
#include "platform/forms.h"
#include "platform/headless.h"

namespace {

// Retries an action that may be refused while the loop is starting.
template <class F>
bool Eventually(F f) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::Application::Initialize();
  }
  const pruebas::TENTORNO video_{"KORVEL_VIDEO", "headless"};
};

}  // namespace

TEST_F(FormsTest, ClickRunsItsHandlerOnTheLoopThreadAndIgnoresClicksMeanwhile) {
  forms::Form& form = forms::Application::CreateForm(600, 491, 385, 250, "Form1");
  std::atomic<int> first{0}, second{0};
  std::atomic<bool> release{false}, inHandler{false};
  std::thread::id handlerThread;
  form.AddButton(48, 96, 75, 25, "Sim01", [&] {
    handlerThread = std::this_thread::get_id();
    ++first;
    inHandler = true;
    while (!release) std::this_thread::yield();
    forms::Application::Terminate();
  });
  form.AddButton(144, 96, 75, 25, "Sim05", [&] { ++second; });

  std::thread user([&] {
    EXPECT_TRUE(Eventually([] { return headless::ClickButton("Sim01"); }));
    EXPECT_TRUE(Eventually([&] { return inHandler.load(); }));
    EXPECT_TRUE(forms::Application::Busy());
    // While the handler runs, the form reacts to nothing else.
    EXPECT_FALSE(headless::ClickButton("Sim05"));
    EXPECT_FALSE(headless::ClickButton("Sim01"));
    release = true;
  });
  forms::Application::Run();
  user.join();
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(forms::Application::Busy());
  EXPECT_FALSE(headless::ClickButton("Sim03"));  // no such button
}

TEST_F(FormsTest, FormPaintsItsStaticTextsAndButtons) {
  forms::Form& form = forms::Application::CreateForm(600, 491, 385, 250, "Form1");
  form.AddStaticText(40, 16, 512, 33, "Simulaciones Brusquet", {"Arial", -27, true},
                     forms::clHighlight);
  form.AddButton(48, 96, 75, 25, "Sim01", [] {});
  std::vector<std::uint8_t> rgb;
  forms::detail::Paint(form, -1, rgb);
  ASSERT_EQ(rgb.size(), std::size_t(385 * 250 * 3));
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &rgb[(std::size_t(y) * 385 + x) * 3];
    return forms::Colour{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(5, 5), forms::clBtnFace);
  EXPECT_EQ(at(41, 47), forms::clHighlight);  // the text's own background
  EXPECT_EQ(at(384, 20), forms::clHighlight);  // clipped by the form, not before
  int titleInk = 0, captionInk = 0;
  for (int y = 16; y < 49; ++y)
    for (int x = 40; x < 385; ++x) titleInk += at(x, y) == forms::clWindowText;
  for (int y = 98; y < 119; ++y)
    for (int x = 50; x < 121; ++x) captionInk += at(x, y) == forms::clWindowText;
  EXPECT_GT(titleInk, 200);
  EXPECT_GT(captionInk, 20);
  EXPECT_EQ(forms::detail::ButtonAt(form, 48, 96), 0);
  EXPECT_EQ(forms::detail::ButtonAt(form, 123, 96), -1);
  const std::string path = testing::TempDir() + "/korvel-form.png";
  EXPECT_TRUE(forms::Application::SaveFormScreenshot(path));
  std::remove(path.c_str());
}

// Tab and Shift+Tab walk the buttons in the order they were added, round at
// both ends; Space and Enter name the focused button; the focus mark shows
// on that button only, from the start (Enter acts on it before any Tab).
TEST_F(FormsTest, TabMovesTheFocusAndSpaceOrEnterPressesTheFocusedButton) {
  forms::Form& form = forms::Application::CreateForm(600, 491, 385, 250, "Form1");
  form.AddStaticText({48, 48, 144, 24, "texto", forms::FontSpec{}});
  form.AddButton(48, 96, 75, 25, "Sim01", [] {});
  form.AddButton(48, 128, 75, 25, "Sim02", [] {});
  form.AddButton(144, 96, 75, 25, "Sim05", [] {});
  std::vector<std::uint8_t> rgb;
  // Ink on the dotted mark's top row, 4 pixels inside the button: the caption
  // never reaches that row.
  auto tinta = [&](int left, int top) {
    int n = 0;
    for (int x = left + 4; x <= left + 70; ++x) {
      const std::uint8_t* p = &rgb[(std::size_t(top + 4) * 385 + x) * 3];
      n += forms::Colour{p[0], p[1], p[2]} == forms::clWindowText;
    }
    return n;
  };
  EXPECT_EQ(form.Focus(), 0);
  EXPECT_TRUE(form.FocusShown());
  forms::detail::Paint(form, -1, rgb);
  EXPECT_GT(tinta(48, 96), 25);  // Sim01 shows the mark before any key
  EXPECT_EQ(tinta(48, 128), 0);
  EXPECT_EQ(forms::detail::KeyDown(form, forms::FormKey::Enter), 0);
  using K = forms::FormKey;
  struct Paso {
    K key;
    int focus;
    int pressed;
  };
  const Paso pasos[] = {{K::Tab, 1, -1},      {K::Space, 1, 1},     {K::Tab, 2, -1},
                        {K::Tab, 0, -1},      {K::ShiftTab, 2, -1}, {K::Enter, 2, 2},
                        {K::ShiftTab, 1, -1}, {K::ShiftTab, 0, -1}, {K::Enter, 0, 0}};
  for (const Paso& p : pasos) {
    EXPECT_EQ(forms::detail::KeyDown(form, p.key), p.pressed);
    EXPECT_EQ(form.Focus(), p.focus);
  }
  EXPECT_TRUE(form.FocusShown());

  forms::detail::Paint(form, -1, rgb);
  EXPECT_GT(tinta(48, 96), 25);   // Sim01, focused
  EXPECT_EQ(tinta(48, 128), 0);   // Sim02
  EXPECT_EQ(tinta(144, 96), 0);   // Sim05
}
