// Circuit 10: half-bridge sine-triangle PWM inverter feeding a tuned
// band-pass filter (a series capacitor and inductor resonant at 50 Hz, then a
// parallel capacitor and inductor resonant at 50 Hz across the load
// resistor). The panel sets the two branches' reactances at 50 Hz; "nCr:"
// shows the harmonic order of the filter's upper resonance.
#pragma once

#include <cstdint>

#include "signal/memorias.h"

namespace u_simul10 {

inline constexpr int32_t NCICLOS = 1;  // periods per sweep
inline constexpr double F = 50.0;      // the filter's tuning frequency, Hz
inline constexpr double RMIN = 1.0, RMAX = 100.0;
inline constexpr int32_t PMIN = 3, PMAX = 21;
inline constexpr int32_t ULTIMAARMONICAAGRAFICAR = 30;

// Channel 0's grid is 50 units per division while its label reads
// "10A/DIV - 100V/DIV": the output current is drawn times 5 and the output
// voltage times 0.5, so the label is true.
inline constexpr double ESCALACORRIENTE0 = 5.0;
inline constexpr double ESCALATENSION0 = 0.5;

inline double EDC = 200.0;  // DC supply, V
inline double X = 1.0;      // series branch reactance at 50 Hz, ohms (panel "X:")
inline double Y = 1.0;      // parallel branch susceptance at 50 Hz, S (panel "Y:")
inline double R0 = 10.0;    // load resistance, ohms (panel "R:")
inline double M = 0.6;      // modulation index
inline int32_t P = 9;       // pulse number
inline double PER_TRI = 0.0;  // carrier period PERIODO / P

// Derived filter values (farads, henries) and the upper resonance's order.
inline double C1 = 0.0, L1 = 0.0, C2 = 0.0, L2 = 0.0;
inline double NCR = 0.0;

inline double DISTORSION = 0.0;  // of the load voltage

inline memorias::TMEMORIA* MEM1 = nullptr;  // leg output voltage V[4]
inline memorias::TMEMORIA* MEM2 = nullptr;  // load voltage V[7]

// C1, L1, C2, L2 and NCR from X and Y.
void VALORESDERIVADOS();

// m * sin(2*pi*x / PERIODO).
double REFERENCIA(double x);
// The reference lies below the carrier at time x (false when not a number);
// the leg is on the lower rail then.
bool B(double x);

void RUN_SIMUL10();

}  // namespace u_simul10
