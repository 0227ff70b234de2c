// Sine-triangle modulation, shared by every carrier-based inverter: the sine
// reference of modulation index m, its inverted form, and the comparison of a
// reference with the triangular carrier of period per_tri.
#pragma once

#include "pwm/libdig01.h"

namespace modulacion {

// m * sin(2*pi*x / periodo), computed as the sine of (2*pi*x)/periodo.
double REFERENCIA(double x, double periodo, double m);

// The same sine times -m: the second leg's reference in unipolar modulation.
double MENOSREFE(double x, double periodo, double m);

// The carrier m-independent: TRIANGULAR(x / per_tri), peaks +-1. Inline:
// the carrier's trace asks for it after every step.
inline double PORTADORA(double x, double per_tri) { return libdig01::TRIANGULAR(x / per_tri); }

// True while the reference lies below the carrier at time x; false when
// either is not a number.
bool DEBAJO(double referencia, double x, double per_tri);

// Whether the reference lies below the carrier at time x (DEBAJO of
// sin(2*pi*x / periodo) times -k and times k), for the two legs of a
// unipolar bridge, which ask at the same instant, or for one leg (MAS) with
// k = m. One carrier, one argument and one anchor (or one sine) serve both
// answers; each is DEBAJO's own, false when anything is not a number.
struct TPAR {
  bool MENOS;  // DEBAJO(sin(2*pi*x / periodo) * -k, x, per_tri)
  bool MAS;    // DEBAJO(sin(2*pi*x / periodo) * k, x, per_tri)
};
TPAR DEBAJOSENO(double x, double periodo, double k, double per_tri);

}  // namespace modulacion
