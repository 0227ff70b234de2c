// Circuit 02: single-phase full-bridge inverter with square-wave switching,
// the second leg delayed by half a period, feeding an ideal sinusoidal load
// current whose phase is set on the panel.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul02 {

inline constexpr int32_t NCICLOS = 3;  // periods per sweep

inline double EDC = 200.0;          // DC supply, V
inline double IAC = 10.0;           // load current amplitude, A
inline double D_A = 0.0;            // load current phase, degrees (panel "F.P.:")
inline double TABLA_D1 = 0.25;      // switching point of the pattern, periods
inline double RETARDORAMAB = 0.5;   // delay of the second leg, periods
inline int32_t ULTIMAARMONICAAGRAFICAR = 10;

inline double DISTORSION = 0.0;
inline double R1 = 0.0;  // mean square of the output's fundamental
inline double R3 = 0.0, R5 = 0.0, R7 = 0.0, R9 = 0.0, R11 = 0.0;

inline memorias::TMEMORIA* MEM1 = nullptr;  // DC-side current
inline memorias::TMEMORIA* MEM2 = nullptr;  // output voltage

// The first leg's switching pattern at time t.
bool A(double t);

void RUN_SIMUL02();

}  // namespace u_simul02
