/*
 * Row and column operations on the fixed-size system matrix, from which FormaEc's elimination is
 * built: pivot search, row and column swaps, row scaling and row combinations. Those that change
 * the matrix work in place over the inclusive ranges they are given.
 */
#include "engine/cprocs.h"

#include <cmath>
#include <utility>

#include "numeric/xmatdefs.h"

namespace cprocs {

uint16_t POINTMAXCOL(const TMATSISTEMA& A, uint16_t pf1, uint16_t pf2, uint16_t pcol) {
  uint16_t mejor = pf1;
  double max = std::fabs(A[pf1][pcol]);
  for (int32_t f = pf1 + 1; f <= pf2; ++f) {
    const double a = std::fabs(A[f][pcol]);
    if (a > max) {
      max = a;
      mejor = static_cast<uint16_t>(f);
    }
  }
  return mejor;
}

void SUMFILAFAC(TVECTFILA& f1, const TVECTFILA& f2, uint16_t col1, uint16_t col2, double fac) {
  for (int32_t j = col1; j <= col2; ++j) f1[j] = f1[j] + fac * f2[j];
}

void INTERCAFILA(TVECTFILA& f1, TVECTFILA& f2, uint16_t col1, uint16_t col2) {
  for (int32_t j = col1; j <= col2; ++j) std::swap(f1[j], f2[j]);
}

void INTERCACOL(TMATSISTEMA& A, uint16_t col1, uint16_t col2, int32_t f1, int32_t f2) {
  for (int32_t k = f1; k <= f2; ++k) std::swap(A[k][col1], A[k][col2]);
}

void DIVFILA(TVECTFILA& f, int32_t col1, int32_t col2, double divisor) {
  for (int32_t j = col1; j <= col2; ++j) f[j] = f[j] / divisor;
}

void ELIMINACION1(TMATSISTEMA& A, int32_t piv, int32_t pf1, int32_t pc1) {
  const double p = A[piv][piv];
  for (int32_t i = piv + 1; i <= pf1; ++i) {
    // Rows whose pivot-column entry ESCERO takes as zero are skipped, and columns up to piv are
    // never touched, so entries below the pivot keep their values instead of becoming zero.
    if (!xmatdefs::ESCERO(A[i][piv])) {
      SUMFILAFAC(A[i], A[piv], static_cast<uint16_t>(piv + 1), static_cast<uint16_t>(pc1),
                 -A[i][piv] / p);
    }
  }
}

}  // namespace cprocs
