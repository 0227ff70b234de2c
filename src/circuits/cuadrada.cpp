#include "circuits/cuadrada.h"

#include <cmath>

#include "circuits/esqueleto.h"

namespace cuadrada {

bool TABLACONMUTACION(double x, double tabla_d1) { return x < tabla_d1; }

bool A(double t, double tabla_d1) {
  const double x = t / esqueleto::PERIODO;
  double r = x - std::trunc(x);
  while (r < 0.0) r += 1.0;
  if (r > 0.5) r = 1.0 - r;  // even about phase 0
  if (r > 0.25) return !TABLACONMUTACION(0.5 - r, tabla_d1);  // odd about the quarter period
  return TABLACONMUTACION(r, tabla_d1);
}

std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultimaarmonica) {
  namespace bloque = esqueleto::bloque;
  const int h = ultimaarmonica;
  return {
      bloque::FFT(1),
      bloque::LIMPIAESPECTRO(2),
      bloque::ESPECTROUN(2, 1, h),
      bloque::FFT(2),
      bloque::MEDIDAS(2),
      bloque::LIMPIAESPECTRO(3),
      bloque::ESPECTROUNU1(3, 2, h),
      bloque::REJILLAS(),
      bloque::LIMPIAVIVO(0, true),
      bloque::LIMPIAVIVO(1, true),
      bloque::LIMPIAVIVO(4, true),
      bloque::REINICIO(),
  };
}

}  // namespace cuadrada
