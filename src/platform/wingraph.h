// Graphics window, keyboard and mouse in the BGI programming model.
//
// One drawing surface of one byte per pixel holding a colour number 0..15 of
// the 16-colour palette. Coordinates are pixels, origin top-left, y downward,
// relative to the present viewport. A platform thread of its own owns the
// window, pumps its events and presents the surface about 40 times a second;
// drawing and presenting share one lock, so a primitive is never shown half
// drawn. What it presents (every drawing call at once, or whole pictures
// only) is the presentation setting below.
//
// Video modes, chosen by environment variables read by InitGraph:
//   KORVEL_VIDEO=headless  no window and no SDL video at all; the same surface
//                          and operations, driven and inspected through
//                          platform/headless.h (inject keys and mouse events,
//                          read pixels). Tests that draw use it:
//                            setenv("KORVEL_VIDEO", "headless", 1);
//                            setenv("KORVEL_SCREEN", "640x480", 1);  // optional
//                            wingraph::InitGraph(2, 12, "Korvel");
//   KORVEL_SCREEN=WxH      surface size in headless mode (default 1024x768).
//   anything else          an SDL2 borderless window covering the whole desktop.
//
// Threads: all drawing, state and polling calls are made from one thread (the
// simulation thread). Keyboard and mouse input arrives from the platform
// thread into the key ring and the mouse ring.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace wingraph {

// ---- InitGraph arguments and GraphResult codes -----------------------------
constexpr int Palette16Driver = 2;  // the 16-colour palette driver
constexpr int FullScreenMode = 12;  // one window covering the whole desktop

constexpr int grOk = 0;
constexpr int grNoWindow = -1;     // the window (or the video system) could not be opened
constexpr int grInvalidMode = -2;  // driver or mode not supported
constexpr int grError = -11;       // a parameter out of range (e.g. colour not 0..15)

// ---- line styles (SetLineStyle) --------------------------------------------
constexpr int SolidLn = 0;
constexpr int DottedLn = 1;
constexpr int DashDotLn = 2;
constexpr int DashedLn = 3;
constexpr int DashDotDotLn = 4;
constexpr int UserBitLn = 5;  // the 16-bit user pattern, most significant bit first
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;

// ---- fill styles (SetFillStyle) --------------------------------------------
constexpr int EmptyFill = 0;  // fills with the background colour
constexpr int SolidFill = 1;

// ---- write and put modes ---------------------------------------------------
constexpr int CopyPut = 0;  // SetWriteMode / PutImage: pixels are copied
constexpr int XorPut = 1;   // PutImage only
constexpr int OrPut = 2;    // PutImage only
constexpr int AndPut = 3;   // PutImage only
constexpr int NotPut = 4;   // PutImage only: the inverted image is copied

// ---- text (SetTextStyle / SetTextJustify) ----------------------------------
constexpr int CourierNewFont = 0;     // Liberation Mono
constexpr int MSSansSerifFont = 1;    // Liberation Sans
constexpr int TimesNewRomanFont = 2;  // Liberation Serif
constexpr int ArialFont = 3;          // Liberation Sans
constexpr int HorizDir = 0;
constexpr int VertDir = 90;  // rotated a quarter turn counter-clockwise, reading upward
constexpr int LeftText = 0;
constexpr int CenterText = 1;
constexpr int RightText = 2;
constexpr int TopText = 0;
constexpr int BottomText = 1;  // 1 is bottom, not centre
constexpr int BaselineText = 2;
constexpr int DefaultTextHeight = 16;  // pixels, for size 0
constexpr std::size_t MaxTextLength = 255;

// ---- settings records -------------------------------------------------------
struct LineSettingsType {
  int linestyle = SolidLn;
  std::uint16_t pattern = 0xFFFF;
  int thickness = NormWidth;
};

struct TextSettingsType {
  int font = CourierNewFont;
  int direction = HorizDir;
  int charsize = 0;
  int horiz = LeftText;
  int vert = TopText;
};

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = false;
};

// ---- mouse events (PollMouseEvent) -----------------------------------------
constexpr int MouseButtonLeft = 1;
constexpr int MouseButtonRight = 2;
constexpr int MouseButtonMiddle = 4;

enum MouseAction : int {
  MouseActionMove = 1,
  MouseActionPress = 2,
  MouseActionRelease = 3,
  MouseActionWheel = 4,
};

struct MouseEventType {
  int action = MouseActionMove;  // MouseAction
  int x = 0, y = 0;              // window position of the event
  int buttons = 0;               // button bits held after the event
  int button = 0;                // the button pressed or released (one bit), else 0
  int wheel = 0;                 // wheel turn: +1 away from the user, -1 toward
};

