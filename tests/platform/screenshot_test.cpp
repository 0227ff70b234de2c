// Screenshots as PNG, read back with libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "fixture.h"

using namespace wingraph;

using ScreenshotTest = HeadlessSurface;

TEST_F(ScreenshotTest, PngHoldsTheSurfaceInPaletteColours) {
  // The bar in colour 9 covers (15, 25), and the pixel in colour 14 sits at the far corner (199,
  // 149). (0, 0) stays colour 0.
  SetFillStyle(SolidFill, 9);
  Bar(10, 20, 30, 40);
  PutPixel(199, 149, 14);
  const std::string path = testing::TempDir() + "/korvel-shot.png";
  ASSERT_TRUE(SaveScreenshot(path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, unsigned(kWidth));
  EXPECT_EQ(image.height, unsigned(kHeight));
  image.format = PNG_FORMAT_RGB;
  // With PNG_FORMAT_RGB, the buffer holds 3 bytes per pixel. A row stride of 0 packs rows back to
  // back, so pixel (x, y) starts at (y * kWidth + x) * 3.
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // The file is removed once read, before the colours are checked.
  std::remove(path.c_str());
  auto colourAt = [&](int x, int y) {
    const png_byte* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  for (auto [x, y, c] : std::vector<std::tuple<int, int, int>>{{15, 25, 9}, {0, 0, 0}, {199, 149, 14}}) {
    const RGB want = PaletteColour(c);
    EXPECT_EQ(colourAt(x, y), (std::vector<int>{want.r, want.g, want.b})) << x << "," << y;
  }
  // A path in a directory that does not exist makes SaveScreenshot return false.
  EXPECT_FALSE(SaveScreenshot("/nonexistent-dir/shot.png"));
}

TEST(Palette, SixteenColoursOfTheBgiModel) {
  const int expected[16][3] = {{0, 0, 0},       {0, 0, 168},     {0, 168, 0},    {0, 168, 168},
                               {168, 0, 0},     {168, 0, 168},   {168, 84, 0},   {168, 168, 168},
                               {84, 84, 84},    {132, 132, 252}, {84, 252, 84},  {84, 252, 252},
                               {252, 84, 84},   {252, 84, 252},  {252, 252, 84}, {252, 252, 252}};
  // Each of the 16 palette entries must equal its fixed RGB triple.
  for (int i = 0; i < 16; ++i) {
    const RGB c = PaletteColour(i);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}),
              (std::vector<int>{expected[i][0], expected[i][1], expected[i][2]}))
        << i;
  }
}
