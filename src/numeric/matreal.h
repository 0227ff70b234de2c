// Dense real vectors and matrices indexed from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "numeric/compol.h"

namespace matreal {

class TVECTR {
 public:
  // n elements, all 0.0 (PV has n + 1 entries; PV[0] is not an element).
  explicit TVECTR(int32_t ne);
  virtual ~TVECTR() = default;

  virtual void CEROS();
  virtual void UNOS();
  virtual void PRINT(const std::string& caption) const;
  virtual void PRINT() const;

  double E(int32_t k) const { return PV[k]; }
  void PON_E(int32_t k, double x) { PV[k] = x; }
  void IGUAL(const TVECTR& x);
  // 0.0 plus PV[i]*y.PV[i], i = 1..N, in order.
  double PEV(const TVECTR& y) const;
  // N as a 4-byte integer, then PV[1..N] as 8-byte doubles, machine byte order.
  void STORE(std::ostream& s) const;

  int32_t N;
  std::vector<double> PV;
};

class TMATR {
 public:
  TMATR(int32_t filas, int32_t columnas);
  virtual ~TMATR() = default;

  virtual double E(int32_t k, int32_t j) const { return PM[k].PV[j]; }
  virtual void PON_E(int32_t k, int32_t j, double x) { PM[k].PV[j] = x; }
  virtual void ACUM_E(int32_t k, int32_t j, double x) { PM[k].PV[j] += x; }
  virtual void CEROS();
  virtual void UNOS();
  virtual void PRINT() const;

  void IGUAL(const TMATR& x);
  void COPYCOLVECT(TVECTR& y, int32_t j) const;
  double TRAZA() const;
  // this := a*b; a is copied first, so this may be a itself.
  void MULT(const TMATR& a, const TMATR& b);
  // p receives det(zI - this) (Faddeev-LeVerrier); p needs room for NF + 1.
  void POLINOMIOCARACTERISTICO(compol::TPOLIR& p) const;

  std::vector<TVECTR> PM;  // rows PM[1..NF]
  int32_t NF;
  int32_t NC;
};


}  // namespace matreal
