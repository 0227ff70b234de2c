#include "platform/wingraph.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/png.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/textos.h"
#include "platform/window.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace wingraph {

using detail::Rect;
using detail::surface;

namespace detail {
std::atomic<bool> nullDrawing{false};
}  // namespace detail

namespace {

constexpr RGB kOwnPalette[16] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {0, 168, 168},
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},    {168, 168, 168},
    {84, 84, 84},    {132, 132, 252}, {84, 252, 84},   {84, 252, 252},
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252}};

// The colours in use, packed as 0xRRGGBB so a presenter can read them
// while the drawing thread changes them.
constexpr std::uint32_t Pack(RGB c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }
std::atomic<std::uint32_t> palette[16] = {
    Pack(kOwnPalette[0]),  Pack(kOwnPalette[1]),  Pack(kOwnPalette[2]),  Pack(kOwnPalette[3]),
    Pack(kOwnPalette[4]),  Pack(kOwnPalette[5]),  Pack(kOwnPalette[6]),  Pack(kOwnPalette[7]),
    Pack(kOwnPalette[8]),  Pack(kOwnPalette[9]),  Pack(kOwnPalette[10]), Pack(kOwnPalette[11]),
    Pack(kOwnPalette[12]), Pack(kOwnPalette[13]), Pack(kOwnPalette[14]), Pack(kOwnPalette[15])};

// Patterns of the predefined line styles, most significant bit first.
constexpr std::uint16_t kStylePattern[5] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted: 2 on, 2 off
    0xFF18,  // dash-dot: 8 on, 3 off, 2 on, 3 off
    0xFCFC,  // dashed: 6 on, 2 off
    0xFCCC,  // dash-dot-dot: 6 on, 2 off, 2 on, 2 off, 2 on, 2 off
};

const char* const kFontFamily[4] = {"Liberation Mono", "Liberation Sans", "Liberation Serif",
                                    "Liberation Sans"};

struct Settings {
  int background = 0;
  int writeMode = CopyPut;
  LineSettingsType line;
  std::uint16_t pen = 0xFFFF;  // the pattern the line style draws with
  int fillPattern = SolidFill;
  int fillColour = 15;
  ViewPortType view;
  Rect clip;  // absolute, within the surface
  TextSettingsType text;
  int textBox = -1;  // SetTextBoxColor
};

Settings st;
int result = grOk;
using detail::nullDrawing;

std::uint8_t Colour(int c) { return static_cast<std::uint8_t>(c & 15); }

void UpdateClip() {
  const Rect bounds = surface.Bounds();
  st.clip = st.view.clip ? detail::Intersect(Rect{st.view.x1, st.view.y1, st.view.x2, st.view.y2},
                                             bounds)
                         : bounds;
}

void ResetSettings() {
  st = Settings{};
  detail::thinPen = st.pen == 0xFFFF && st.line.thickness <= 1;
  detail::colour = 15;
  st.view = ViewPortType{0, 0, surface.width - 1, surface.height - 1, false};
  UpdateClip();
}

// The absolute position of a viewport coordinate, in 64 bits.
std::int64_t AbsX(int x) { return static_cast<std::int64_t>(st.view.x1) + x; }
std::int64_t AbsY(int y) { return static_cast<std::int64_t>(st.view.y1) + y; }

int TextPixelHeight() {
  const int size = st.text.charsize;
  if (size <= 0) return DefaultTextHeight;
  if (size <= 5) return 8 * size;
  return size;
}

text::FontKey CurrentFont() {
  const int font = st.text.font >= 0 && st.text.font <= 3 ? st.text.font : 0;
  return text::FontKey{kFontFamily[font], false, TextPixelHeight()};
}

struct ImageHeader {
  std::uint32_t width, height;
};

constexpr int kMaxSide = 16384;

// Reads the decimal digits at `p` (and moves past them) into 1..kMaxSide.
// The digits are checked one at a time, so no number is too long to read:
// scanf's %d would wrap 4294967396 round to 100 without a word.
bool SideFromText(const char*& p, int& side) {
  const char* start = p;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    if (value <= kMaxSide) value = value * 10 + (*p - '0');
    ++p;
  }
  side = static_cast<int>(value);
  return p != start && value >= 1 && value <= kMaxSide;
}

