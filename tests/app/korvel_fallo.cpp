// The launcher with a circuit whose network is impossible behind "Sim01", so
// the window tests can watch the fatal error report of a real run.
#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/lib_basi.h"
#include "lanzador.h"

namespace {

// Two generators between the same two nodes: a loop of voltage generators.
void CIRT1() {
  lib_basi::VG(0, 0, 1, 10.0);
  lib_basi::VG(0, 0, 1, 20.0);
}
void CIRT2() {}
void FUNCSR(double) {}

void RUN_FALLIDO() {
  static const esqueleto::TCIRCUITO c = [] {
    esqueleto::TCIRCUITO d;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.NN = 1;
    return d;
  }();
  esqueleto::EJECUTAR(c);
}

}  // namespace

int main() {
  lanzador::TABLACIRCUITOS tabla = circuitos::CIRCUITOS;
  tabla[0].RUN = RUN_FALLIDO;
  return lanzador::PROGRAMA(tabla);
}
