// The square-wave switching pattern of the single-phase square-wave
// inverters: in phase with cos(2*pi*t/PERIODO), built from a quarter-wave
// table by the wave's even and odd symmetries.
#pragma once

#include <cmath>
#include <vector>

#include "circuits/esqueleto.h"
#include "numeric/bits.h"

namespace cuadrada {

// True when x (a fraction of the period, 0..0.25) lies before the table's
// switching point; false otherwise, also for a NaN.
inline bool TABLACONMUTACION(double x, double tabla_d1) { return x < tabla_d1; }

// The pattern at time t: true for phases in [0, tabla_d1) and (1 - tabla_d1, 1).
// Inline: both legs ask at every step evaluation.
inline bool A(double t, double tabla_d1) {
  const double x = t / esqueleto::PERIODO;
  double r = bits::FRACCION(x);
  while (r < 0.0) r += 1.0;
  if (r > 0.5) r = 1.0 - r;  // even about phase 0
  if (r > 0.25) return !TABLACONMUTACION(0.5 - r, tabla_d1);  // odd about the quarter period
  return TABLACONMUTACION(r, tabla_d1);
}

// The sweep end both square-wave inverters share: the DC-side current's
// spectrum (memory 1, channel 2), the output's spectrum relative to its
// fundamental with the harmonic measures (memory 2, channel 3), fresh grids
// and live frames, and the restart of the sweep.
std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultimaarmonica);

}  // namespace cuadrada