void ScreenSizeFromEnvironment(int& w, int& h) {
  w = 1024;
  h = 768;
  const char* s = std::getenv("KORVEL_SCREEN");
  int pw = 0, ph = 0;
  if (!s) return;
  const char* p = s;
  if (SideFromText(p, pw) && *p++ == 'x' && SideFromText(p, ph) && *p == '\0') {
    w = pw;
    h = ph;
    return;
  }
  // A mistyped size would otherwise go unnoticed until the screenshots came
  // out at the wrong size.
  const std::string aviso = textos::TRF(
      "KORVEL_SCREEN=\"%s\" no es un tama\xA4o v\xA0lido; forma aceptada: "
      "ANCHOxALTO, de 1 a %s p\xA1xeles cada uno (por ejemplo 1024x768). Se usa %sx%s.\n",
      {s, std::to_string(kMaxSide), std::to_string(w), std::to_string(h)});
  std::fputs(aviso.c_str(), stderr);
}

// ---- texts that replace texts -------------------------------------------------
// Each text on the surface: where it was written from, its cell box, and for
// every pixel of the box what lay under it and what the text put there
// (kUntouched where it left the pixel alone).
constexpr std::uint8_t kUntouched = 0xFF;

struct WrittenText {
  std::int64_t rx, ry;
  int horiz, vert, font, charsize;
  bool upward;
  Rect box;
  std::vector<std::uint8_t> under, wrote;
  std::string text;
  std::uint8_t boxColour = kUntouched;  // the box colour, or kUntouched for none
  std::uint8_t ink = kUntouched;        // the letters' colour

  bool SameAnchor(const WrittenText& o) const {
    return rx == o.rx && ry == o.ry && horiz == o.horiz && vert == o.vert && font == o.font &&
           charsize == o.charsize && upward == o.upward;
  }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y - box.y0) * static_cast<std::size_t>(box.x1 - box.x0 + 1) +
           static_cast<std::size_t>(x - box.x0);
  }
};

// A program writes its texts at a few dozen places; a bound keeps one that
// writes at ever new places from growing this without end (the oldest text
// is then simply left as it is).
constexpr std::size_t kMaxWrittenTexts = 1024;
std::vector<WrittenText> written;

// Puts back what lay under a text wherever the surface still shows the text.
// The caller holds surface.lock.
void Unwrite(const WrittenText& t) {
  if (t.box.Empty() || t.box.x1 >= surface.width || t.box.y1 >= surface.height) return;
  for (int y = t.box.y0; y <= t.box.y1; ++y) {
    std::uint8_t* row = surface.Row(y);
    for (int x = t.box.x0; x <= t.box.x1; ++x) {
      const std::size_t i = t.Index(x, y);
      if (t.wrote[i] != kUntouched && row[x] == t.wrote[i]) row[x] = t.under[i];
    }
  }
  surface.MarkDirty(t.box);
}

// The same text, in the same colours and box, written again where the
// surface still shows every pixel the text wrote: taking it away and writing
// it again would give the same surface and the same record. The same walk
// over the cells takes afresh what lies under those the text left untouched,
// as a rewrite would record it; of a record that is not intact, and so is
// taken away instead, only the cells it wrote are read.
bool SameAndIntact(WrittenText& old, const WrittenText& t, std::uint8_t boxColour) {
  if (old.text != t.text || old.ink != t.ink || old.boxColour != boxColour || old.box.x0 != t.box.x0 ||
      old.box.y0 != t.box.y0 || old.box.x1 != t.box.x1 || old.box.y1 != t.box.y1) {
    return false;
  }
  if (old.box.Empty() || old.box.x1 >= surface.width || old.box.y1 >= surface.height) return false;
  // The cells run row by row, as Index numbers them.
  const std::uint8_t* w = old.wrote.data();
  std::uint8_t* u = old.under.data();
  const int n = old.box.x1 - old.box.x0 + 1;
  for (int y = old.box.y0; y <= old.box.y1; ++y, w += n, u += n) {
    const std::uint8_t* row = surface.Row(y) + old.box.x0;
    for (int i = 0; i < n; ++i) {
      if (w[i] == kUntouched)
        u[i] = row[i];
      else if (row[i] != w[i])
        return false;
    }
  }
  return true;
}

