// A headless graphics surface for the pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "../entorno.h"
#include "platform/headless.h"
#include "platform/wingraph.h"

class HeadlessSurface : public ::testing::Test {
 protected:
  // Match the "200x150" size that SetUp asks for through KORVEL_SCREEN.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;

  void SetUp() override {
    video_.emplace("KORVEL_VIDEO", "headless");
    pantalla_.emplace("KORVEL_SCREEN", "200x150");
    // Closes any graph left open first, so InitGraph starts a fresh surface under the variables
    // just set.
    wingraph::CloseGraph();
    wingraph::InitGraph(wingraph::Palette16Driver, wingraph::FullScreenMode, "Korvel");
    ASSERT_EQ(wingraph::GraphResult(), wingraph::grOk);
    ASSERT_TRUE(headless::Active());
  }
  void TearDown() override { wingraph::CloseGraph(); }

  // Members, so the two TENTORNO objects made in SetUp live until the fixture is destroyed, after
  // TearDown.
  std::optional<pruebas::TENTORNO> video_, pantalla_;

  using Points = std::set<std::pair<int, int>>;

  // Every pixel of colour c on the surface.
  static Points Ink(int c = 15) {
    Points p;
    for (int y = 0; y < headless::Height(); ++y)
      for (int x = 0; x < headless::Width(); ++x)
        if (headless::Pixel(x, y) == c) p.insert({x, y});
    return p;
  }

  struct Box {
    // Starts inverted so the first point sets all four sides; for an empty set x0 stays above x1.
    // Example: (3,4) and (7,2) give x0 3, y0 2, x1 7, y1 4.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  };
  static Box Bounds(const Points& p) {
    Box b;
    for (auto [x, y] : p) {
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
    return b;
  }
};
