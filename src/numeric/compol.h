// Real polynomials: the transforms and Jury's test used by the stable-step
// selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compol {

class TPOLIR {
 public:
  // Room for maxgr + 1 coefficients, all 0.0; degree 0.
  explicit TPOLIR(int32_t maxgr);
  virtual ~TPOLIR() = default;

  // p(z) becomes p(z/b); b = 0 leaves the leading coefficient as a constant.
  // Zero coefficients at the low end are then removed (zeros at z = 0).
  void HOMOTECIA(double b);
  // p(z) becomes p(z + b).
  void CAMBIOVAR(double b);
  // Number of zeros outside the unit circle, or -1 when the test is singular.
  // Destroys the coefficients.
  int32_t JURY();

  std::vector<double> A;  // A[i] multiplies z^i
  int32_t GR = 0;         // present degree
};


}  // namespace compol