// What taking an intact text away and writing it again leaves: its pixels
// as they are, what lies under its untouched cells (taken afresh by
// SameAndIntact), the record last in the list, and its box marked changed.
void RewriteInPlace(std::vector<WrittenText>::iterator it) {
  surface.MarkDirty(it->box);
  WrittenText kept = std::move(*it);
  written.erase(it);
  written.push_back(std::move(kept));
}

// A filled rectangle that covers a text whole leaves nothing of it to replace.
void ForgetTextsUnder(const Rect& r) {
  std::erase_if(written, [&r](const WrittenText& t) {
    return r.x0 <= t.box.x0 && t.box.x1 <= r.x1 && r.y0 <= t.box.y0 && t.box.y1 <= r.y1;
  });
}

}  // namespace

// ---- window lifetime ----------------------------------------------------------

void InitGraph(int /*driver*/, int /*mode*/, const std::string& title) {
  if (detail::videoMode != detail::VideoMode::Closed) {
    ResetSettings();
    result = grOk;
    return;
  }
  if (headless::Requested()) {
    int w, h;
    ScreenSizeFromEnvironment(w, h);
    {
      const auto guard = detail::Lock();
      surface.Reset(w, h);
    }
    written.clear();
    detail::videoMode = detail::VideoMode::Headless;
  } else {
    if (!window::OpenGraph(title)) {
      result = grNoWindow;
      return;
    }
#ifndef __EMSCRIPTEN__
    // The page presents from the drawing thread itself, once a frame; only
    // a window thread of its own needs the drawing thread's clock.
    clockid_t clock;
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
      detail::picture.drawingClock = clock;
      detail::picture.haveDrawingClock = true;
    }
#endif
    detail::videoMode = detail::VideoMode::Window;
  }
  input::ClearKeys();
  ResetSettings();
  result = grOk;
}

int GraphResult() {
  const int r = result;
  result = grOk;
  return r;
}

void CloseGraph() {
  const detail::VideoMode was = detail::videoMode.exchange(detail::VideoMode::Closed);
  if (was == detail::VideoMode::Window) window::CloseGraph();
  const auto guard = detail::Lock();
  surface.Reset(0, 0);
  st.clip = Rect{};
  written.clear();
}

bool GraphOpen() { return detail::videoMode != detail::VideoMode::Closed; }

int GetMaxX() { return surface.width - 1; }
int GetMaxY() { return surface.height - 1; }

// ---- state ------------------------------------------------------------------------

void SetBkColor(int color) { st.background = color & 15; }
int GetBkColor() { return st.background; }
void SetWriteMode(int mode) {
  if (mode == CopyPut) st.writeMode = mode;
}
int GetWriteMode() { return st.writeMode; }

void SetLineStyle(int linestyle, std::uint16_t pattern, int thickness) {
  if (linestyle < SolidLn || linestyle > UserBitLn) {
    result = grError;
    return;
  }
  st.line = LineSettingsType{linestyle, pattern, thickness};
  st.pen = linestyle == UserBitLn ? pattern : kStylePattern[linestyle];
  detail::thinPen = st.pen == 0xFFFF && thickness <= 1;
}

void GetLineSettings(LineSettingsType& settings) { settings = st.line; }

void SetFillStyle(int pattern, int color) {
  st.fillPattern = pattern;
  st.fillColour = color & 15;
}

void GetFillSettings(int& pattern, int& color) {
  pattern = st.fillPattern;
  color = st.fillColour;
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 > x2 || y1 > y2) {
    result = grError;
    return;
  }
  st.view = ViewPortType{x1, y1, x2, y2, clip};
  UpdateClip();
}

void GetViewSettings(ViewPortType& viewport) { viewport = st.view; }

void SetTextStyle(int font, int direction, int charsize) {
  st.text.font = font;
  st.text.direction = direction;
  st.text.charsize = charsize;
}

void SetTextJustify(int horiz, int vert) {
  st.text.horiz = horiz;
  st.text.vert = vert;
}