// ---- window lifetime --------------------------------------------------------
// Opens the graphics window (or the headless surface) and resets every setting
// to its default: colour 15, background 0, solid 1-pixel lines, solid fill in
// 15, font 0 at 16 pixels, horizontal, left/top, the whole surface as viewport
// without clipping, copy mode. The surface is cleared to 0. GraphResult tells
// the outcome. Calling it while the window is open only resets the settings.
void InitGraph(int driver, int mode, const std::string& title);
// Result of the last InitGraph (or of a rejected call), then reset to grOk.
int GraphResult();
// Closes the window. Safe to call twice, before any InitGraph, and from an
// exit procedure (std::atexit) while the program ends.
void CloseGraph();
bool GraphOpen();

int GetMaxX();
int GetMaxY();

// ---- state ------------------------------------------------------------------
namespace detail {
inline int colour = 15;  // the drawing colour, 0..15
}
// Inline: the live traces leave their colour set after every step.
inline void SetColor(int color) { detail::colour = color & 15; }
inline int GetColor() { return detail::colour; }
void SetBkColor(int color);
int GetBkColor();
void SetWriteMode(int mode);  // CopyPut only; anything else is ignored
int GetWriteMode();
void SetLineStyle(int linestyle, std::uint16_t pattern, int thickness);
void GetLineSettings(LineSettingsType& settings);
void SetFillStyle(int pattern, int color);
void GetFillSettings(int& pattern, int& color);
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(ViewPortType& viewport);
void SetTextStyle(int font, int direction, int charsize);
void SetTextJustify(int horiz, int vert);
void GetTextSettings(TextSettingsType& settings);

// ---- drawing ------------------------------------------------------------------
// Coordinates may lie anywhere in the int range: what falls outside the
// surface (or outside a clipping viewport) is not drawn.
void Line(int x1, int y1, int x2, int y2);
// The one way a live trace reaches the surface: one finished pixel column
// of it, under one hold of the drawing lock. In the trace's area (vx1, vy1)
// to (vx2, vy2), which clips as SetViewPort's would, and relative to its
// top-left corner, in `color` and the present line style: the run of column
// x over rows yLow..yHigh and yFrom, then the line from (x, yFrom) to
// (xTo, yTo). The surface's changed rectangle may grow by the whole area.
// With an area that has no inside nothing is drawn and GraphResult reports
// grError.
struct TraceArea {
  int vx1, vy1, vx2, vy2;
  // Where the area lies within the surface of `generation`, worked out when
  // the surface is new, in absolute pixels (cx, cy) and in offsets from the
  // area's corner (rx, ry); `corner` is the area's corner pixel. Set
  // generation to ~0u when the area changes.
  int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
  int rx0 = 0, ry0 = 0, rx1 = -1, ry1 = -1;
  std::uint8_t* corner = nullptr;
  unsigned generation = ~0u;
};
inline void TraceColumn(TraceArea& area, int color, int x, int yLow, int yHigh, int yFrom, int xTo,
                        int yTo);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void PutPixel(int x, int y, int color);
int GetPixel(int x, int y);  // 0 outside the surface
void Arc(int x, int y, int stangle, int endangle, int radius);
void Circle(int x, int y, int radius);
void ClearViewPort();
void ClearDevice();  // whole surface to the background colour, viewport reset

// ---- text ---------------------------------------------------------------------
// CP850 byte strings; at most MaxTextLength bytes are used.
void OutTextXY(int x, int y, const std::string& text);
int TextWidth(const std::string& text);
// The texts the surface shows now, in the order they were written (CP850),
// so a check can read what a screen says without reading its pixels.
std::vector<std::string> TextsOnSurface();
int TextHeight(const std::string& text);

// A text replaces the text written earlier at the same reference point (same
// justification, direction, font and size): before it is written, every pixel
// of the earlier text that still shows what that text put there gets back
// what lay under it. A value that gets shorter, a scale label that changes,
// a caption that changes width leave nothing behind, and the screen is the
// one the new text would give on a screen drawn afresh. What other drawing
// covered since is left as it is.
//
// With a box colour (0..15) every text is written over its own cell box
// filled in that colour (one text line as wide as the text, as high as the
// font's cell), which is replaced with it; -1, the default, writes the
// letters alone on what is there.
void SetTextBoxColor(int color);
int GetTextBoxColor();

// The texts on the surface now, in the order they were written, with their
// cell boxes in absolute pixels (corners included, clipped to the surface),
// the colour they were written in and the colour most of their letters were
// written on (the box colour, for a text with one). Texts that a Bar or a
// cleared viewport covered whole are gone from it.
struct TextOnScreen {
  int x1, y1, x2, y2;
  std::string text;
  int colour;
  int background;
};
std::vector<TextOnScreen> TextsOnScreen();

// ---- images -------------------------------------------------------------------
// An image buffer is 8 bytes of header (width and height as 32-bit values)
// followed by width x height colour bytes.
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* bitmap);
void PutImage(int x, int y, const void* bitmap, int mode);

