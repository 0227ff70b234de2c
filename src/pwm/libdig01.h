// Waveforms of time that the switching laws are built from: the PWM carrier
// and a periodic rectangular pulse. Pure arithmetic, evaluated several times
// per step evaluation, so no state and no allocation.
#pragma once

namespace libdig01 {

// Triangle of period 1 and peaks +-1: 0 at D = 0, +1 at a quarter, 0 at a
// half, -1 at three quarters. Defined for D >= 0; a negative D gives 4 times
// its (negative) fractional part, which no caller passes.
double TRIANGULAR(double D);

// ASUP on every interval [T0 + k*PERIODO, T0 + k*PERIODO + TON), k >= 0, and
// AINF elsewhere (also before T0 and when the remainder is not a number).
// With AINF > ASUP it is an inverted pulse train.
double PULSOC(double T, double T0, double TON, double PERIODO, double AINF, double ASUP);

}  // namespace libdig01
