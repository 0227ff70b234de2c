#include "pwm/modulacion.h"

#include <cmath>
#include <numbers>

#include "pwm/libdig01.h"

namespace modulacion {

double REFERENCIA(double x, double periodo, double m) {
  return std::sin((2.0 * std::numbers::pi * x) / periodo) * m;
}

double MENOSREFE(double x, double periodo, double m) {
  return std::sin((2.0 * std::numbers::pi * x) / periodo) * (-m);
}

double PORTADORA(double x, double per_tri) { return libdig01::TRIANGULAR(x / per_tri); }

bool DEBAJO(double referencia, double x, double per_tri) {
  return referencia < PORTADORA(x, per_tri);
}

}  // namespace modulacion
