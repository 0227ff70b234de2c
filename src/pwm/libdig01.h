// Waveforms of time that the switching laws are built from: the PWM carrier
// and a periodic rectangular pulse. Pure arithmetic, evaluated several times
// per step evaluation, so no state and no allocation.
#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/bits.h"

namespace libdig01 {

// Triangle of period 1 and peaks +-1: 0 at D = 0, +1 at a quarter, 0 at a
// half, -1 at three quarters. Defined for D >= 0; a negative D gives 4 times
// its (negative) fractional part, which no caller passes. Inline: the
// switching laws fold the carrier for every phase at every evaluation.
inline double TRIANGULAR(double D) {
  const double f = bits::FRACCION(D);
  // Each symmetry folds the phase into the first quarter in one move. The
  // folded phase lies in [0, 0.25], where taking the fractional part again
  // would change nothing, so the quarter's slope applies to it directly.
  // A phase that is not a number falls through to the last fold.
  if (f <= 0.25) return 4.0 * f;
  if (f <= 0.5) return 4.0 * (0.5 - f);
  if (f <= 0.75) return -(4.0 * (f - 0.5));
  return -(4.0 * (1.0 - f));
}

// ASUP on every interval [T0 + k*PERIODO, T0 + k*PERIODO + TON), k >= 0, and
// AINF elsewhere (also before T0 and when the remainder is not a number).
// With AINF > ASUP it is an inverted pulse train. Inline: a programmed
// pattern sums several trains at every evaluation.
inline double PULSOC(double T, double T0, double TON, double PERIODO, double AINF, double ASUP) {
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