void GetTextSettings(TextSettingsType& settings) { settings = st.text; }

// ---- drawing ----------------------------------------------------------------------

void Line(int x1, int y1, int x2, int y2) {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = detail::Lock();
  detail::DrawLine(st.clip, AbsX(x1), AbsY(y1), AbsX(x2), AbsY(y2), Colour(detail::colour), st.pen,
                   st.line.thickness);
}

// ---- live traces ------------------------------------------------------------------

void detail::TraceColumnGeneral(TraceArea& a, int color, int x, int yLow, int yHigh, int yFrom,
                                int xTo, int yTo) {
  if (a.vx1 > a.vx2 || a.vy1 > a.vy2) {
    result = grError;
    return;
  }
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = Lock();
  if (a.generation != surface.generation) {
    // An area the surface cuts keeps its cut; one outside it gets no inside,
    // so its columns keep coming this way, which draws nothing of them.
    a.cx0 = std::max(a.vx1, 0);
    a.cy0 = std::max(a.vy1, 0);
    a.cx1 = std::min(a.vx2, surface.width - 1);
    a.cy1 = std::min(a.vy2, surface.height - 1);
    // The same in offsets from the area's corner, for the inline way, when
    // that corner is a pixel of the surface; otherwise none (rx0 > rx1), so
    // the area's columns keep coming here.
    a.rx0 = a.cx0 - a.vx1;
    a.ry0 = a.cy0 - a.vy1;
    a.rx1 = a.cx1 - a.vx1;
    a.ry1 = a.cy1 - a.vy1;
    a.corner = nullptr;
    if (a.cx0 == a.vx1 && a.cy0 == a.vy1 && a.cx0 <= a.cx1 && a.cy0 <= a.cy1)
      a.corner = surface.pixels.data() + (static_cast<std::ptrdiff_t>(a.vy1) * surface.width + a.vx1);
    else
      a.rx0 = 1, a.rx1 = 0;
    a.generation = surface.generation;
  }
  const Rect clip{a.cx0, a.cy0, a.cx1, a.cy1};
  const std::int64_t ox = a.vx1, oy = a.vy1;
  const std::uint8_t c = Colour(color);
  DrawLine(clip, ox + x, oy + std::min(yLow, yFrom), ox + x, oy + std::max(yHigh, yFrom), c, st.pen,
           st.line.thickness);
  DrawLine(clip, ox + x, oy + yFrom, ox + xTo, oy + yTo, c, st.pen, st.line.thickness);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = detail::Lock();
  const std::uint8_t c = Colour(detail::colour);
  const std::int64_t ax1 = AbsX(x1), ay1 = AbsY(y1), ax2 = AbsX(x2), ay2 = AbsY(y2);
  detail::DrawLine(st.clip, ax1, ay1, ax2, ay1, c, st.pen, st.line.thickness);
  detail::DrawLine(st.clip, ax2, ay1, ax2, ay2, c, st.pen, st.line.thickness);
  detail::DrawLine(st.clip, ax2, ay2, ax1, ay2, c, st.pen, st.line.thickness);
  detail::DrawLine(st.clip, ax1, ay2, ax1, ay1, c, st.pen, st.line.thickness);
}

void Bar(int x1, int y1, int x2, int y2) {
  if (nullDrawing.load(std::memory_order_relaxed) || x1 > x2 || y1 > y2) return;
  const int colour = st.fillPattern == EmptyFill ? st.background : st.fillColour;
  const auto guard = detail::Lock();
  detail::FillRect(st.clip, AbsX(x1), AbsY(y1), AbsX(x2), AbsY(y2), Colour(colour));
  const Rect filled = detail::Intersect(
      st.clip, Rect{int(std::clamp<std::int64_t>(AbsX(x1), INT32_MIN, INT32_MAX)),
                    int(std::clamp<std::int64_t>(AbsY(y1), INT32_MIN, INT32_MAX)),
                    int(std::clamp<std::int64_t>(AbsX(x2), INT32_MIN, INT32_MAX)),
                    int(std::clamp<std::int64_t>(AbsY(y2), INT32_MIN, INT32_MAX))});
  ForgetTextsUnder(filled);
}