// ---- keyboard -------------------------------------------------------------------
// The key ring holds at most 31 characters; when full, the oldest character
// (or the oldest 0-and-code pair of an extended key) is dropped. Extended keys
// give 0 followed by a code; the window's close command gives 0 then
// CloseKeyCode. Once the display is lost KeyPressed is always true, so that
// every polling loop looks at DisplayLost, and ReadKey no longer waits (it
// gives 0 when the ring is empty).
constexpr unsigned char CloseKeyCode = 107;
bool KeyPressed();  // never waits
char ReadKey();     // waits for a character; compare as unsigned char
void ClearKeyBuffer();

// ---- the display and the console --------------------------------------------------
// True once the connection to the display is gone (the X server stopped, the
// window killed): nothing is shown any more, and the program has to end.
bool DisplayLost();
// Why WaitForConsoleLine returned.
enum class ConsoleWait { Line, CloseRequest, DisplayLost };
// Waits for one line on standard input (Enter on the console), or its end.
// With a window it also returns when the graphics window gets a close
// request or the display is lost, so a wait for the console never outlives
// the window the user sees.
ConsoleWait WaitForConsoleLine();

// ---- mouse ------------------------------------------------------------------------
// Every move, press, release and wheel turn in the window goes into a ring of
// 16 events (the oldest overwritten when full); the latest position and button
// state are kept separately.
bool PollMouseEvent(MouseEventType& event);  // oldest event, left in the ring
bool MouseEventWaiting();  // whether PollMouseEvent would find an event; takes no lock
bool GetMouseEvent(MouseEventType& event);   // oldest event, removed
int GetMouseX();
int GetMouseY();
int GetMouseButtons();  // bits: 1 left, 2 right, 4 middle
// Takes the waiting events out of the ring in order, moves and wheel turns
// together, up to and including the first that changes the buttons from the
// state the last call gave, and gives the position and buttons after it; with
// nothing waiting, the latest state (position 0 and no button before the
// first mouse message). Called after every step, it gives each press and
// each release on its own call, however short the click.
void TakeMouseState(int& x, int& y, int& buttons);
// The poll after every step in one call: true when KeyPressed and
// MouseEventWaiting would both be false, with the latest position and
// buttons (as GetMouseX, GetMouseY, GetMouseButtons give them) in x, y and
// buttons; false, leaving them as they were, when anything waits or the
// display is lost.
bool InputIdle(int& x, int& y, int& buttons);
// A count that moves on with every change to the key ring, the mouse ring
// and the mouse state, after the change: a poll that found everything quiet
// at one count, and reads the same count again, knows nothing has changed.
namespace detail {
extern std::atomic<std::uint32_t> inputChanges;
}
#ifdef __EMSCRIPTEN__
std::uint32_t InputChanges();  // also where the browser gets its turn
#else
inline std::uint32_t InputChanges() { return detail::inputChanges.load(std::memory_order_acquire); }
#endif
void SetMouseXY(int x, int y);  // only while the window is in the foreground

// ---- waiting ----------------------------------------------------------------------
// Waits until `until` (at once when it has passed). The desktop's simulation
// thread sleeps; the browser's one thread must not block, so there the wait
// is a return to the page (in whole milliseconds, rounded up), which
// presents the screen and collects input meanwhile.
void SleepUntil(std::chrono::steady_clock::time_point until);

// ---- sound ----------------------------------------------------------------------
// Plays a tone and returns when it has ended; without an audio device it only
// takes the time.
void Sound(int frequency, int duration_ms);

// ---- screenshots and null drawing ------------------------------------------------
// Writes the surface as a PNG (8-bit palette, the 16 colours). False on failure.
bool SaveScreenshot(const std::string& path);
// While on, every drawing and text call returns at once (state setters still
// work); for benchmarks of the simulation alone.
void SetNullDrawing(bool on);
namespace detail {
extern std::atomic<bool> nullDrawing;
}
// Read after every step by every live trace: kept inline.
inline bool NullDrawing() { return detail::nullDrawing.load(std::memory_order_relaxed); }

// ---- presentation -------------------------------------------------------------------
// What the window shows of the surface; drawing is the same either way.
//   Continuous     the surface as it stands, about 40 times a second.
//   WholePictures  the last whole picture handed over with PictureComplete.
//                  When the drawing thread has worked a tenth of a second
//                  since without handing one over (a slow sweep, a pause), or
//                  a second has passed (a wait for the console), the window
//                  shows the surface as it stands instead, so it never freezes.
// Headless mode has no window; the setting is kept all the same.
enum class Presentation { Continuous, WholePictures };
void SetPresentation(Presentation presentation);
Presentation GetPresentation();
// The surface holds a whole picture now. It is copied only when the window is
// waiting for a picture (at most once per frame), so calling this at every
// sweep costs next to nothing otherwise; it never waits for the window.
void PictureComplete();
// Pictures copied by PictureComplete and pictures the window presented, since
// the program started.
long long PicturesHandedOver();
long long PicturesShown();

