// Circuit 08: three-phase two-level bridge in six-step operation (each leg
// half a period at each rail, the legs a third of a period apart) feeding a
// resistive star whose third resistor is set on the panel.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul08 {

inline constexpr int32_t NCICLOS = 2;  // periods per sweep
inline constexpr double RMIN = 1.0;
inline constexpr double RMAX = 200.0;

inline double EDC = 200.0;   // DC supply, V
inline double R0 = 20.0;     // first two phases' resistors, ohms
inline double RVAR = 20.0;   // third phase's resistor, ohms (panel "R3:")
inline double D_A = 0.0;     // phase of the time function no element reads
inline int32_t ULTIMAARMONICAAGRAFICAR = 10;

inline memorias::TMEMORIA* MEM1 = nullptr;  // leg voltage V[6]
inline memorias::TMEMORIA* MEM2 = nullptr;  // line voltage V[6] - V[7]
inline memorias::TMEMORIA* MEM3 = nullptr;  // phase voltage V[6] - V[9]
inline memorias::TMEMORIA* MEM4 = nullptr;  // star-point voltage V[9]

// Whether leg 1, 2 or 3 is at its upper rail at time t.
bool PIERNA(int pierna, double t);

void RUN_SIMUL08();

}  // namespace u_simul08
