// The square-wave switching pattern of the single-phase square-wave
// inverters: in phase with cos(2*pi*t/PERIODO), built from a quarter-wave
// table by the wave's even and odd symmetries.
#pragma once

namespace cuadrada {

// True when x (a fraction of the period, 0..0.25) lies before the table's
// switching point; false otherwise, also for a NaN.
bool TABLACONMUTACION(double x, double tabla_d1);

// The pattern at time t: true for phases in [0, tabla_d1) and (1 - tabla_d1, 1).
bool A(double t, double tabla_d1);

}  // namespace cuadrada
