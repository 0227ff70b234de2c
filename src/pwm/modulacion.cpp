#include "pwm/modulacion.h"

#include <cmath>
#include <numbers>

#include "numeric/bits.h"
#include "pwm/libdig01.h"

namespace modulacion {

namespace {

double ARGUMENTO(double x, double periodo) { return (2.0 * std::numbers::pi * x) / periodo; }

// The sines asked for last: three-phase circuits ask for three phases at a
// time, and every instant is asked for again by retried steps, the
// switch-state iteration and the after-step trace.
bits::TRECIENTES<4> recientes;

double SENO(double x, double periodo) {
  return recientes(x, periodo, [](double x2, double p2) { return std::sin(ARGUMENTO(x2, p2)); });
}

// The evaluations of a step each ask for a new instant, so the switching
// law looks only at the sine it computed last (a two-leg bridge compares
// both legs at one instant) before computing one, and leaves it among the
// recent ones for the after-step trace of the reference, which asks for the
// same instant.

}  // namespace

double REFERENCIA(double x, double periodo, double m) { return SENO(x, periodo) * m; }

double MENOSREFE(double x, double periodo, double m) { return SENO(x, periodo) * (-m); }

double PORTADORA(double x, double per_tri) { return libdig01::TRIANGULAR(x / per_tri); }

bool DEBAJO(double referencia, double x, double per_tri) {
  return referencia < PORTADORA(x, per_tri);
}

bool DEBAJOSENO(double x, double periodo, double k, double per_tri) {
  const double portadora = PORTADORA(x, per_tri);
  const double argumento = ARGUMENTO(x, periodo);
  // A finite argument has a sine within [-1, 1], so the product lies within
  // [-|k|, |k|]: a carrier above that range is above the reference and one at
  // or below its bottom is not. Anything not a number goes the long way.
  if (std::isfinite(argumento)) {
    const double alcance = std::fabs(k);
    if (portadora > alcance) return true;
    if (portadora <= -alcance) return false;
  }
  double seno;
  if (!recientes.ULTIMO(x, periodo, seno)) {
    seno = std::sin(argumento);
    recientes.GUARDAR(x, periodo, seno);
  }
  return seno * k < portadora;
}

}  // namespace modulacion
