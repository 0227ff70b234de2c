// Pixel rules of the drawing primitives on the headless surface.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/surface.h"

#include "fixture.h"

using namespace wingraph;

using SurfaceTest = HeadlessSurface;

TEST_F(SurfaceTest, DefaultsAfterInitGraph) {
  EXPECT_EQ(GetMaxX(), kWidth - 1);
  EXPECT_EQ(GetMaxY(), kHeight - 1);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetBkColor(), 0);
  LineSettingsType line;
  GetLineSettings(line);
  EXPECT_EQ(line.linestyle, SolidLn);
  EXPECT_LE(line.thickness, 1);
  int pattern, colour;
  GetFillSettings(pattern, colour);
  EXPECT_EQ(pattern, SolidFill);
  EXPECT_EQ(colour, 15);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.font, 0);
  EXPECT_EQ(text.direction, HorizDir);
  EXPECT_EQ(text.horiz, LeftText);
  EXPECT_EQ(text.vert, TopText);
  EXPECT_EQ(TextHeight("H"), 16);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.x1, 0);
  EXPECT_EQ(vp.y1, 0);
  EXPECT_EQ(vp.x2, kWidth - 1);
  EXPECT_EQ(vp.y2, kHeight - 1);
  EXPECT_FALSE(vp.clip);
  EXPECT_EQ(GetWriteMode(), CopyPut);
  EXPECT_TRUE(Ink(0).size() == std::size_t(kWidth * kHeight));
}

TEST_F(SurfaceTest, LineIncludesBothEndPointsInEveryDirection) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 10, 50, 10}, {50, 20, 10, 20}, {5, 5, 5, 40},    {7, 40, 7, 5},
                        {10, 10, 40, 30}, {40, 30, 10, 10}, {60, 10, 70, 60}, {90, 90, 90, 90},
                        {100, 5, 60, 25}};
  for (const Case& c : cases) {
    ClearDevice();
    Line(c.x1, c.y1, c.x2, c.y2);
    const Points ink = Ink();
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    EXPECT_TRUE(ink.count({c.x1, c.y1}));
    EXPECT_TRUE(ink.count({c.x2, c.y2}));
    // One pixel per step of the longer axis: a connected, gap-free line.
    const std::size_t steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    EXPECT_EQ(ink.size(), steps);
    const Box b = Bounds(ink);
    EXPECT_EQ(b.x0, std::min(c.x1, c.x2));
    EXPECT_EQ(b.x1, std::max(c.x1, c.x2));
    EXPECT_EQ(b.y0, std::min(c.y1, c.y2));
    EXPECT_EQ(b.y1, std::max(c.y1, c.y2));
  }
}

TEST_F(SurfaceTest, ViewportOffsetsAndClipsWithEdgesIncluded) {
  SetViewPort(50, 40, 99, 79, true);
  Bar(-1000, -1000, 1000, 1000);
  const Box b = Bounds(Ink());
  EXPECT_EQ(b.x0, 50);
  EXPECT_EQ(b.y0, 40);
  EXPECT_EQ(b.x1, 99);  // right edge included
  EXPECT_EQ(b.y1, 79);  // bottom edge included
  EXPECT_EQ(Ink().size(), std::size_t(50 * 40));

  ClearDevice();
  SetViewPort(50, 40, 99, 79, false);
  PutPixel(0, 0, 4);
  PutPixel(-10, -10, 4);  // outside the viewport but no clipping
  EXPECT_EQ(headless::Pixel(50, 40), 4);
  EXPECT_EQ(headless::Pixel(40, 30), 4);
}

TEST_F(SurfaceTest, InvertedViewportChangesNothing) {
  SetViewPort(10, 10, 60, 60, true);
  SetViewPort(80, 10, 70, 60, true);
  SetViewPort(10, 80, 60, 70, false);
  ViewPortType vp;
  GetViewSettings(vp);
  EXPECT_EQ(vp.x1, 10);
  EXPECT_EQ(vp.y1, 10);
  EXPECT_EQ(vp.x2, 60);
  EXPECT_EQ(vp.y2, 60);
  EXPECT_TRUE(vp.clip);
}