void PutPixel(int x, int y, int color) {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = detail::Lock();
  detail::FillRect(st.clip, AbsX(x), AbsY(y), AbsX(x), AbsY(y), Colour(color));
}

int GetPixel(int x, int y) {
  const std::int64_t ax = AbsX(x), ay = AbsY(y);
  const auto guard = detail::Lock();
  if (ax < 0 || ay < 0 || ax >= surface.width || ay >= surface.height) return 0;
  return surface.Row(static_cast<int>(ay))[ax];
}

void Arc(int x, int y, int stangle, int endangle, int radius) {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = detail::Lock();
  detail::DrawArc(st.clip, AbsX(x), AbsY(y), stangle, endangle, radius, Colour(detail::colour),
                  st.line.thickness);
}

void Circle(int x, int y, int radius) { Arc(x, y, 0, 360, radius); }

void ClearViewPort() {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const auto guard = detail::Lock();
  detail::FillRect(surface.Bounds(), st.view.x1, st.view.y1, st.view.x2, st.view.y2,
                   Colour(st.background));
  ForgetTextsUnder(detail::Intersect(surface.Bounds(),
                                     Rect{st.view.x1, st.view.y1, st.view.x2, st.view.y2}));
}

void ClearDevice() {
  st.view = ViewPortType{0, 0, surface.width - 1, surface.height - 1, false};
  UpdateClip();
  ClearViewPort();
}

// ---- text ---------------------------------------------------------------------------

std::vector<std::string> TextsOnSurface() {
  const auto guard = detail::Lock();
  std::vector<std::string> texts;
  for (const WrittenText& t : written) texts.push_back(t.text);
  return texts;
}

