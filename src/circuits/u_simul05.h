// Circuit 05: single-phase full-bridge inverter with unipolar sine-triangle
// PWM (each leg compares its own reference, the second one inverted, with the
// same carrier; the output takes +EDC, 0 and -EDC), feeding an ideal
// sinusoidal load current.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul05 {

inline constexpr int32_t NCICLOS = 2;  // periods per sweep
inline constexpr int32_t PMIN = 3;
inline constexpr int32_t PMAX = 31;

inline double EDC = 200.0;    // DC supply, V
inline double IAC = 10.0;     // load current amplitude, A
inline double D_A = 0.0;      // load current lag, degrees (panel "F.P.:")
inline double M = 0.6;        // modulation index (carrier peaks +-1)
inline int32_t P = 9;         // pulse number: carrier periods per fundamental period
inline double PER_TRI = 0.0;  // carrier period PERIODO / P, set by INICIO and PESCA

inline double DISTORSION = 0.0;
inline double R1 = 0.0;  // mean square of the output's fundamental
inline double R3 = 0.0, R5 = 0.0, R7 = 0.0, R9 = 0.0, R11 = 0.0;

inline memorias::TMEMORIA* MEM1 = nullptr;  // DC-side current
inline memorias::TMEMORIA* MEM2 = nullptr;  // output voltage

// M * sin(2*pi*x/PERIODO) and its negative.
double REFERENCIA(double x);
double MENOSREFE(double x);

// The first leg is at its upper rail while the inverted reference lies below
// the carrier (A), the second while the reference does (B).
bool A(double x);
bool B(double x);

void RUN_SIMUL05();

}  // namespace u_simul05
