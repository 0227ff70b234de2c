#include "engine/filusr.h"

namespace filusr {

void SINACCION() {}
void SINACCIONT(double) {}

void INITIALIZE() {
  CIRT1 = CIRT2 = INICIO = PESCA = FIN = SINACCION;
  FUNCSR = SINACCIONT;
}

}  // namespace filusr
