// Circuit 06: single-phase full-bridge inverter with three notch angles per
// quarter period set on the panel, the pattern built as a sum of periodic
// pulses; ideal sinusoidal load current with adjustable phase.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul06 {

inline constexpr int32_t NCICLOS = 3;  // periods per sweep (0.06 s)

inline double EDC = 200.0;  // DC supply, V
inline double IAC = 10.0;   // load current amplitude, A
inline double D_A = 0.0;    // load current phase, degrees (panel "F.P.:")
// Switching angles in the first quarter period, degrees (panel "alfa1:" ..).
inline double A1 = 18.93;
inline double A2 = 36.78;
inline double A3 = 49.08;

inline double DISTORSION = 0.0;
inline double R1 = 0.0;  // mean square of the output's fundamental
inline double R3 = 0.0, R5 = 0.0, R7 = 0.0, R9 = 0.0, R11 = 0.0;

inline memorias::TMEMORIA* MEM1 = nullptr;  // DC-side current
inline memorias::TMEMORIA* MEM2 = nullptr;  // output voltage

// The pattern at the engine's present T: the sum of seven PULSOC terms, a
// square wave with a notch between each angle and its mirror image. Both
// switches test its sign: positive gives +EDC at the output.
double COMANDO();

void RUN_SIMUL06();

}  // namespace u_simul06