// A clipped line shows exactly the pixels of the unclipped line that lie in
// the clipping viewport. Lines wholly inside and lines that cross the edges are drawn by different
// walks; both must agree.
TEST_F(SurfaceTest, ClippedLineKeepsThePixelsOfTheWholeLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{-30, -20, 180, 130}, {180, 7, 3, 140},  {60, -50, 75, 200},
                        {0, 74, 199, 75},     {120, 140, 20, 0}, {-5, 60, 205, 61},
                        {45, 35, 110, 97},    {118, 32, 41, 99}, {80, 31, 81, 99},
                        {119, 60, 41, 62},    {70, 70, 70, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
    ClearDevice();
    Line(c.x1, c.y1, c.x2, c.y2);
    Points expected;
    for (auto [x, y] : Ink())
      if (x >= 40 && x <= 120 && y >= 30 && y <= 100) expected.insert({x, y});
    ClearDevice();
    SetViewPort(40, 30, 120, 100, true);
    Line(c.x1 - 40, c.y1 - 30, c.x2 - 40, c.y2 - 30);
    EXPECT_EQ(Ink(), expected);
  }
}

TEST_F(SurfaceTest, CoordinatesBeyondSixteenBitsAreClippedNotWritten) {
  // A horizontal and a vertical line through the surface from far away.
  Line(INT_MIN, 10, INT_MAX, 10);
  Line(20, INT_MAX, 20, INT_MIN);
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(headless::Pixel(x, 10), 15) << x;
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(headless::Pixel(20, y), 15) << y;
  EXPECT_EQ(Ink().size(), std::size_t(kWidth + kHeight - 1));

  // A diagonal between far points: exactly one pixel per column, on x == y.
  ClearDevice();
  Line(-1000000000, -1000000000, 1000000000, 1000000000);
  const Points diag = Ink();
  EXPECT_EQ(diag.size(), std::size_t(kHeight));
  for (auto [x, y] : diag) EXPECT_EQ(x, y);

  // A steep line from beyond 16 bits stays within a pixel of the ideal line.
  ClearDevice();
  Line(100, -70000, 101, 70000);
  for (int y = 0; y < kHeight; ++y) {
    const int at = headless::Pixel(100, y) == 15 ? 100 : headless::Pixel(101, y) == 15 ? 101 : -1;
    EXPECT_NE(at, -1) << y;
  }
  // Nothing far away writes anything; a viewport far outside draws nothing.
  ClearDevice();
  Line(INT_MIN, INT_MIN, INT_MIN + 5, INT_MAX);
  Bar(INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX);
  PutPixel(INT_MIN, INT_MAX, 15);
  Circle(INT_MAX - 5, 0, 100);
  SetViewPort(60000, 60000, 70000, 70000, true);
  Line(-70000, -70000, 0, 0);
  Bar(-70000, -70000, 0, 0);
  EXPECT_TRUE(Ink().empty());
}

TEST_F(SurfaceTest, LineStylesFollowTheirPatterns) {
  // The user pattern: the most significant bit is the first pixel.
  SetLineStyle(UserBitLn, 0x8001, NormWidth);
  Line(0, 5, 47, 5);
  for (int x = 0; x < 48; ++x) {
    const bool on = (x % 16 == 0) || (x % 16 == 15);
    EXPECT_EQ(headless::Pixel(x, 5) == 15, on) << x;
  }
  // The pattern of style 5 is used only by style 5.
  LineSettingsType s;
  SetLineStyle(SolidLn, 0x0000, NormWidth);
  GetLineSettings(s);
  EXPECT_EQ(s.linestyle, SolidLn);
  Line(0, 8, 31, 8);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(headless::Pixel(x, 8), 15);

  // Each broken style leaves gaps and repeats every 16 pixels.
  for (int style : {DottedLn, DashDotLn, DashedLn, DashDotDotLn}) {
    SCOPED_TRACE(style);
    ClearDevice();
    SetLineStyle(style, 0, NormWidth);
    Line(0, 20, 63, 20);
    int on = 0;
    for (int x = 0; x < 64; ++x) {
      on += headless::Pixel(x, 20) == 15;
      EXPECT_EQ(headless::Pixel(x, 20), headless::Pixel(x % 16, 20)) << x;
    }
    EXPECT_GT(on, 8);
    EXPECT_LT(on, 64);
  }
}

