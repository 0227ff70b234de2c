#include "pwm/libdig01.h"

#include <cmath>
#include <cstdint>

namespace libdig01 {

double PULSOC(double T, double T0, double TON, double PERIODO, double AINF, double ASUP) {
  if (T < T0) return AINF;
  const double q = (T - T0) / PERIODO;
  // A quotient outside the 64-bit range (or NaN) has no integer part to take;
  // the remainder is then not a number and the outer level holds.
  if (!(std::fabs(q) < 9.2e18)) return AINF;
  const auto k = static_cast<int64_t>(q);
  const double r = (T - T0) - static_cast<double>(k) * PERIODO;
  return r < TON ? ASUP : AINF;
}

}  // namespace libdig01
