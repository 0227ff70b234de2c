// Shared set-up of the panel tests: a fresh headless 1024x768 surface opened by
// the oscillograph, empty key and mouse buffers, the engine's hooks and the
// panel's state as at program start.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "../entorno.h"
#include "engine/filusr.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace paneltest {

namespace wg = wingraph;

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video_.emplace("KORVEL_VIDEO", "headless");
    pantalla_.emplace("KORVEL_SCREEN", "1024x768");
    traxp::TERMINEGR();
    // The colour numbers these tests read are the program's own palette's
    // (yellow lines on light grey boxes in the blue column; the palette
    // caption's width, "V: paleta propia").
    paleta::FIJAR(paleta::PROPIA);
    traxp::INICIEGR();
    ASSERT_TRUE(headless::Active());
    wg::ClearKeyBuffer();
    headless::ResetMouse();
    headless::SetForeground(true);
    filusr::INITIALIZE();
    filusr::DEJARDEOBSERVAR(ucntrl::OBSERVADOR);
    ucntrl::INITIALIZE();
    ucntrl::CONTROLES.INIT();
    ucntrl::DISPLAYS.INIT();
    ucntrl::ALPASAR = nullptr;
  }

  void TearDown() override {
    ucntrl::CONTROLES.INIT();
    ucntrl::DISPLAYS.INIT();
    wg::ClearKeyBuffer();
    headless::ResetMouse();
    traxp::TERMINEGR();
  }

  std::optional<pruebas::TENTORNO> video_, pantalla_;
};

// Paints the whole surface in one colour.
inline void Fill(int color) {
  wg::SetViewPort(0, 0, wg::GetMaxX(), wg::GetMaxY(), false);
  wg::SetFillStyle(wg::SolidFill, color);
  wg::Bar(0, 0, wg::GetMaxX(), wg::GetMaxY());
}

// The pixels of a rectangle (corners included), row by row.
inline std::string Region(int x1, int y1, int x2, int y2) {
  std::string out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(static_cast<char>(headless::Pixel(x, y)));
  return out;
}

// Positions of the pixels of one colour inside a rectangle, relative to (x1, y1).
inline std::set<std::pair<int, int>> PixelsOf(int color, int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (headless::Pixel(x, y) == color) out.insert({x - x1, y - y1});
  return out;
}

inline int Count(int color, int x1, int y1, int x2, int y2) {
  return static_cast<int>(PixelsOf(color, x1, y1, x2, y2).size());
}

// Busy-waits (from a helper thread) until the credits window's shadow shows
// at (50, 399); false after a generous timeout. The caller makes sure that
// pixel is not black beforehand.
inline bool EsperarVentanaCreditos() {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (headless::Pixel(50, 399) != 0) {
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace paneltest