TEST_F(SurfaceTest, ThicknessIsThePenWidth) {
  for (int t : {0, 1, 3}) {
    SCOPED_TRACE(t);
    ClearDevice();
    SetLineStyle(SolidLn, 0, t);
    Line(20, 50, 80, 50);  // horizontal: the pen spreads vertically
    Line(120, 20, 120, 80);
    const int width = std::max(t, 1);
    int rows = 0, cols = 0;
    for (int y = 40; y <= 60; ++y) rows += headless::Pixel(50, y) == 15;
    for (int x = 110; x <= 130; ++x) cols += headless::Pixel(x, 50) == 15;
    EXPECT_EQ(rows, width);
    EXPECT_EQ(cols, width);
  }
}

// A patterned line along an axis, in each direction and of lengths short
// and long against the pattern's 16 pixels: step k from the first end point
// is on exactly when bit 15 - k % 16 of the pattern is.
TEST_F(SurfaceTest, AxisLinesFollowThePatternFromTheirFirstPoint) {
  const struct {
    int x1, y1, x2, y2;
  } lineas[] = {
      {10, 30, 60, 30}, {60, 32, 10, 32}, {70, 10, 70, 60}, {72, 60, 72, 10},
      {5, 40, 9, 40},   {80, 5, 80, 5},   {90, 90, 90, 70},
  };
  for (std::uint16_t patron : {std::uint16_t{0x2222}, std::uint16_t{0x8001},
                               std::uint16_t{0xF0F0}, std::uint16_t{0x0001}}) {
    for (const auto& l : lineas) {
      SCOPED_TRACE(testing::Message() << std::hex << patron << std::dec << " " << l.x1 << ","
                                      << l.y1 << " " << l.x2 << "," << l.y2);
      ClearDevice();
      SetLineStyle(UserBitLn, patron, NormWidth);
      Line(l.x1, l.y1, l.x2, l.y2);
      const int n = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
      const int sx = (l.x2 > l.x1) - (l.x2 < l.x1), sy = (l.y2 > l.y1) - (l.y2 < l.y1);
      int encendidos = 0;
      for (int k = 0; k <= n; ++k) {
        const bool on = (patron >> (15 - k % 16)) & 1;
        EXPECT_EQ(headless::Pixel(l.x1 + k * sx, l.y1 + k * sy) == 15, on) << k;
        encendidos += on;
      }
      // Nothing off the line.
      int total = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) total += headless::Pixel(x, y) == 15;
      EXPECT_EQ(total, encendidos);
    }
  }
}

// The pixels of a one-pixel line from the rounding rule: along the major
// axis, step k lies k * |minor| / |major| off the first point, rounded half
// up, toward the last point.
std::set<std::pair<int, int>> PixelesDeLinea(int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> p;
  const int dx = x2 - x1, dy = y2 - y1;
  const int na = std::max(std::abs(dx), std::abs(dy)), nb = std::min(std::abs(dx), std::abs(dy));
  const bool porX = std::abs(dx) >= std::abs(dy);
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  for (int k = 0; k <= na; ++k) {
    const int q = na == 0 ? 0 : (2 * k * nb + na) / (2 * na);
    p.insert(porX ? std::make_pair(x1 + k * sx, y1 + q * sy) : std::make_pair(x1 + q * sx, y1 + k * sy));
  }
  return p;
}

