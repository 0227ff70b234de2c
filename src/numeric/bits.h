// The bit pattern of a double, and a small cache of a function of two
// doubles keyed on those patterns: two arguments share a key only when they
// are the same number to the last bit (0.0 and -0.0, or two NaNs of different
// payload, stay apart), so a kept value is exactly what a new call would give.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace bits {

inline std::uint64_t BITS(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// x minus std::trunc(x), to the bit (a NaN or an infinity gives NaN): below
// 2^52 in magnitude the integer part goes through a 64-bit integer, which is
// shorter than the general truncation without SSE4.1, and exact there. That
// integer part of -0.0 is +0.0, so the difference would keep the minus sign
// that x - trunc(x) never has: adding +0.0 drops it and changes nothing else.
inline double FRACCION(double x) {
  if (x < 4503599627370496.0 && x > -4503599627370496.0) {
    return (x - static_cast<double>(static_cast<std::int64_t>(x))) + 0.0;
  }
  return x - std::trunc(x);
}

// The values of f for the last N argument pairs asked, the oldest replaced
// first. A step evaluation retried from the same instant after a rejection,
// the switch-state iteration and the after-step hook ask the time functions
// and switching laws again for the instants they were just asked for.
template <int N>
struct TRECIENTES {
  std::uint64_t A[N] = {}, B[N] = {};
  double VALOR[N] = {};
  bool USADO[N] = {};
  int SIGUIENTE = 0;

  template <class FUNCION>
  double operator()(double a, double b, FUNCION f) {
    const std::uint64_t ba = BITS(a);
    const std::uint64_t bb = BITS(b);
    for (int i = 0; i < N; ++i) {
      if (USADO[i] && A[i] == ba && B[i] == bb) return VALOR[i];
    }
    const double v = f(a, b);
    GUARDAR(a, b, v);
    return v;
  }

  // Keeps v as f(a, b) without looking first, for a caller that has just
  // computed it in the same way.
  void GUARDAR(double a, double b, double v) {
    const int i = SIGUIENTE;
    SIGUIENTE = (SIGUIENTE + 1) % N;
    A[i] = BITS(a);
    B[i] = BITS(b);
    VALOR[i] = v;
    USADO[i] = true;
  }
};

}  // namespace bits