void OutTextXY(int x, int y, const std::string& textCp850) {
  if (nullDrawing.load(std::memory_order_relaxed)) return;
  const std::string bytes = text::Cp850ToWindows1252(textCp850, MaxTextLength);
  const text::FontKey font = CurrentFont();
  const text::Metrics m = text::Measure(font);
  const int w = text::Width(font, bytes);
  // Offsets of the text cell from the reference point, along the text (u)
  // and across it (v, toward the bottom of the letters).
  const int u0 = st.text.horiz == CenterText ? -(w / 2) : st.text.horiz == RightText ? -w : 0;
  const int v0 = st.text.vert == BottomText     ? -(m.cellHeight - 1)
                 : st.text.vert == BaselineText ? -m.ascent
                                                : 0;
  const bool upward = st.text.direction != HorizDir;
  const std::int64_t rx = AbsX(x), ry = AbsY(y);
  const Rect clip = st.clip;
  std::int64_t bx0, by0, bx1, by1;
  if (upward) {
    bx0 = rx + v0;
    bx1 = rx + v0 + m.cellHeight - 1;
    by0 = ry - (u0 + w - 1);
    by1 = ry - u0;
  } else {
    bx0 = rx + u0;
    bx1 = rx + u0 + w - 1;
    by0 = ry + v0;
    by1 = ry + v0 + m.cellHeight - 1;
  }
  const auto within = [](std::int64_t v, int lo, int hi) {
    return v < lo ? lo - 1 : v > hi ? hi + 1 : static_cast<int>(v);
  };
  Rect box = detail::Intersect(clip, Rect{within(bx0, clip.x0, clip.x1), within(by0, clip.y0, clip.y1),
                                          within(bx1, clip.x0, clip.x1), within(by1, clip.y0, clip.y1)});
  if (box.Empty() || w <= 0) box = Rect{};

  WrittenText t{rx, ry, st.text.horiz, st.text.vert, st.text.font, st.text.charsize, upward, box,
                {}, {}, textCp850};
  t.ink = Colour(detail::colour);
  const std::uint8_t boxColour = st.textBox >= 0 ? Colour(st.textBox) : kUntouched;
  const auto guard = detail::Lock();
  for (auto it = written.begin(); it != written.end(); ++it) {
    if (!it->SameAnchor(t)) continue;
    if (SameAndIntact(*it, t, boxColour)) {
      RewriteInPlace(it);
      surface.MarkDirty(Rect{int(std::clamp<std::int64_t>(bx0, clip.x0, clip.x1)),
                             int(std::clamp<std::int64_t>(by0, clip.y0, clip.y1)),
                             int(std::clamp<std::int64_t>(bx1, clip.x0, clip.x1)),
                             int(std::clamp<std::int64_t>(by1, clip.y0, clip.y1))});
      return;
    }
    Unwrite(*it);
    written.erase(it);
    break;
  }
  if (clip.Empty()) return;
  const std::size_t cells = box.Empty() ? 0
                                        : static_cast<std::size_t>(box.x1 - box.x0 + 1) *
                                              static_cast<std::size_t>(box.y1 - box.y0 + 1);
  t.under.resize(cells);
  t.wrote.assign(cells, kUntouched);
  for (int py = box.y0; py <= box.y1 && cells; ++py) {
    const std::uint8_t* row = surface.Row(py);
    std::copy(row + box.x0, row + box.x1 + 1, t.under.begin() + t.Index(box.x0, py));
  }
  if (st.textBox >= 0 && cells) {
    t.boxColour = boxColour;
    detail::FillRect(box, box.x0, box.y0, box.x1, box.y1, t.boxColour);
    std::fill(t.wrote.begin(), t.wrote.end(), t.boxColour);
  }
  // One reference captured, so the callback needs no allocation.
  struct Placement {
    std::int64_t rx, ry;
    int u0, v0;
    bool upward;
    Rect clip;
    std::uint8_t colour;
    WrittenText* t;
  } const at{rx, ry, u0, v0, upward, clip, Colour(detail::colour), &t};
  text::Render(font, bytes, [&at](int du, int dv) {
    const std::int64_t px = at.upward ? at.rx + at.v0 + dv : at.rx + at.u0 + du;
    const std::int64_t py = at.upward ? at.ry - (at.u0 + du) : at.ry + at.v0 + dv;
    if (px < at.clip.x0 || px > at.clip.x1 || py < at.clip.y0 || py > at.clip.y1) return;
    surface.Row(static_cast<int>(py))[px] = at.colour;
    const Rect& b = at.t->box;
    if (px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1)
      at.t->wrote[at.t->Index(static_cast<int>(px), static_cast<int>(py))] = at.colour;
  });
  surface.MarkDirty(Rect{int(std::clamp<std::int64_t>(bx0, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(by0, clip.y0, clip.y1)),
                         int(std::clamp<std::int64_t>(bx1, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(by1, clip.y0, clip.y1))});
  if (cells == 0) return;
  if (written.size() >= kMaxWrittenTexts) written.erase(written.begin());
  written.push_back(std::move(t));
}

void SetTextBoxColor(int color) { st.textBox = color < 0 ? -1 : color & 15; }
int GetTextBoxColor() { return st.textBox; }

std::vector<TextOnScreen> TextsOnScreen() {
  const auto guard = detail::Lock();
  std::vector<TextOnScreen> out;
  out.reserve(written.size());
  for (const WrittenText& t : written) {
    int under[16] = {};
    int colour = -1;
    for (std::size_t i = 0; i < t.wrote.size(); ++i) {
      if (t.wrote[i] == kUntouched || t.wrote[i] == t.boxColour) continue;
      colour = t.wrote[i];
      ++under[t.under[i] & 15];
    }
    int background = t.boxColour != kUntouched ? t.boxColour : 0;
    if (t.boxColour == kUntouched)
      for (int c = 1; c < 16; ++c)
        if (under[c] > under[background]) background = c;
    out.push_back({t.box.x0, t.box.y0, t.box.x1, t.box.y1, t.text, colour, background});
  }
  return out;
}

int TextWidth(const std::string& textCp850) {
  return text::Width(CurrentFont(), text::Cp850ToWindows1252(textCp850, MaxTextLength));
}

int TextHeight(const std::string& /*text*/) { return text::Measure(CurrentFont()).cellHeight; }

// ---- images --------------------------------------------------------------------------

unsigned ImageSize(int x1, int y1, int x2, int y2) {
  const std::uint64_t w = static_cast<std::uint64_t>(std::abs(std::int64_t(x2) - x1)) + 1;
  const std::uint64_t h = static_cast<std::uint64_t>(std::abs(std::int64_t(y2) - y1)) + 1;
  const std::uint64_t size = sizeof(ImageHeader) + w * h;
  return size > 0xFFFFFFFFull ? 0u : static_cast<unsigned>(size);
}

void GetImage(int x1, int y1, int x2, int y2, void* bitmap) {
  if (!bitmap) return;
  const std::int64_t ax0 = AbsX(std::min(x1, x2)), ay0 = AbsY(std::min(y1, y2));
  const ImageHeader hdr{static_cast<std::uint32_t>(std::abs(std::int64_t(x2) - x1) + 1),
                        static_cast<std::uint32_t>(std::abs(std::int64_t(y2) - y1) + 1)};
  auto* out = static_cast<std::uint8_t*>(bitmap);
  std::memcpy(out, &hdr, sizeof hdr);
  out += sizeof hdr;
  const auto guard = detail::Lock();
  for (std::uint32_t j = 0; j < hdr.height; ++j) {
    const std::int64_t y = ay0 + j;
    for (std::uint32_t i = 0; i < hdr.width; ++i) {
      const std::int64_t x = ax0 + i;
      const bool inside = x >= 0 && y >= 0 && x < surface.width && y < surface.height;
      *out++ = inside ? surface.Row(static_cast<int>(y))[x] : 0;
    }
  }
}

void PutImage(int x, int y, const void* bitmap, int mode) {
  if (!bitmap || nullDrawing.load(std::memory_order_relaxed)) return;
  ImageHeader hdr;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  std::memcpy(&hdr, in, sizeof hdr);
  in += sizeof hdr;
  const std::int64_t ax0 = AbsX(x), ay0 = AbsY(y);
  const auto guard = detail::Lock();
  const Rect clip = st.clip;
  for (std::uint32_t j = 0; j < hdr.height; ++j) {
    const std::int64_t py = ay0 + j;
    for (std::uint32_t i = 0; i < hdr.width; ++i) {
      const std::int64_t px = ax0 + i;
      const std::uint8_t src = in[static_cast<std::size_t>(j) * hdr.width + i];
      if (px < clip.x0 || px > clip.x1 || py < clip.y0 || py > clip.y1) continue;
      std::uint8_t& dst = surface.Row(static_cast<int>(py))[px];
      switch (mode) {
        case XorPut: dst = (dst ^ src) & 15; break;
        case OrPut: dst = (dst | src) & 15; break;
        case AndPut: dst = (dst & src) & 15; break;
        case NotPut: dst = (~src) & 15; break;
        default: dst = src & 15; break;
      }
    }
  }
  surface.MarkDirty(detail::Intersect(
      clip, Rect{int(std::clamp<std::int64_t>(ax0, INT32_MIN, INT32_MAX)),
                 int(std::clamp<std::int64_t>(ay0, INT32_MIN, INT32_MAX)),
                 int(std::clamp<std::int64_t>(ax0 + hdr.width - 1, INT32_MIN, INT32_MAX)),
                 int(std::clamp<std::int64_t>(ay0 + hdr.height - 1, INT32_MIN, INT32_MAX))}));
}

// ---- keyboard ---------------------------------------------------------------------

bool KeyPressed() {
#ifdef __EMSCRIPTEN__
  // The panel polls here after every step: where the browser gets its turn.
  page::FrameCheckpoint();
#endif
  return input::KeyWaiting();
}
char ReadKey() { return static_cast<char>(input::PopKey()); }
void ClearKeyBuffer() { input::ClearKeys(); }

// ---- the display and the console -------------------------------------------------------

bool DisplayLost() { return window::DisplayLost(); }
ConsoleWait WaitForConsoleLine() { return window::WaitForConsoleLine(); }

// ---- mouse -----------------------------------------------------------------------------

bool PollMouseEvent(MouseEventType& event) { return input::PeekMouse(event); }
bool MouseEventWaiting() { return input::MouseWaiting(); }
bool GetMouseEvent(MouseEventType& event) { return input::PopMouse(event); }
int GetMouseX() { return input::MouseX(); }
int GetMouseY() { return input::MouseY(); }
int GetMouseButtons() { return input::MouseButtons(); }
void TakeMouseState(int& x, int& y, int& buttons) { input::TakeMouse(x, y, buttons); }

namespace detail {
std::atomic<std::uint32_t> inputChanges{0};
}

#ifdef __EMSCRIPTEN__
std::uint32_t InputChanges() {
  page::FrameCheckpoint();
  return detail::inputChanges.load(std::memory_order_acquire);
}
#endif

bool InputIdle(int& x, int& y, int& buttons) {
#ifdef __EMSCRIPTEN__
  // As in KeyPressed: the browser gets its turn at the panel's poll.
  page::FrameCheckpoint();
#endif
  return input::Idle(x, y, buttons);
}

void SetMouseXY(int x, int y) {
  switch (detail::videoMode.load()) {
    case detail::VideoMode::Window: window::WarpMouse(x, y); break;
    case detail::VideoMode::Headless:
      if (detail::headlessForeground) input::MouseMoved(x, y);
      break;
    default: break;
  }
}

// ---- waiting ----------------------------------------------------------------------------

void SleepUntil(std::chrono::steady_clock::time_point until) {
#ifdef __EMSCRIPTEN__
  // Even a wait that is already over gives the page its turn.
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      until - std::chrono::steady_clock::now())
                      .count();
  page::Sleep(us > 0 ? static_cast<int>((us + 999) / 1000) : 0);
#else
  std::this_thread::sleep_until(until);
#endif
}

// ---- sound ------------------------------------------------------------------------------

void Sound(int frequency, int duration_ms) {
#ifdef __EMSCRIPTEN__
  page::Beep(frequency, duration_ms);
#else
  const auto start = std::chrono::steady_clock::now();
  if (detail::videoMode == detail::VideoMode::Window) window::PlayTone(frequency, duration_ms);
  // Whatever the device did, the call takes the tone's time.
  std::this_thread::sleep_until(start + std::chrono::milliseconds(std::max(duration_ms, 0)));
#endif
}

// ---- screenshots and null drawing ----------------------------------------------------

bool SaveScreenshot(const std::string& path) {
  png::PaletteEntry entries[16];
  for (int i = 0; i < 16; ++i) {
    const RGB c = PaletteColour(i);
    entries[i] = {c.r, c.g, c.b};
  }
  const auto guard = detail::Lock();
  return png::WriteIndexed(path, surface.width, surface.height, surface.pixels.data(), entries, 16);
}

// ---- presentation --------------------------------------------------------------------

void SetPresentation(Presentation presentation) {
  detail::presentation = static_cast<int>(presentation);
}

Presentation GetPresentation() { return static_cast<Presentation>(detail::presentation.load()); }

void PictureComplete() {
#ifdef __EMSCRIPTEN__
  // The page presents from this thread: a whole picture goes out as it is.
  page::WholePicture();
#else
  detail::Picture& p = detail::picture;
  // The plain load first: at full speed this runs hundreds of times between
  // two frames, and only the first one after a frame has anything to do.
  if (!p.wanted.load(std::memory_order_relaxed) || !p.wanted.exchange(false)) return;
  {
    const auto guard = detail::Lock();
    if (p.pixels.size() != surface.pixels.size()) return;
    std::memcpy(p.pixels.data(), surface.pixels.data(), surface.pixels.size());
  }
  ++p.handedOver;
  p.ready = true;
#endif
}

long long PicturesHandedOver() { return detail::picture.handedOver; }
long long PicturesShown() { return detail::picture.shown; }

void SetNullDrawing(bool on) { nullDrawing = on; }

RGB PaletteColour(int color) {
  const std::uint32_t c = palette[color & 15].load(std::memory_order_relaxed);
  return RGB{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
             static_cast<std::uint8_t>(c)};
}

void SetPaletteColour(int color, RGB rgb) {
  if (palette[color & 15].exchange(Pack(rgb)) == Pack(rgb)) return;
  ++detail::paletteVersion;
  const auto guard = detail::Lock();
  surface.MarkDirty(surface.Bounds());
}

}  // namespace wingraph
