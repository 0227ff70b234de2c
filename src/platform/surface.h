// The drawing surface shared by the simulation thread (which draws) and the
// platform thread (which presents): one byte per pixel, colour numbers 0..15.
// Every access to the pixels holds `lock`.
#pragma once

#include <time.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

namespace wingraph::detail {

// A rectangle in absolute surface pixels, both edges included; empty when
// x0 > x1 or y0 > y1.
struct Rect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

Rect Intersect(const Rect& a, const Rect& b);

// The surface's lock. The drawing thread takes it after nearly every
// simulation step, so taking and giving it back when nobody waits is one
// atomic operation each; a thread that has to wait sleeps.
class SurfaceMutex {
 public:
  void lock() {
    int c = 0;
    if (!state_.compare_exchange_strong(c, 1, std::memory_order_acquire)) LockSlow(c);
  }
  // Takes the lock when nobody holds it; false, and nothing taken, otherwise.
  bool try_lock() {
    int c = 0;
    return state_.compare_exchange_strong(c, 1, std::memory_order_acquire);
  }
  void unlock() {
    if (state_.fetch_sub(1, std::memory_order_release) != 1) UnlockSlow();
  }

 private:
  void LockSlow(int c);
  void UnlockSlow();
  std::atomic<int> state_{0};  // 0 free, 1 held, 2 held and perhaps waited for
};

struct Surface {
  SurfaceMutex lock;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  // Changed since the last present; nothing is {max, max, min, min}, so that
  // marking takes only minima and maxima.
  static constexpr Rect kNothing{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  Rect dirty = kNothing;
  unsigned generation = 0;  // moves on at every Reset: sizes and pixels are new

  void Reset(int w, int h);  // all pixels 0, everything dirty
  Rect Bounds() const { return Rect{0, 0, width - 1, height - 1}; }
  void MarkDirty(const Rect& r) {
    if (r.Empty()) return;
    dirty = Rect{std::min(dirty.x0, r.x0), std::min(dirty.y0, r.y0), std::max(dirty.x1, r.x1),
                 std::max(dirty.y1, r.y1)};
  }
  // Hands the changed rectangle to the presenter and forgets it.
  Rect TakeDirty();
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

inline Surface surface;

// The lock for any drawing.
[[nodiscard]] inline std::lock_guard<SurfaceMutex> Lock() { return std::lock_guard<SurfaceMutex>(surface.lock); }

// The last whole picture handed over by the simulation thread, for the
// window to show instead of a surface caught in the middle of a sweep.
// `pixels` is written under surface.lock; the flags need no lock.
struct Picture {
  std::vector<std::uint8_t> pixels;
  std::atomic<bool> wanted{false};  // the presenter is waiting for a picture
  std::atomic<bool> ready{false};   // a picture came since the presenter last took one
  std::atomic<long long> handedOver{0};  // pictures copied, for benchmarks and tests
  std::atomic<long long> shown{0};       // pictures presented in the window
  // The processor-time clock of the thread that draws, so the window can
  // tell a slow sweep from a drawing thread the system has not run.
  std::atomic<bool> haveDrawingClock{false};
  std::atomic<clockid_t> drawingClock{0};
};

inline Picture picture;
inline std::atomic<int> presentation{0};  // wingraph::Presentation
// Counts the palette's changes, so a presenter knows to take its colours again.
inline std::atomic<unsigned> paletteVersion{0};

// How the surface is shown: not at all (closed), in no window (headless), or
// by the platform thread in the graphics window.
enum class VideoMode { Closed, Headless, Window };
inline std::atomic<VideoMode> videoMode{VideoMode::Closed};
// In headless mode: whether the (imaginary) window counts as the foreground.
inline std::atomic<bool> headlessForeground{true};

// ---- primitives on the surface: the caller holds surface.lock ------------
// Coordinates are absolute and 64-bit, so viewport offsets added to any int
// coordinate cannot overflow; nothing is written outside `clip`, which the
// caller has intersected with the surface bounds.
void FillRect(const Rect& clip, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint8_t colour);
void DrawLine(const Rect& clip, std::int64_t x1, std::int64_t y1, std::int64_t x2,
              std::int64_t y2, std::uint8_t colour, std::uint16_t pattern, int thickness);
// A solid line one pixel wide that lies wholly inside the surface: the
// pixels DrawLine would write, without its clipping, and no rectangle marked
// (the caller marks one).
void DrawThinLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::uint8_t colour);
// Counter-clockwise on the screen from `from` to `to` degrees (0 right, 90 up);
// `to` 0 means 360. A full circle when the span is 360.
void DrawArc(const Rect& clip, std::int64_t cx, std::int64_t cy, int from, int to, int radius,
             std::uint8_t colour, int thickness);

}  // namespace wingraph::detail
