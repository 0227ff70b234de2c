/*
 * Real polynomial with coefficients A[0..GR], lowest degree first; HOMOTECIA rescales the
 * variable, CAMBIOVAR shifts it, and JURY reduces it, each overwriting A.
 */
#include "numeric/compol.h"

#include <utility>

namespace compol {

TPOLIR::TPOLIR(int32_t maxgr) : A(static_cast<size_t>(maxgr) + 1, 0.0) {}

void TPOLIR::HOMOTECIA(double b) {
  if (b != 0.0) {
    double f = 1.0;
    for (int32_t i = 1; i <= GR; ++i) {
      f = f / b;
      // A[i] ends divided by b^i, giving p(z/b).
      A[i] = A[i] * f;
    }
  } else {
    // With b = 0, only the leading coefficient remains, as a constant.
    A[0] = A[GR];
    GR = 0;
  }
  // Exact zeros at the low end are roots at z = 0: divide them out.
  int32_t k = 0;
  while (k < GR && A[k] == 0.0) ++k;
  if (k > 0) {
    GR -= k;
    for (int32_t j = 0; j <= GR; ++j) A[j] = A[j + k];
  }
}

void TPOLIR::CAMBIOVAR(double b) {
  for (int32_t i = 0; i <= GR - 1; ++i) {
    // Repeated synthetic division gives p(z + b); for p = z it sets A[0] = b.
    for (int32_t j = GR - 1; j >= i; --j) A[j] = A[j] + b * A[j + 1];
  }
}

int32_t TPOLIR::JURY() {
  const int32_t n = GR;
  if (A[n] < 0.0) {
    for (int32_t i = 0; i <= n; ++i) A[i] = -A[i];
  }
  for (int32_t m = n; m >= 1; --m) {
    if (A[m] == 0.0) return -1;
    const double alfa = A[0] / A[m];
    // Each step forms a_{m-k} - alfa·a_k, whose top term cancels. The reversal moves the new
    // leading coefficient to A[m-1] and leaves A[m] as this step's.
    A[0] = A[m] - alfa * A[0];
    if (m != 1) {
      for (int32_t j = 1; j <= m / 2; ++j) {
        const double t = A[m - j];
        A[m - j] = A[j] - alfa * t;
        if (m - j != j) A[j] = t - alfa * A[j];
      }
      for (int32_t lo = 0, hi = m - 1; lo < hi; ++lo, --hi) std::swap(A[lo], A[hi]);
    }
  }
  int32_t negativos = 0;
  for (int32_t i = 0; i <= n; ++i) {
    // Any zero leading coefficient gives -1; otherwise the result is the count of negative ones.
    if (A[i] == 0.0) return -1;
    if (A[i] < 0.0) ++negativos;
  }
  return negativos;
}

}  // namespace compol
