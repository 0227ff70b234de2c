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

// REFERENCIA worked out without looking among the sines asked for last: the
// same value, for a reference's trace drawn with a window, which asks only at
// instants that nothing else has asked for.
double REFERENCIATRAZO(double x, double periodo, double m);

// The carrier m-independent: TRIANGULAR(x / per_tri), peaks +-1. Inline:
// the carrier's trace asks for it after every step.
inline double PORTADORA(double x, double per_tri) { return libdig01::TRIANGULAR(x / per_tri); }

// True while the reference lies below the carrier at time x; false when
// either is not a number.
bool DEBAJO(double referencia, double x, double per_tri);

// A time during which m * sin(2*pi*t / periodo) (REFERENCIA, or MENOSREFE
// with -m), `valor` at t = x, surely rises by less than `subir` and falls by
// less than `bajar`. 0 when that cannot be said.
double VENTANA(double valor, double subir, double bajar, double x, double periodo, double m);

// DEBAJO(sin(2*pi*x / periodo) * k, x, per_tri), with k = m for REFERENCIA
// and k = -m for MENOSREFE: the same answer, but the sine is only worked out
// when the carrier lies within the reference's reach of +-|k|.
bool DEBAJOSENO(double x, double periodo, double k, double per_tri);

// DEBAJOSENO for -k and for k at once: the two legs of a unipolar bridge ask
// at the same instant, and one carrier, one argument and one anchor (or one
// sine) serve both answers.
struct TPAR {
  bool MENOS;  // DEBAJOSENO(x, periodo, -k, per_tri)
  bool MAS;    // DEBAJOSENO(x, periodo, k, per_tri)
};
TPAR DEBAJOPAR(double x, double periodo, double k, double per_tri);

}  // namespace modulacion