// A live trace's column: every direction and slope of the line onward,
// inside the area or crossing its edge, in an area the surface cuts, with
// the column's run and without, with the solid pen and with a dashed one.
TEST_F(SurfaceTest, TraceColumnsDrawTheRunAndTheRoundedLine) {
  const struct {
    int x1, y1, x2, y2;  // relative to the area
  } lineas[] = {
      {10, 10, 10, 10},   {10, 20, 11, 20},  {11, 30, 10, 30},  {40, 40, 41, 90},
      {41, 90, 40, 41},   {50, 60, 120, 67}, {120, 70, 50, 63}, {60, 100, 65, 20},
      {0, 0, 160, 130},   {160, 0, 0, 130},  {70, 5, 70, 125},  {-30, 50, 40, 60},
      {150, 100, 190, 120}, {80, -20, 90, 40}, {30, 30, 31, 33}, {31, 40, 30, 37},
      {10, 50, 11, 51},   {100, 50, 104, 49}, {20, 60, 21, 62}, {22, 70, 21, 68},
      {25, 80, 25, 79},   {26, 90, 27, 89},  {28, 95, 29, 96},  {33, 99, 34, 99},
      {140, 120, 140, 150}, {-5, 40, -5, 60}, {155, 30, 155, 31},
      {150, 110, 20, 110}, {20, 115, 150, 115}, {-10, 5, 30, 5},
  };
  const struct {
    int vx1, vy1, vx2, vy2;  // absolute
  } areas[] = {{20, 10, 180, 140}, {kWidth - 60, kHeight - 50, kWidth + 100, kHeight + 100}};
  for (const auto& area : areas) {
    SCOPED_TRACE(testing::Message() << "area at " << area.vx1 << "," << area.vy1);
    SetLineStyle(SolidLn, 0, NormWidth);
    const Points dentro = [&] {
      Points p;
      for (int y = std::max(area.vy1, 0); y <= std::min(area.vy2, kHeight - 1); ++y)
        for (int x = std::max(area.vx1, 0); x <= std::min(area.vx2, kWidth - 1); ++x) p.insert({x, y});
      return p;
    }();
    const auto esperado = [&](const auto& l) {
      Points p;
      for (const auto& q : PixelesDeLinea(area.vx1 + l.x1, area.vy1 + l.y1, area.vx1 + l.x2, area.vy1 + l.y2))
        if (dentro.count(q)) p.insert(q);
      return p;
    };
    TraceArea a{area.vx1, area.vy1, area.vx2, area.vy2};
    Points union_;
    for (const auto& l : lineas) {
      SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2);
      ClearDevice();
      TraceColumn(a, 15, l.x1, l.y1, l.y1, l.y1, l.x2, l.y2);  // no run
      const Points e = esperado(l);
      EXPECT_EQ(Ink(), e);
      union_.insert(e.begin(), e.end());
      // With a run of the starting column from 7 rows above to 5 below.
      ClearDevice();
      TraceColumn(a, 15, l.x1, l.y1 - 7, l.y1 + 5, l.y1, l.x2, l.y2);
      Points conRun = e;
      for (const auto& q : PixelesDeLinea(area.vx1 + l.x1, area.vy1 + l.y1 - 7, area.vx1 + l.x1, area.vy1 + l.y1 + 5))
        if (dentro.count(q)) conRun.insert(q);
      EXPECT_EQ(Ink(), conRun);
    }
    ClearDevice();
    for (const auto& l : lineas) TraceColumn(a, 15, l.x1, l.y1, l.y1, l.y1, l.x2, l.y2);
    EXPECT_EQ(Ink(), union_);
    // A dashed pen leaves gaps: only pixels of the solid lines, fewer of them.
    ClearDevice();
    SetLineStyle(DashedLn, 0, NormWidth);
    for (const auto& l : lineas) TraceColumn(a, 15, l.x1, l.y1, l.y1, l.y1, l.x2, l.y2);
    const Points rayada = Ink();
    EXPECT_LT(rayada.size(), union_.size());
    for (const auto& q : rayada) EXPECT_TRUE(union_.count(q)) << q.first << "," << q.second;
  }
}

// An area with no inside draws nothing and says so.
TEST_F(SurfaceTest, TraceColumnInAnAreaWithNoInsideDrawsNothing) {
  TraceArea invertida{100, 10, 10, 100};
  TraceColumn(invertida, 4, 0, 0, 5, 0, 5, 5);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_TRUE(Ink().empty());
}

