#include "pwm/modulacion.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "numeric/bits.h"
#include "pwm/libdig01.h"

namespace modulacion {

namespace {

double ARGUMENTO(double x, double periodo) { return (2.0 * std::numbers::pi * x) / periodo; }

// The sines asked for last. A step evaluation retried from the same instant
// after a rejection, the switch-state iteration, and the after-step trace
// followed by the next checking pass all ask again for the sines of the same
// instants; three-phase circuits ask for three phases at a time. The key is
// the arguments' bit patterns, so a kept value is exactly what the sine
// would give again.
struct TSENOS {
  static constexpr int N = 4;
  std::uint64_t x[N] = {}, periodo[N] = {};
  double seno[N] = {};
  bool usado[N] = {};
  int siguiente = 0;

  double operator()(double X, double PERIODO) {
    const auto bx = bits::BITS(X);
    const auto bp = bits::BITS(PERIODO);
    for (int i = 0; i < N; ++i) {
      if (usado[i] && x[i] == bx && periodo[i] == bp) return seno[i];
    }
    const double s = std::sin(ARGUMENTO(X, PERIODO));
    const int i = siguiente;
    siguiente = (siguiente + 1) % N;
    x[i] = bx;
    periodo[i] = bp;
    seno[i] = s;
    usado[i] = true;
    return s;
  }
};

TSENOS SENO;

}  // namespace

double REFERENCIA(double x, double periodo, double m) { return SENO(x, periodo) * m; }

double MENOSREFE(double x, double periodo, double m) { return SENO(x, periodo) * (-m); }

double PORTADORA(double x, double per_tri) { return libdig01::TRIANGULAR(x / per_tri); }

bool DEBAJO(double referencia, double x, double per_tri) {
  return referencia < PORTADORA(x, per_tri);
}

bool DEBAJOSENO(double x, double periodo, double k, double per_tri) {
  const double portadora = PORTADORA(x, per_tri);
  // A finite argument has a sine within [-1, 1], so the product lies within
  // [-|k|, |k|]: a carrier above that range is above the reference and one at
  // or below its bottom is not. Anything not a number goes the long way.
  if (std::isfinite(ARGUMENTO(x, periodo))) {
    const double alcance = std::fabs(k);
    if (portadora > alcance) return true;
    if (portadora <= -alcance) return false;
  }
  return SENO(x, periodo) * k < portadora;
}

}  // namespace modulacion
