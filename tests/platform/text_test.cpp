// Text placement, sizes, direction, the 255-byte cut and the CP850 letters.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/text.h"

using namespace wingraph;

using TextTest = HeadlessSurface;

TEST_F(TextTest, SizesGiveEightPixelsPerStepOrPixels) {
  struct Case {
    int size, height;
  };
  for (const Case c : {Case{0, 16}, Case{1, 8}, Case{2, 16}, Case{4, 32}, Case{5, 40}, Case{24, 24}}) {
    for (int font = 0; font <= 3; ++font) {
      SetTextStyle(font, HorizDir, c.size);
      EXPECT_EQ(TextHeight("H"), c.height) << "font " << font << " size " << c.size;
    }
  }
}

// What is drawn lies in the cell that TextWidth and TextHeight give, and
// fills it horizontally.
TEST_F(TextTest, InkStaysInsideTheMeasuredCell) {
  const std::string samples[] = {"Hola", "Vac (Azul) - Iac (Rojo)", "gjpqy|", "1n/DIV"};
  for (int font = 0; font <= 3; ++font) {
    for (int size : {1, 2, 3}) {
      for (const std::string& s : samples) {
        SCOPED_TRACE(testing::Message() << "font " << font << " size " << size << " " << s);
        ClearDevice();
        SetTextStyle(font, HorizDir, size);
        OutTextXY(5, 20, s);
        const Box b = Bounds(Ink());
        ASSERT_FALSE(Ink().empty());
        EXPECT_GE(b.x0, 5);
        EXPECT_GE(b.y0, 20);
        EXPECT_LT(b.x1, 5 + TextWidth(s));
        EXPECT_LT(b.y1, 20 + TextHeight(s));
        if (5 + TextWidth(s) <= GetMaxX()) {
          EXPECT_GE(b.x1, 5 + TextWidth(s) - TextWidth("M"));
        }
      }
    }
  }
}

TEST_F(TextTest, JustificationPlacesTheCellAroundTheReferencePoint) {
  SetTextStyle(ArialFont, HorizDir, 2);
  const std::string s = "HHHH";
  const int w = TextWidth(s), h = TextHeight(s);
  struct Case {
    int horiz, vert;
    int cellX0, cellY0;  // the cell's top-left corner for reference (100, 75)
  };
  const Case cases[] = {
      {LeftText, TopText, 100, 75},           {CenterText, TopText, 100 - w / 2, 75},
      {RightText, TopText, 100 - w, 75},      {LeftText, BottomText, 100, 75 - h + 1},
      {RightText, BottomText, 100 - w, 75 - h + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horiz << "/" << c.vert);
    ClearDevice();
    SetTextJustify(c.horiz, c.vert);
    OutTextXY(100, 75, s);
    const Box b = Bounds(Ink());
    EXPECT_GE(b.x0, c.cellX0);
    EXPECT_LE(b.x0, c.cellX0 + 3);  // the H's side bearing
    EXPECT_LT(b.x1, c.cellX0 + w);
    EXPECT_GE(b.y0, c.cellY0);
    EXPECT_LT(b.y1, c.cellY0 + h);
  }
  // Baseline: the H stands on the reference row.
  ClearDevice();
  SetTextJustify(LeftText, BaselineText);
  OutTextXY(100, 75, s);
  EXPECT_EQ(Bounds(Ink()).y1, 74);
  // Bottom is not centre: the whole text is above the reference row.
  ClearDevice();
  SetTextJustify(LeftText, BottomText);
  OutTextXY(100, 75, "gH");
  EXPECT_LE(Bounds(Ink()).y1, 75);
  EXPECT_GE(Bounds(Ink()).y1, 72);
}

// Direction 90 is the horizontal text turned a quarter counter-clockwise
// about the reference point, for every justification.
TEST_F(TextTest, UpwardTextIsTheHorizontalTextTurned) {
  for (int horiz : {LeftText, CenterText, RightText}) {
    for (int vert : {TopText, BottomText, BaselineText}) {
      SCOPED_TRACE(testing::Message() << horiz << "/" << vert);
      SetTextJustify(horiz, vert);
      ClearDevice();
      SetTextStyle(ArialFont, HorizDir, 2);
      OutTextXY(100, 75, "Vac (V)");
      const Points flat = Ink();
      ClearDevice();
      SetTextStyle(ArialFont, VertDir, 2);
      OutTextXY(100, 75, "Vac (V)");
      Points turned;
      for (auto [x, y] : flat) turned.insert({100 + (y - 75), 75 - (x - 100)});
      ASSERT_FALSE(flat.empty());
      EXPECT_EQ(Ink(), turned);
    }
  }
}

