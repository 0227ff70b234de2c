// Row and column operations of the elimination and the scalar products of
// the step evaluation. Every range is inclusive; an empty range does nothing.
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace cprocs {

using cytipos::TMATSISTEMA;
using cytipos::TVECTFILA;

// Row among pf1..pf2 with the largest |A[row][pcol]|; the first of equals wins.
uint16_t POINTMAXCOL(const TMATSISTEMA& A, uint16_t pf1, uint16_t pf2, uint16_t pcol);
// f1[j] += fac*f2[j], j = col1..col2.
void SUMFILAFAC(TVECTFILA& f1, const TVECTFILA& f2, uint16_t col1, uint16_t col2, double fac);
// Swaps f1[j] and f2[j], j = col1..col2.
void INTERCAFILA(TVECTFILA& f1, TVECTFILA& f2, uint16_t col1, uint16_t col2);
// Swaps A[k][col1] and A[k][col2], k = f1..f2.
void INTERCACOL(TMATSISTEMA& A, uint16_t col1, uint16_t col2, int32_t f1, int32_t f2);
// f[j] /= divisor, j = col1..col2.
void DIVFILA(TVECTFILA& f, int32_t col1, int32_t col2, double divisor);
// One forward-elimination step below pivot piv, over columns piv+1..pc1.
void ELIMINACION1(TMATSISTEMA& A, int32_t piv, int32_t pf1, int32_t pc1);

// res += v1[v1e1+j]*v2[v2e1+j], j = 0..ne-1, accumulated in that order.
// v1 and v2 point at element 0 of arrays indexed from 1. Inline: the step
// evaluation calls these twice per row of every step.
inline void PROESC(double& res, const double* v1, int32_t v1e1, const double* v2, int32_t v2e1,
                   int32_t ne) {
  double s = res;
  for (int32_t j = 0; j < ne; ++j) s += v1[v1e1 + j] * v2[v2e1 + j];
  res = s;
}
// As PROESC with v2[indx[v2e1+j]].
inline void PROESCINDEX(double& res, const double* v1, int32_t v1e1, const double* v2,
                        int32_t v2e1, int32_t ne, const uint16_t* indx) {
  double s = res;
  for (int32_t j = 0; j < ne; ++j) s += v1[v1e1 + j] * v2[indx[v2e1 + j]];
  res = s;
}

}  // namespace cprocs
