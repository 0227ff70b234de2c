// Bisection root finder.
#pragma once

#include <cstdint>

namespace math01 {

using TFDEX = double (*)(double);

class T_PROBLEMAFX_CERO {
 public:
  virtual ~T_PROBLEMAFX_CERO() = default;
  virtual double F(double x) = 0;
  // Bisects [x0, x1] (ends in any order) until the bracket is at most xtol
  // wide (true) or maxits halvings were made (false). root is the middle of
  // the last bracket; with no sign change at the ends it is their middle.
  bool DICOT(double x0, double x1, double xtol, uint16_t maxits, double& root,
             double& fatroot, uint16_t& noofits);
};

class T_PROBLEMAFX_CERO_EXTERNA : public T_PROBLEMAFX_CERO {
 public:
  explicit T_PROBLEMAFX_CERO_EXTERNA(TFDEX fx) : FX(fx) {}
  double F(double x) override { return FX(x); }
  TFDEX FX;
};

void DICOT(TFDEX f, double x0, double x1, double xtol, uint16_t maxits, double& root,
           double& fatroot, uint16_t& noofits, bool& converged);


}  // namespace math01