TEST_F(TextTest, TextIsCutAt255Bytes) {
  SetTextStyle(CourierNewFont, HorizDir, 1);
  const std::string longText(300, 'i');
  EXPECT_EQ(TextWidth(longText), TextWidth(std::string(255, 'i')));
  const int x = 100 - TextWidth(std::string(255, 'i'));  // the cut end lands on the surface
  OutTextXY(x, 10, longText);
  const std::string cut = headless::Snapshot();
  ClearDevice();
  OutTextXY(x, 10, std::string(255, 'i'));
  EXPECT_EQ(headless::Snapshot(), cut);
  EXPECT_FALSE(Ink().empty());
}

TEST_F(TextTest, Cp850LettersAreTranslatedAndShown) {
  EXPECT_EQ(text::Cp850ToWindows1252("\xA0\x82\xA1\xA2\xA3\xA4\xA5\xA7\xA6", 255),
            "\xE1\xE9\xED\xF3\xFA\xF1\xD1\xBA\xAA");
  EXPECT_EQ(text::Cp850ToWindows1252("abc\x81\xE1", 255), "abc\x81\xE1");  // others unchanged
  SetTextStyle(ArialFont, HorizDir, 2);
  struct Case {
    const char* cp850;
    const char* plain;
  };
  const Case cases[] = {{"\xA0", "a"}, {"\x82", "e"}, {"\xA1", "i"}, {"\xA2", "o"}, {"\xA3", "u"},
                        {"\xA4", "n"}, {"\xA5", "N"}, {"\xA7", "o"}, {"\xA6", "a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    ClearDevice();
    OutTextXY(10, 10, c.cp850);
    const Points accented = Ink();
    ClearDevice();
    OutTextXY(10, 10, c.plain);
    EXPECT_FALSE(accented.empty());
    EXPECT_NE(accented, Ink());
    EXPECT_GT(TextWidth(c.cp850), 0);
  }
  // The accent sits above the letter's body: acute a reaches higher than a.
  ClearDevice();
  OutTextXY(10, 10, "\xA0");
  const int accentTop = Bounds(Ink()).y0;
  ClearDevice();
  OutTextXY(10, 10, "a");
  EXPECT_LT(accentTop, Bounds(Ink()).y0);
}

TEST_F(TextTest, TextIsMonochromeAndTransparent) {
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, GetMaxX(), GetMaxY());
  SetColor(14);
  SetTextStyle(TimesNewRomanFont, HorizDir, 3);
  OutTextXY(10, 10, "Simulaciones");
  const std::size_t total = Ink(1).size() + Ink(14).size();
  EXPECT_EQ(total, std::size_t(kWidth * kHeight));
  EXPECT_GT(Ink(14).size(), 50u);
}

// A background with something in every colour, so a pixel put back wrong
// shows.
static void Stripes() {
  for (int x = 0; x <= GetMaxX(); x += 3) {
    SetFillStyle(SolidFill, (x / 3) % 16);
    Bar(x, 0, x + 2, GetMaxY());
  }
}

// A text written where another was written first (same reference point,
// justification, direction and size) leaves the surface as if only it had
// been written: shorter, longer, on a box or not, right-aligned, upward.
TEST_F(TextTest, ATextReplacesTheTextWrittenAtItsPlace) {
  struct Case {
    const char* what;
    int horiz, vert, direction, box;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"shorter, left/bottom", LeftText, BottomText, HorizDir, -1, "11[u]", "9[u]"},
      {"longer, left/top", LeftText, TopText, HorizDir, -1, "2.0", "20.0[ohm]"},
      {"on a box, shorter", LeftText, BottomText, HorizDir, 7, "P) Frec.Pul.:     11[u]", "P) 9[u]"},
      {"right-aligned on a box", RightText, BottomText, HorizDir, 0, "+/- velocidad: 1/100", "1x"},
      {"centred", CenterText, TopText, HorizDir, -1, "WWWWWW", "ii"},
      {"upward, a scale label", LeftText, BottomText, VertDir, -1, " 5.0E-001/DIV", " 2.0E+001/DIV"},
      {"the same text again", LeftText, BottomText, HorizDir, -1, "9[u]", "9[u]"},
      {"the same text on its box again", LeftText, BottomText, HorizDir, 7, "P) 9[u]", "P) 9[u]"},
      {"the same scale label again", LeftText, BottomText, VertDir, -1, " 2.0E+001/DIV", " 2.0E+001/DIV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto write = [&c](const char* text) {
      SetColor(15);
      SetTextStyle(ArialFont, c.direction, 2);
      SetTextJustify(c.horiz, c.vert);
      SetTextBoxColor(c.box);
      OutTextXY(100, 100, text);
      SetTextBoxColor(-1);
    };
    ClearDevice();
    Stripes();
    write(c.first);
    write(c.second);
    const std::string replaced = headless::Snapshot();
    ASSERT_EQ(TextsOnScreen().size(), 1u);
    EXPECT_EQ(TextsOnScreen()[0].text, c.second);

    CloseGraph();
    InitGraph(Palette16Driver, FullScreenMode, "Korvel");
    Stripes();
    write(c.second);
    EXPECT_EQ(headless::Snapshot(), replaced);
  }
}

