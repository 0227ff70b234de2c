/*
 * Dense real matrices held as rows of 1-based vectors, with fill, copy, print, dot product, binary
 * store, product and characteristic polynomial. TMATR keeps row k as the TVECTR PM[k], so each
 * matrix routine loops over rows and delegates to the row's methods; MULT feeds PEV one column of
 * b at a time through COPYCOLVECT.
 */
#include "numeric/matreal.h"

#include <cstdio>

namespace matreal {

TVECTR::TVECTR(int32_t ne) : N(ne), PV(static_cast<size_t>(ne) + 1, 0.0) {}

void TVECTR::CEROS() {
  for (int32_t i = 1; i <= N; ++i) PV[i] = 0.0;
}

void TVECTR::UNOS() {
  for (int32_t i = 1; i <= N; ++i) PV[i] = 1.0;
}

void TVECTR::PRINT(const std::string& caption) const {
  std::printf("%s\n", caption.c_str());
  PRINT();
}

void TVECTR::PRINT() const {
  for (int32_t i = 1; i <= N; ++i) std::printf("%g ", PV[i]);
  std::printf("\n");
}

void TVECTR::IGUAL(const TVECTR& x) {
  for (int32_t i = 1; i <= N; ++i) PV[i] = x.PV[i];
}

double TVECTR::PEV(const TVECTR& y) const {
  double s = 0.0;
  for (int32_t i = 1; i <= N; ++i) s += PV[i] * y.PV[i];
  return s;
}

void TVECTR::STORE(std::ostream& s) const {
  s.write(reinterpret_cast<const char*>(&N), sizeof N);
  // PV[0] is never written, and &PV[1] relies on PV holding N + 1 contiguous entries.
  if (N > 0) s.write(reinterpret_cast<const char*>(&PV[1]), sizeof(double) * N);
}

TMATR::TMATR(int32_t filas, int32_t columnas) : NF(filas), NC(columnas) {
  PM.reserve(static_cast<size_t>(filas) + 1);
  // Row 0 is a zero-length placeholder, so that PM[k] is row k.
  PM.emplace_back(0);
  for (int32_t k = 1; k <= filas; ++k) PM.emplace_back(columnas);
}

void TMATR::CEROS() {
  for (int32_t k = 1; k <= NF; ++k) PM[k].CEROS();
}

void TMATR::UNOS() {
  for (int32_t k = 1; k <= NF; ++k) PM[k].UNOS();
}

void TMATR::PRINT() const {
  for (int32_t k = 1; k <= NF; ++k) PM[k].PRINT();
}

void TMATR::IGUAL(const TMATR& x) {
  for (int32_t k = 1; k <= NF; ++k) PM[k].IGUAL(x.PM[k]);
}

void TMATR::COPYCOLVECT(TVECTR& y, int32_t j) const {
  for (int32_t i = 1; i <= NF; ++i) y.PV[i] = PM[i].PV[j];
}

double TMATR::TRAZA() const {
  double s = 0.0;
  for (int32_t k = 1; k <= NC; ++k) s += PM[k].PV[k];
  return s;
}

void TMATR::MULT(const TMATR& a, const TMATR& b) {
  TMATR copia(a.NF, a.NC);
  copia.IGUAL(a);
  TVECTR columna(b.NF);
  for (int32_t j = 1; j <= b.NC; ++j) {
    b.COPYCOLVECT(columna, j);
    for (int32_t i = 1; i <= copia.NF; ++i) PM[i].PV[j] = copia.PM[i].PEV(columna);
  }
}

// w starts as this matrix; each round subtracts t on the diagonal, multiplies on the right by this
// matrix and takes trace / i as the next t, whose negative is the next coefficient. For
// [[1,2],[3,4]]: t = 5, so A[1] = -5; w - 5I = [[-4,2],[3,-1]] times the matrix gives 2I, trace 4,
// so t = 2 and A[0] = -2, giving z^2 - 5z - 2.
void TMATR::POLINOMIOCARACTERISTICO(compol::TPOLIR& p) const {
  const int32_t n = NF;
  TMATR w(n, n);
  w.IGUAL(*this);
  p.GR = n;
  double t = w.TRAZA();
  p.A[n] = 1.0;
  p.A[n - 1] = -t;
  for (int32_t i = 2; i <= n; ++i) {
    for (int32_t k = 1; k <= n; ++k) w.PM[k].PV[k] -= t;
    w.MULT(w, *this);
    t = w.TRAZA() / i;
    p.A[n - i] = -t;
  }
  p.A[n] = 1.0;
}

}  // namespace matreal
