#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>

namespace wingraph::detail {

namespace {

__extension__ typedef __int128 Wide;

std::int64_t FloorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<std::int64_t>(q);
}

std::int64_t CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

// Pen offsets across the line for a thickness: 1 -> 0..0, 2 -> 0..1, 3 -> -1..1.
void PenSpan(int thickness, int& lo, int& hi) {
  const int t = std::max(thickness, 1);
  lo = -((t - 1) / 2);
  hi = t / 2;
}

// The one-pixel solid line inside the surface, walked by pixel offset from
// I: NA + 1 pixels, each step PASOA along the major axis and PASOB across
// it whenever the minor offset k NB / NA, rounded half up, grows.
inline void SolidOffsets(std::uint8_t* pixeles, std::int64_t i, std::int64_t na, std::int64_t nb,
                         std::int64_t pasoA, std::int64_t pasoB, std::uint8_t colour) {
  if (nb == 0 && (pasoA == 1 || pasoA == -1)) {
    // A solid run along a row, as the frames' borders have: one fill.
    std::memset(pixeles + (pasoA > 0 ? i : i - na), colour, static_cast<std::size_t>(na + 1));
    return;
  }
  if (nb <= 1) {
    // At most one step across, as most segments of a trace are (within a
    // column, or on to the next one): a straight run up to step k = na / 2
    // rounded up, where the offset k / na first rounds to one, and another
    // from there.
    const std::int64_t corte = nb == 0 ? na + 1 : (na + 1) / 2;
    std::int64_t k = 0;
#pragma GCC unroll 4
    for (; k < corte; ++k, i += pasoA) pixeles[i] = colour;
    i += pasoB;
#pragma GCC unroll 4
    for (; k <= na; ++k, i += pasoA) pixeles[i] = colour;
    return;
  }
  const std::int64_t wrapR = na == 0 ? 2 : 2 * na;  // a single point: any divisor
  const std::int64_t stepR = 2 * nb;
  std::int64_t r = na;
  for (std::int64_t k = 0; k <= na; ++k) {
    pixeles[i] = colour;
    i += pasoA;
    r += stepR;
    if (r >= wrapR) {
      r -= wrapR;
      i += pasoB;
    }
  }
}

// Steps k = kFirst..kLast of a line along its major axis a (|da| >= |db|), with
// the minor offset q(k) = floor((2 k |db| + |da|) / (2 |da|)), i.e. k |db| / |da|
// rounded half up. `Swap` says that a is y.
template <bool Swap>
void Walk(Surface& s, const Rect& clip, std::int64_t a1, std::int64_t b1, std::int64_t da,
          std::int64_t db, std::uint8_t colour, std::uint16_t pattern, int thickness) {
  const int sa = da < 0 ? -1 : 1;
  const int sb = db < 0 ? -1 : 1;
  const std::int64_t na = da < 0 ? -da : da;
  const std::int64_t nb = db < 0 ? -db : db;
  int lo, hi;
  PenSpan(thickness, lo, hi);
  const std::int64_t aMin = Swap ? clip.y0 : clip.x0, aMax = Swap ? clip.y1 : clip.x1;
  const std::int64_t bMin = (Swap ? clip.x0 : clip.y0) - hi;
  const std::int64_t bMax = (Swap ? clip.x1 : clip.y1) - lo;

  const std::int64_t a2 = a1 + da, b2 = b1 + db;

  // The common case of a live trace: the whole segment, pen included, lies
  // inside the clip, so no step needs a bound or a pixel test, and the
  // coordinates are those of the surface, so 64 bits hold every sum.
  if (std::min(a1, a2) >= aMin && std::max(a1, a2) <= aMax && std::min(b1, b2) >= bMin &&
      std::max(b1, b2) <= bMax) {
    const std::int64_t wrapR = na == 0 ? 2 : 2 * na;  // a single point: any divisor
    const std::int64_t stepR = 2 * nb;
    std::int64_t r = na, a = a1, b = b1;
    const bool solid = pattern == 0xFFFF;
    if (lo == 0 && hi == 0) {
      // A one-pixel pen, as every live trace and every grid line draws: the
      // same pixels, walked by their offset in the surface.
      const std::int64_t w = s.width;
      const std::int64_t pasoA = Swap ? sa * w : sa, pasoB = Swap ? sb : sb * w;
      std::uint8_t* const pixeles = s.pixels.data();
      std::int64_t i = (Swap ? a1 : b1) * w + (Swap ? b1 : a1);
      if (solid) {
        SolidOffsets(pixeles, i, na, nb, pasoA, pasoB, colour);
      } else if (nb == 0) {
        // A dashed line along an axis, as the grids are: each set bit of the
        // pattern marks every 16th pixel from its own first one.
        for (int j = 0; j < 16 && j <= na; ++j) {
          if (((pattern >> (15 - j)) & 1) == 0) continue;
#pragma GCC unroll 4
          for (std::int64_t k = j; k <= na; k += 16) pixeles[i + k * pasoA] = colour;
        }
      } else {
        for (std::int64_t k = 0; k <= na; ++k) {
          if ((pattern >> (15 - (k & 15))) & 1) pixeles[i] = colour;
          i += pasoA;
          r += stepR;
          if (r >= wrapR) {
            r -= wrapR;
            i += pasoB;
          }
        }
      }
    } else {
      for (std::int64_t k = 0; k <= na; ++k) {
        if (solid || ((pattern >> (15 - (k & 15))) & 1)) {
          for (int j = lo; j <= hi; ++j) {
            const std::int64_t x = Swap ? b + j : a, y = Swap ? a : b + j;
            s.Row(static_cast<int>(y))[x] = colour;
          }
        }
        a += sa;
        r += stepR;
        if (r >= wrapR) {
          r -= wrapR;
          b += sb;
        }
      }
    }
    const int aLo = int(std::min(a1, a2)), aHi = int(std::max(a1, a2));
    const int bLo = int(std::min(b1, b2)) + lo, bHi = int(std::max(b1, b2)) + hi;
    s.MarkDirty(Swap ? Rect{bLo, aLo, bHi, aHi} : Rect{aLo, bLo, aHi, bHi});
    return;
  }

  const Wide twoA = na == 0 ? Wide(2) : Wide(2) * na;  // a single point: any divisor
  const Wide twoB = Wide(2) * nb;

  // Steps whose major coordinate lies inside the clip.
  std::int64_t kFirst = sa > 0 ? aMin - a1 : a1 - aMax;
  std::int64_t kLast = sa > 0 ? aMax - a1 : a1 - aMin;
  kFirst = std::max<std::int64_t>(kFirst, 0);
  kLast = std::min<std::int64_t>(kLast, na);
  if (kFirst > kLast) return;

  // Steps whose minor coordinate (with the pen) lies inside: q(k) is monotone.
  const std::int64_t qLo = sb > 0 ? bMin - b1 : b1 - bMax;  // wanted q range
  const std::int64_t qHi = sb > 0 ? bMax - b1 : b1 - bMin;
  if (nb == 0) {
    if (qLo > 0 || qHi < 0) return;
  } else {
    // q(k) >= qLo  <=>  2k|db| + |da| >= 2|da| qLo
    kFirst = std::max<std::int64_t>(kFirst, CeilDiv(twoA * qLo - na, twoB));
    // q(k) <= qHi  <=>  2k|db| + |da| < 2|da| (qHi + 1)
    kLast = std::min<std::int64_t>(kLast, CeilDiv(twoA * (Wide(qHi) + 1) - na, twoB) - 1);
    if (kFirst > kLast) return;
  }

  const Wide n0 = twoB * kFirst + na;
  std::int64_t q = FloorDiv(n0, twoA);
  std::int64_t r = static_cast<std::int64_t>(n0 - Wide(q) * twoA);
  const std::int64_t stepR = static_cast<std::int64_t>(twoB);
  const std::int64_t wrapR = static_cast<std::int64_t>(twoA);
  const bool solid = pattern == 0xFFFF;
  std::int64_t a = a1 + sa * kFirst;
  for (std::int64_t k = kFirst; k <= kLast; ++k) {
    if (solid || ((pattern >> (15 - (k & 15))) & 1)) {
      const std::int64_t b = b1 + sb * q;
      for (int j = lo; j <= hi; ++j) {
        const std::int64_t bj = b + j;
        const std::int64_t x = Swap ? bj : a, y = Swap ? a : bj;
        if (x < clip.x0 || x > clip.x1 || y < clip.y0 || y > clip.y1) continue;
        s.Row(static_cast<int>(y))[x] = colour;
      }
    }
    a += sa;
    r += stepR;
    if (r >= wrapR) {
      r -= wrapR;
      ++q;
    }
  }
  // The pixels written lie in the line's box widened by the pen, within clip.
  const std::int64_t aEnd = a1 + sa * kLast, aBeg = a1 + sa * kFirst;
  const std::int64_t bBeg = b1 + sb * FloorDiv(twoB * kFirst + na, twoA);
  const std::int64_t bEnd = b1 + sb * FloorDiv(twoB * kLast + na, twoA);
  std::int64_t aLo = std::min(aBeg, aEnd), aHi = std::max(aBeg, aEnd);
  std::int64_t bLo = std::min(bBeg, bEnd) + lo, bHi = std::max(bBeg, bEnd) + hi;
  Rect box = Swap ? Rect{int(std::clamp<std::int64_t>(bLo, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(aLo, clip.y0, clip.y1)),
                         int(std::clamp<std::int64_t>(bHi, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(aHi, clip.y0, clip.y1))}
                  : Rect{int(std::clamp<std::int64_t>(aLo, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(bLo, clip.y0, clip.y1)),
                         int(std::clamp<std::int64_t>(aHi, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(bHi, clip.y0, clip.y1))};
  s.MarkDirty(box);
}

}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
              std::min(a.y1, b.y1)};
}

// The lock of a mutex on one word: a holder that finds 2 on giving it back
// wakes a sleeper, and a thread that had to wait always leaves 2 behind, as
// it cannot know whether others still sleep.
void SurfaceMutex::LockSlow(int c) {
  if (c != 2) c = state_.exchange(2, std::memory_order_acquire);
  while (c != 0) {
#ifdef __EMSCRIPTEN__
    // The page's build has one thread: nobody else can hold the lock.
    std::abort();
#else
    state_.wait(2, std::memory_order_relaxed);
#endif
    c = state_.exchange(2, std::memory_order_acquire);
  }
}

void SurfaceMutex::UnlockSlow() {
  state_.store(0, std::memory_order_release);
#ifndef __EMSCRIPTEN__
  state_.notify_one();
#endif
}

void Surface::Reset(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  dirty = Bounds();
  ++generation;
}

Rect Surface::TakeDirty() {
  const Rect r = Intersect(dirty, Bounds());
  dirty = kNothing;
  return r;
}

void FillRect(const Rect& clip, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1, std::uint8_t colour) {
  const Rect r{int(std::clamp<std::int64_t>(x0, clip.x0, clip.x1 + 1)),
               int(std::clamp<std::int64_t>(y0, clip.y0, clip.y1 + 1)),
               int(std::clamp<std::int64_t>(x1, clip.x0 - 1, clip.x1)),
               int(std::clamp<std::int64_t>(y1, clip.y0 - 1, clip.y1))};
  if (r.Empty() || clip.Empty()) return;
  for (int y = r.y0; y <= r.y1; ++y) std::fill_n(surface.Row(y) + r.x0, r.x1 - r.x0 + 1, colour);
  surface.MarkDirty(r);
}

void DrawLine(const Rect& clip, std::int64_t x1, std::int64_t y1, std::int64_t x2,
              std::int64_t y2, std::uint8_t colour, std::uint16_t pattern, int thickness) {
  if (clip.Empty()) return;
  const std::int64_t dx = x2 - x1, dy = y2 - y1;
  if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy))
    Walk<false>(surface, clip, x1, y1, dx, dy, colour, pattern, thickness);
  else
    Walk<true>(surface, clip, y1, x1, dy, dx, colour, pattern, thickness);
}

void DrawThinLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::uint8_t colour) {
  // The walk of DrawLine's inside case: along the major axis, the minor
  // offset rounded half up.
  const std::int64_t w = surface.width;
  const std::int64_t dx = x2 - x1, dy = y2 - y1;
  const std::int64_t nx = dx < 0 ? -dx : dx, ny = dy < 0 ? -dy : dy;
  const std::int64_t px = dx < 0 ? -1 : 1, py = dy < 0 ? -w : w;
  const bool porX = nx >= ny;
  const std::int64_t na = porX ? nx : ny, nb = porX ? ny : nx;
  const std::int64_t pasoA = porX ? px : py, pasoB = porX ? py : px;
  SolidOffsets(surface.pixels.data(), y1 * w + x1, na, nb, pasoA, pasoB, colour);
}

void DrawArc(const Rect& clip, std::int64_t cx, std::int64_t cy, int from, int to, int radius,
             std::uint8_t colour, int thickness) {
  if (clip.Empty() || radius < 0) return;
  const int start = ((from % 360) + 360) % 360;
  const int end = to == 0 ? 360 : to;
  int span = ((end - from) % 360 + 360) % 360;
  if (span == 0 && end != from) span = 360;
  const bool full = span >= 360;

  auto plot = [&](std::int64_t x, std::int64_t y) {
    if (x < clip.x0 || x > clip.x1 || y < clip.y0 || y > clip.y1) return;
    surface.Row(static_cast<int>(y))[x] = colour;
  };
  auto inArc = [&](std::int64_t dx, std::int64_t dy) {
    if (full) return true;
    if (dx == 0 && dy == 0) return true;
    double a = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / M_PI;
    double rel = std::fmod(a - start + 720.0, 360.0);
    // Pixel centres near the end angles count in, within half a degree.
    return rel <= span + 0.5 || rel >= 359.5;
  };
  int lo, hi;
  PenSpan(thickness, lo, hi);
  for (int rr = radius + lo; rr <= radius + hi; ++rr) {
    if (rr < 0) continue;
    if (rr == 0) {
      plot(cx, cy);
      continue;
    }
    // Midpoint circle over one octant, mirrored eight ways.
    int x = rr, y = 0, err = 1 - rr;
    while (x >= y) {
      const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
      for (const auto& p : pts)
        if (inArc(p[0], p[1])) plot(cx + p[0], cy + p[1]);
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }
  const std::int64_t reach = static_cast<std::int64_t>(radius) + hi;
  surface.MarkDirty(Rect{int(std::clamp<std::int64_t>(cx - reach, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(cy - reach, clip.y0, clip.y1)),
                         int(std::clamp<std::int64_t>(cx + reach, clip.x0, clip.x1)),
                         int(std::clamp<std::int64_t>(cy + reach, clip.y0, clip.y1))});
}

}  // namespace wingraph::detail
