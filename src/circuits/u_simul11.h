// Circuit 11: three-phase sine-triangle PWM bridge (as circuit 09) with an LC
// output filter: a series inductor per phase, each bridged by 1000 ohms, and
// star-connected capacitors and load resistors on one floating star point.
// The panel sets L, C and R; the network takes them at the next sweep end.
// "f filtro:" shows the filter's resonance frequency.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul11 {

inline constexpr int32_t NCICLOS = 1;  // periods per sweep
inline constexpr int32_t PMIN = 3, PMAX = 31;
inline constexpr double RMIN = 1.0, RMAX = 200.0;
inline constexpr int32_t NPUNTOSDELASMEMORIAS = 256;
inline constexpr double PERIODODEMUESTREODELASMEMORIAS = 0.02 / NPUNTOSDELASMEMORIAS;
inline constexpr double RPARALELO = 1000.0;  // across each series inductor, ohms

inline double EDC = 200.0;  // DC supply, V
// Filter and load as set on the panel, and as the network has them.
inline double L00 = 0.01, C00 = 1e-05, R00 = 20.0;
inline double L0 = 0.01, C0 = 1e-05, R0 = 20.0;
inline double M = 0.6;        // modulation index
inline int32_t P = 9;         // pulse number
inline double PER_TRI = 0.0;  // carrier period PERIODO / P
inline double FFILTRO = 0.0;  // resonance frequency, Hz
inline int32_t ULTIMAARMONICAAGRAFICAR = 30;

inline double DISTORSION = 0.0;  // of the filtered phase voltage V[9] - V[12]
inline double R1 = 0.0;          // mean square of its fundamental
inline double R3 = 0.0, R5 = 0.0, R7 = 0.0, R9 = 0.0, R11 = 0.0;

inline memorias::TMEMORIA* MEM1 = nullptr;  // leg voltage V[6] - V[12]
inline memorias::TMEMORIA* MEM2 = nullptr;  // filtered phase voltage V[9] - V[12]
inline memorias::TMEMORIA* MEM3 = nullptr;  // output current of the first leg

// 1 / (2*pi*sqrt(l*c)).
double FRECUENCIAFILTRO(double l, double c);

// m * sin(2*pi*x / PERIODO).
double REFERENCIA(double x);
// The reference lies below the carrier at time x (false when not a number).
bool A(double x);

void RUN_SIMUL11();

}  // namespace u_simul11