// The same text written again over a surface that no longer shows all of
// it, or in another colour, is whole again and in its new colour: as if
// written once over what is there.
TEST_F(TextTest, TheSameTextAgainIsWholeAgainAndInItsColour) {
  const auto write = [](int colour) {
    SetColor(colour);
    SetTextStyle(ArialFont, HorizDir, 2);
    OutTextXY(10, 10, "Vac (V)");
  };
  const auto cross = [] {
    SetColor(4);
    Line(0, 18, 150, 18);
  };
  write(15);
  cross();
  write(15);
  const std::string again = headless::Snapshot();
  ClearDevice();
  cross();
  write(15);
  EXPECT_EQ(headless::Snapshot(), again);

  ClearDevice();
  write(15);
  write(14);
  const std::string recoloured = headless::Snapshot();
  ClearDevice();
  write(14);
  EXPECT_EQ(headless::Snapshot(), recoloured);
  ASSERT_EQ(TextsOnScreen().size(), 1u);
}

// A long text checked again cell by cell: one ink pixel painted over
// anywhere along it, at its start, in its middle or at its end, makes the
// text no longer intact, so writing it again makes it whole.
TEST_F(TextTest, ALongTextWithOnePixelPaintedOverIsWrittenWhole) {
  SetTextStyle(ArialFont, HorizDir, 2);
  const auto write = [] {
    SetColor(15);
    OutTextXY(10, 40, "MWMWMWMWMWMWMWMWMWMW");
  };
  ClearDevice();
  write();
  const std::string whole = headless::Snapshot();
  std::vector<std::pair<int, int>> ink;
  for (int y = 0; y < headless::Height(); ++y)
    for (int x = 0; x < headless::Width(); ++x)
      if (headless::Pixel(x, y) == 15) ink.push_back({x, y});
  ASSERT_GT(ink.size(), 100u);
  std::sort(ink.begin(), ink.end());  // by column
  for (const auto& [x, y] : {ink.front(), ink[ink.size() / 2], ink.back()}) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    ClearDevice();
    write();
    PutPixel(x, y, 4);
    write();
    EXPECT_EQ(headless::Pixel(x, y), 15);
    EXPECT_EQ(headless::Snapshot(), whole);
  }
}

// What was drawn over a text after it stays when the text is replaced;
// texts at other places are not touched; a bar over a text takes it away.
TEST_F(TextTest, ReplacingLeavesOtherDrawingAlone) {
  SetColor(15);
  SetTextStyle(ArialFont, HorizDir, 2);
  OutTextXY(10, 10, "WWWWWWWW");
  OutTextXY(10, 60, "otro");
  const Points other = Ink(15);
  SetColor(4);
  Line(10, 18, 150, 18);  // across the first text
  const Points line = Ink(4);
  SetColor(15);
  OutTextXY(10, 10, ".");
  for (const auto& p : line) EXPECT_EQ(headless::Pixel(p.first, p.second), 4);
  int kept = 0;
  for (const auto& p : other) kept += p.second >= 60 && headless::Pixel(p.first, p.second) == 15;
  int written = 0;
  for (const auto& p : other) written += p.second >= 60;
  EXPECT_EQ(kept, written);
  EXPECT_GT(written, 10);
  // Only the dot is left of the first text.
  EXPECT_LT(static_cast<int>(Ink(15).size()) - written, 10);

  ASSERT_EQ(TextsOnScreen().size(), 2u);
  SetFillStyle(SolidFill, 2);
  Bar(0, 50, GetMaxX(), 90);
  ASSERT_EQ(TextsOnScreen().size(), 1u);
  EXPECT_EQ(TextsOnScreen()[0].text, ".");
}

TEST(TextFont, MissingFontEndsWithAMessageNamingThePackage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A fontconfig set-up that knows no fonts at all.
        const std::string dir = testing::TempDir();
        const std::string conf = dir + "/empty-fonts.conf";
        FILE* f = std::fopen(conf.c_str(), "w");
        std::fputs("<?xml version=\"1.0\"?><fontconfig><cachedir>" , f);
        std::fputs((dir + "/fc-cache").c_str(), f);
        std::fputs("</cachedir></fontconfig>", f);
        std::fclose(f);
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        text::Measure(text::FontKey{"Liberation Serif", false, 16});
      },
      testing::ExitedWithCode(1), "fonts-liberation2");
}
