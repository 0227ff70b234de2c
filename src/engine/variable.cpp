/*
 * Resets the circuit's time, step, size and vector globals to their program-start values; VERSIONM
 * is not touched.
 */
#include "engine/variable.h"

namespace variable {

void INITIALIZE() {
  TINICIAL = 0.0;
  TFINAL = 0.0;
  DTMAX0 = 0.0;
  PASODIVISOR = 10.0;
  TMAXTMIN = 1000.0;
  T = 0.0;
  T_SIGUIENTE = 0.0;
  DT = 1.0;
  DTMIN = 1.0;
  DTMAX = 1.0;
  NN = NINDEP = NX = N = NM = NDIODOS = NVE = NVECIRT1 = ND = 0;
  REDUNDANCIA = 0;
  CHEK = false;
  // Each equation and vector is assigned an empty braced value, discarding what the last circuit
  // left there.
  M = {};
  ARBV = {};
  DX = {};
  DX0 = {};
  X = {};
  X0 = {};
  INDX = {};
  V = {};
  RF = {};
}

}  // namespace variable
