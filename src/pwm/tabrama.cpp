#include "pwm/tabrama.h"

#include "numeric/bits.h"

namespace tabrama {

TTABLARAMA::TTABLARAMA(int32_t XN) : matreal::TVECTR(XN) {}

bool TTABLARAMA::SALIDA(double D) {
  double d = bits::FRACCION(D);
  // Second half: the first half inverted. Second quarter: the first one
  // mirrored about 0.25. The mirror point itself is answered in the first
  // quarter, which gives the level on both sides of it.
  bool invertida = false;
  if (d >= 0.5) {
    d = d - 0.5;
    invertida = true;
  }
  if (d > 0.25 && d < 0.5) d = 0.5 - d;

  // First quarter: move the cursor one angle at a time until it brackets d.
  // Each loop ends: K1 falls to 0 at the latest, K2 rises to N + 1.
  for (;;) {
    if (K1 != 0 && PV[K1] > d) {
      K2 = K1;
      K1 = K1 - 1;
      SALIDA0 = !SALIDA0;
    } else if (K2 == N + 1 || PV[K2] > d) {
      return SALIDA0 != invertida;
    } else {
      K1 = K2;
      K2 = K2 + 1;
      SALIDA0 = !SALIDA0;
    }
  }
}

double TTABLARAMA::MINIMOTIEMPOENTRECONMUTACIONES() const {
  double minimo = PV[1];
  for (int32_t k = 2; k <= N; ++k) {
    const double intervalo = PV[k] - PV[k - 1];
    if (intervalo < minimo) minimo = intervalo;
  }
  const double espejo = 2.0 * (0.25 - PV[N]);
  if (espejo < minimo) minimo = espejo;
  return minimo;
}

}  // namespace tabrama