// The surface's lock keeps threads that want it at once out of each other's
// way: a count that each bumps under it in two unguarded halves loses nothing.
TEST(SurfaceMutexTest, ThreadsTakeTheLockInTurn) {
  detail::SurfaceMutex m;
  long cuenta = 0;
  volatile long mitad = 0;
  constexpr int kHilos = 4, kVeces = 20000;
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; ++h) {
    hilos.emplace_back([&] {
      for (int i = 0; i < kVeces; ++i) {
        std::lock_guard<detail::SurfaceMutex> guard(m);
        mitad = cuenta + 1;
        if (i % 64 == 0) std::this_thread::yield();  // let the others pile up
        cuenta = mitad;
      }
    });
  }
  for (auto& t : hilos) t.join();
  EXPECT_EQ(cuenta, long{kHilos} * kVeces);
}

TEST_F(SurfaceTest, RectangleOutlineAndBarFill) {
  SetColor(2);
  Rectangle(10, 10, 30, 20);
  const Points outline = Ink(2);
  EXPECT_EQ(outline.size(), std::size_t(2 * 21 + 2 * 9));
  EXPECT_EQ(headless::Pixel(20, 15), 0);
  EXPECT_EQ(headless::Pixel(30, 20), 2);

  SetFillStyle(SolidFill, 5);
  Bar(40, 10, 60, 20);
  EXPECT_EQ(Ink(5).size(), std::size_t(21 * 11));
  EXPECT_EQ(headless::Pixel(40, 10), 5);
  EXPECT_EQ(headless::Pixel(60, 20), 5);
  EXPECT_EQ(Ink(2).size(), outline.size());  // no outline in the drawing colour

  Bar(80, 10, 70, 20);  // inverted: nothing
  Bar(80, 30, 90, 25);
  EXPECT_EQ(Ink(5).size(), std::size_t(21 * 11));
}

TEST_F(SurfaceTest, ArcRunsCounterClockwiseFromZeroAtTheRight) {
  const int cx = 100, cy = 75, r = 30;
  auto quadrants = [&] {
    int q[4] = {0, 0, 0, 0};  // upper right, upper left, lower left, lower right
    for (auto [x, y] : Ink()) {
      const int dx = x - cx, dy = cy - y;
      if (dx > 0 && dy > 0) ++q[0];
      if (dx < 0 && dy > 0) ++q[1];
      if (dx < 0 && dy < 0) ++q[2];
      if (dx > 0 && dy < 0) ++q[3];
    }
    return std::vector<bool>{q[0] > 0, q[1] > 0, q[2] > 0, q[3] > 0};
  };
  struct Case {
    int from, to;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {0, 90, {true, false, false, false}},   {90, 180, {false, true, false, false}},
      {180, 270, {false, false, true, false}}, {90, 0, {false, true, true, true}},  // 0 = 360
      {270, 90, {true, false, false, true}},   {0, 360, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    ClearDevice();
    Arc(cx, cy, c.from, c.to, r);
    EXPECT_EQ(quadrants(), c.expected);
    for (auto [x, y] : Ink()) {
      const double d = std::hypot(x - cx, y - cy);
      EXPECT_NEAR(d, r, 1.0);
    }
  }
  ClearDevice();
  Arc(cx, cy, 0, 90, r);
  EXPECT_EQ(headless::Pixel(cx + r, cy), 15);  // 0 degrees: right
  EXPECT_EQ(headless::Pixel(cx, cy - r), 15);  // 90 degrees: up
  ClearDevice();
  Circle(cx, cy, r);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}})
    EXPECT_EQ(headless::Pixel(x, y), 15);
}

TEST_F(SurfaceTest, ClearViewPortFillsOnlyTheViewport) {
  SetBkColor(3);
  SetViewPort(20, 30, 40, 50, false);
  ClearViewPort();
  EXPECT_EQ(Ink(3).size(), std::size_t(21 * 21));
  const Box b = Bounds(Ink(3));
  EXPECT_EQ(b.x0, 20);
  EXPECT_EQ(b.y1, 50);
}

