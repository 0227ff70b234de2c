// Circuit 09: three-phase two-level bridge with sine-triangle PWM (three
// references and carriers a third of a period apart) feeding a resistive star
// whose third resistor is set on the panel.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul09 {

inline constexpr int32_t NCICLOS = 1;  // periods per sweep
inline constexpr double RMIN = 1.0;
inline constexpr double RMAX = 200.0;
inline constexpr int32_t PMIN = 3;
inline constexpr int32_t PMAX = 31;

inline double EDC = 200.0;    // DC supply, V
inline double R0 = 20.0;      // first two phases' resistors, ohms
inline double RVAR = 20.0;    // third phase's resistor, ohms (panel "R3:")
inline double M = 0.6;        // modulation index (carrier peaks +-1)
inline int32_t P = 9;         // pulse number: carrier periods per fundamental period
inline double PER_TRI = 0.0;  // carrier period PERIODO / P, set by INICIO and PESCA
inline int32_t ULTIMAARMONICAAGRAFICAR = 30;

inline double DISTORSION = 0.0;  // of the line voltage (display "Dst.V6-V7:")

inline memorias::TMEMORIA* MEM1 = nullptr;  // leg voltage V[6]
inline memorias::TMEMORIA* MEM2 = nullptr;  // line voltage V[6] - V[7]
inline memorias::TMEMORIA* MEM3 = nullptr;  // phase voltage V[6] - V[9]
// Star-point voltage V[9]: the red spectrum channel 2's title names.
inline memorias::TMEMORIA* MEM4 = nullptr;

// M * sin(2*pi*x/PERIODO).
double REFERENCIA(double x);

// The reference lies below the carrier at time x. Leg 1 gets A(T + 2/3 of a
// period), leg 2 A(T + 1/3), leg 3 A(T).
bool A(double x);

void RUN_SIMUL09();

}  // namespace u_simul09
