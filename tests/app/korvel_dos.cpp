// Two circuits one after the other in one process, as the launcher runs them
// when the user leaves one and picks another: circuit A gets keys typed on
// its panel and is left with S, then circuit B runs for N sweeps and its
// screen is saved as it stands when the last one is complete. Without A it
// is B's first run in a fresh process. Headless (KORVEL_VIDEO=headless).
//
//   korvel-dos OUT.png N B [A KEYS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"

namespace {

std::string TECLAS;     // still to type on circuit A, one per step after its first sweep
int BARRIDOS = 0;       // sweeps complete in the present run
int OBJETIVO = 0;       // circuit B's sweeps
std::string SALIDA;     // circuit B's screen
bool GUARDADA = false;

void TECLEARA() {
  if (BARRIDOS == 0 || TECLAS.empty()) return;
  headless::InjectChar(TECLAS.front());
  TECLAS.erase(0, 1);
}
void CONTARA() { ++BARRIDOS; }
constexpr filusr::TOBSERVADOR CORRERA{.ANTESDEPESCA = TECLEARA, .BARRIDOCOMPLETO = CONTARA};

void CONTARB() {
  if (++BARRIDOS < OBJETIVO) return;
  GUARDADA = wingraph::SaveScreenshot(SALIDA);
  esqueleto::DETENER = true;
}
constexpr filusr::TOBSERVADOR CORRERB{.BARRIDOCOMPLETO = CONTARB};

void SINESPERA() {}

bool CORRER(int numero, const filusr::TOBSERVADOR& observador) {
  const circuitos::TENTRADACIRCUITO* c = circuitos::BUSCAR(numero);
  if (c == nullptr || c->RUN == nullptr) return false;
  BARRIDOS = 0;
  esqueleto::DETENER = false;
  filusr::OBSERVAR(observador);
  c->RUN();
  filusr::DEJARDEOBSERVAR(observador);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: korvel-dos OUT.png N B [A KEYS]\n");
    return 2;
  }
  SALIDA = argv[1];
  OBJETIVO = std::atoi(argv[2]);
  circuitos::INICIARMODULOS();
  paleta::DESDEENTORNO();
  textos::FIJARIDIOMA(textos::IDIOMADELENTORNO());
  esqueleto::VOLVER = true;
  horrores::ESPERARENTER = SINESPERA;
  if (argc == 6) {
    // The slowest pace too: a pace belongs to its run, the palette (a
    // preference chosen on the launcher as well) to the program.
    TECLAS = std::string(argv[5]) + "-----S";
    if (!CORRER(std::atoi(argv[4]), CORRERA) || !TECLAS.empty()) {
      std::fprintf(stderr, "korvel-dos: circuit %s did not take its keys\n", argv[4]);
      return 1;
    }
  }
  if (!CORRER(std::atoi(argv[3]), CORRERB) || !GUARDADA) {
    std::fprintf(stderr, "korvel-dos: no screen of circuit %s\n", argv[3]);
    return 1;
  }
  return 0;
}