TEST_F(SurfaceTest, ImageRoundTripRestoresTheScreen) {
  SetColor(12);
  Circle(60, 60, 25);
  SetFillStyle(SolidFill, 9);
  Bar(50, 50, 70, 70);
  OutTextXY(40, 20, "Korvel");
  const std::string before = headless::Snapshot();

  const unsigned size = ImageSize(30, 15, 100, 95);
  EXPECT_EQ(size, 8u + 71u * 81u);
  std::vector<std::uint8_t> saved(size);
  GetImage(30, 15, 100, 95, saved.data());
  SetFillStyle(SolidFill, 14);
  Bar(0, 0, GetMaxX(), GetMaxY());
  PutImage(30, 15, saved.data(), CopyPut);
  const std::string after = headless::Snapshot();
  for (int y = 15; y <= 95; ++y)
    for (int x = 30; x <= 100; ++x)
      ASSERT_EQ(after[y * kWidth + x], before[y * kWidth + x]) << x << "," << y;
  EXPECT_EQ(headless::Pixel(29, 15), 14);  // nothing outside the image
  EXPECT_EQ(headless::Pixel(101, 95), 14);
}

TEST_F(SurfaceTest, NullDrawingLeavesTheSurfaceAlone) {
  SetNullDrawing(true);
  SetColor(4);
  Line(0, 0, 100, 100);
  Bar(0, 0, 50, 50);
  PutPixel(3, 3, 7);
  Circle(80, 80, 10);
  OutTextXY(10, 10, "texto");
  SetNullDrawing(false);
  EXPECT_EQ(GetColor(), 4);  // state still follows
  EXPECT_EQ(Ink(0).size(), std::size_t(kWidth * kHeight));
  Line(0, 0, 10, 0);
  EXPECT_EQ(Ink(4).size(), 11u);
}

TEST_F(SurfaceTest, CloseGraphIsSafeTwiceAndDrawingAfterItIsHarmless) {
  CloseGraph();
  CloseGraph();
  EXPECT_FALSE(GraphOpen());
  Line(0, 0, 100, 100);
  OutTextXY(0, 0, "x");
  PutPixel(1, 1, 1);
  EXPECT_EQ(headless::Pixel(1, 1), -1);
}

// An unusable value falls back to 1024x768 and says so on standard error,
// with the value and the accepted form; a usable or absent one says nothing.
TEST(HeadlessScreen, SizeComesFromKorvelScreen) {
  struct Case {
    const char* value;
    int width, height;
    bool reported;
  };
  const Case cases[] = {{"320x200", 320, 200, false}, {nullptr, 1024, 768, false},
                        {"bad", 1024, 768, true},     {"0x100", 1024, 768, true},
                        {"640x480x8", 1024, 768, true}, {"20000x100", 1024, 768, true},
                        {"", 1024, 768, true},
                        // Past what an int holds: reported, not wrapped round to 100x768.
                        {"4294967396x768", 1024, 768, true},
                        {"320x99999999999999999999", 1024, 768, true},
                        {"16384x1", 16384, 1, false},   {"16385x1", 1024, 768, true}};
  const pruebas::TENTORNO video("KORVEL_VIDEO", "headless");
  const pruebas::TENTORNO pantalla("KORVEL_SCREEN", nullptr);
  for (const Case& c : cases) {
    const std::string name = c.value ? c.value : "unset";
    pantalla.FIJAR(c.value);
    CloseGraph();
    testing::internal::CaptureStderr();
    InitGraph(Palette16Driver, FullScreenMode, "Korvel");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(GetMaxX(), c.width - 1) << name;
    EXPECT_EQ(GetMaxY(), c.height - 1);
    EXPECT_EQ(headless::Width(), c.width);
    if (c.reported) {
      EXPECT_NE(err.find("KORVEL_SCREEN=\"" + name + "\""), std::string::npos) << err;
      EXPECT_NE(err.find("ANCHOxALTO"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "") << name;
    }
  }
  CloseGraph();
}