// ---- palette ---------------------------------------------------------------------
struct RGB {
  std::uint8_t r, g, b;
};
RGB PaletteColour(int color);  // colour & 15
// Gives colour number `color` (& 15) new red, green and blue: what the
// surface holds is shown in it from the next frame on, screenshots included.
// Any thread may read the palette while the drawing thread changes it.
void SetPaletteColour(int color, RGB rgb);

// ---- live traces: the column of nearly every step, inline ---------------------

namespace detail {
// Whether the present line style is the solid one-pixel pen.
inline bool thinPen = true;
// Every column the inline way does not take: a new surface, a column or
// line that leaves the area, another pen, no drawing at all.
void TraceColumnGeneral(TraceArea& a, int color, int x, int yLow, int yHigh, int yFrom, int xTo, int yTo);

// Rows ya..yb (ya <= yb) of the column at p, on rows w apart.
inline void TraceRun(std::uint8_t* p, std::ptrdiff_t w, int ya, int yb, std::uint8_t colour) {
  for (std::uint8_t *q = p + ya * w, *end = p + yb * w; q <= end; q += w) *q = colour;
}

// The solid one-pixel line from (x1, y1) to (x2, y2), offsets from the
// area's corner, wholly inside the surface. A line over to the next column, as
// a trace's nearly always is, is walked here: along y with at most one step
// across, taken where the offset k / ny first rounds (half up) to one, so
// the first (ny + 1) / 2 rows in the starting column and the rest in the
// next one, as DrawLine's walk puts them.
[[gnu::always_inline]] inline void TraceJoin(const TraceArea& a, std::ptrdiff_t w, int x1, int y1, int x2, int y2,
                                             std::uint8_t colour) {
  const int nx = x2 > x1 ? x2 - x1 : x1 - x2, ny = y2 > y1 ? y2 - y1 : y1 - y2;
  if (nx > 1) return DrawThinLine(std::int64_t{a.vx1} + x1, std::int64_t{a.vy1} + y1, std::int64_t{a.vx1} + x2,
                                  std::int64_t{a.vy1} + y2, colour);
  std::uint8_t* const p = a.corner;
  if (ny <= nx) {
    p[y1 * w + x1] = colour;
    p[y2 * w + x2] = colour;
    return;
  }
  const int corte = nx == 0 ? ny + 1 : (ny + 1) / 2;
  if (y2 < y1) {
    TraceRun(p + x1, w, y1 - (corte - 1), y1, colour);
    if (corte <= ny) TraceRun(p + x2, w, y2, y1 - corte, colour);
  } else {
    TraceRun(p + x1, w, y1, y1 + (corte - 1), colour);
    if (corte <= ny) TraceRun(p + x2, w, y1 + corte, y2, colour);
  }
}
}  // namespace detail

// Inline, on the area's offsets and corner pixel, with the area marked
// changed as a whole: against DrawLine for every column, circuit 08 takes
// 70,910 instead of 109,853 instructions per simulated ms with drawing, and
// against the same walk out of line with the exact box marked, 70,910
// instead of 76,676 (09: 179,320 instead of 191,124).
[[gnu::always_inline]] inline void TraceColumn(TraceArea& a, int color, int x, int yLow, int yHigh, int yFrom, int xTo,
                                               int yTo) {
  const int lo = std::min(yLow, yFrom), hi = std::max(yHigh, yFrom);
  if (a.generation != detail::surface.generation || !detail::thinPen || NullDrawing() || x < a.rx0 ||
      x > a.rx1 || xTo < a.rx0 || xTo > a.rx1 || lo < a.ry0 || hi > a.ry1 || yTo < a.ry0 || yTo > a.ry1) {
    detail::TraceColumnGeneral(a, color, x, yLow, yHigh, yFrom, xTo, yTo);
    return;
  }
  const auto c = static_cast<std::uint8_t>(color & 15);
  const std::ptrdiff_t w = detail::surface.width;
  detail::surface.lock.lock();
  detail::TraceRun(a.corner + x, w, lo, hi, c);
  detail::TraceJoin(a, w, x, yFrom, xTo, yTo, c);
  // The area as a whole counts as changed.
  const detail::Rect& d = detail::surface.dirty;
  if (d.x0 > a.cx0 || d.y0 > a.cy0 || d.x1 < a.cx1 || d.y1 < a.cy1)
    detail::surface.MarkDirty(detail::Rect{a.cx0, a.cy0, a.cx1, a.cy1});
  detail::surface.lock.unlock();
}

}  // namespace wingraph
