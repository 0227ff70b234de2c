#include "numeric/math01.h"

#include <cmath>
#include <utility>

namespace math01 {

namespace {
// No sign change between two values; a NaN counts as none either.
bool MismoSigno(double a, double b) {
  const double p = a * b;
  return p > 0.0 || std::isnan(p);
}
}  // namespace

bool T_PROBLEMAFX_CERO::DICOT(double x0, double x1, double xtol, uint16_t maxits,
                              double& root, double& fatroot, uint16_t& noofits) {
  if (x0 > x1) std::swap(x0, x1);
  double f0 = F(x0);
  uint16_t count = 0;
  double fx = F(x1);
  bool exito = false;
  if (!MismoSigno(f0, fx)) {
    for (;;) {
      ++count;
      const double x = (x0 + x1) * 0.5;
      fx = F(x);
      if (MismoSigno(f0, fx)) {
        x0 = x;
        f0 = fx;
      } else {
        x1 = x;
      }
      if (x1 - x0 <= xtol) {
        exito = true;
        break;
      }
      // >= rather than ==: a limit of 0 must not mean "forever".
      if (count >= maxits) break;
    }
  }
  root = (x0 + x1) * 0.5;
  fatroot = F(root);
  noofits = count;
  return exito;
}

void DICOT(TFDEX f, double x0, double x1, double xtol, uint16_t maxits, double& root,
           double& fatroot, uint16_t& noofits, bool& converged) {
  T_PROBLEMAFX_CERO_EXTERNA problema(f);
  converged = problema.DICOT(x0, x1, xtol, maxits, root, fatroot, noofits);
}

}  // namespace math01
