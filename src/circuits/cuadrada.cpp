/*
 * Builds the block list both square-wave inverters run at every sweep end, with the last harmonic
 * shown passed through to both spectrum plots.
 */
#include "circuits/cuadrada.h"

#include "circuits/esqueleto.h"

namespace cuadrada {

std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultimaarmonica) {
  namespace bloque = esqueleto::bloque;
  const int h = ultimaarmonica;
  // REINICIO stays last, so the sweep restarts only after the spectra, measures and clearings
  // before it.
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
