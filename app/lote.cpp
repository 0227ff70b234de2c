#include "lote.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "circuits/circuitos.h"
#include "ejecucion.h"
#include "engine/horrores.h"
#include "perfil.h"
#include "platform/descriptors.h"
#include "platform/textos.h"
#include "scope/paleta.h"
#include "variacion.h"

namespace lote {

namespace {

// Modules initialised once per process; a --vary run forks its points from
// a process in this state, so each starts as fresh as a new program.
void PREPARAR() {
  setenv("KORVEL_VIDEO", "headless", 1);
  circuitos::INICIARMODULOS();
}

// Writes `texto` whole to standard output; when it cannot, says so on
// standard error in one line (`que` names what was lost) and gives false.
bool PUBLICAR(const std::string& texto, const char* que) {
  // A closed descriptor 1 fails only at the flush, with a bare EBADF.
  if (descriptors::StdoutClosed()) {
    std::cerr << "korvel-batch: standard output is closed; the " << que << " cannot be written\n";
    return false;
  }
  std::string motivo;
  if (!descriptors::WriteStdout(texto, motivo)) {
    std::cerr << "korvel-batch: cannot write the " << que << " to standard output: " << motivo << "\n";
    return false;
  }
  return true;
}

}  // namespace

int EJECUTAR(const argumentos::OPCIONES& opciones, std::ostream& salida, std::string& error) {
  // The language first: the warnings about the environment are in it.
  textos::FIJARIDIOMA(opciones.IDIOMA);
  PREPARAR();
  paleta::DESDEENTORNO();
  if (paleta::TPALETA p; paleta::PORNOMBRE(opciones.PALETA, p)) paleta::FIJAR(p);
  if (opciones.VARIAR.LETRA != 0) return variacion::EJECUTAR(opciones, salida, error);

  if (opciones.PERFIL && !perfil::EMPEZAR(error)) return 1;
  const ejecucion::TRESULTADO r = ejecucion::CORRER(opciones, opciones.FIJAR, nullptr);
  const perfil::TPERFIL medido = opciones.PERFIL ? perfil::PARAR() : perfil::TPERFIL{};
  if (!r.ERRORUSO.empty()) {
    error = r.ERRORUSO;
    return 2;
  }
  ejecucion::INFORMAR(salida, opciones.CIRCUITO, r);
  if (opciones.PERFIL) perfil::INFORMAR(salida, medido);
  return r.FALLOARCHIVO ? 1 : 0;
}

int PRINCIPAL(int argc, char** argv) {
  // Standard output carries the report; a fatal report goes with the other messages.
  horrores::INFORMEENERRORES = true;
  argumentos::OPCIONES opciones;
  std::string error;
  if (!argumentos::ANALIZAR(std::vector<std::string>(argv + 1, argv + argc), opciones, error)) {
    std::cerr << "korvel-batch: " << error << "\n" << argumentos::USO();
    return 2;
  }
  // Reports and screenshots are material to share: the locale of the machine
  // that makes them does not change them, only --lang or KORVEL_LANG do.
  if (!opciones.IDIOMADADO) opciones.IDIOMA = textos::IDIOMADELENTORNO(false);
  if (!opciones.AVISOIDIOMA.empty()) std::cerr << "korvel-batch: " << opciones.AVISOIDIOMA << "\n";
  if (opciones.AYUDA) return PUBLICAR(argumentos::USO(), "usage") ? 0 : 1;
  // A closed standard output would be taken over by the first file the run
  // opens (the trace log), and the report would go there.
  if (descriptors::StdoutClosed()) {
    std::cerr << "korvel-batch: standard output is closed; the report cannot be written\n";
    return 1;
  }
  descriptors::OpenClosedOnDevNull();
  std::ostringstream informe;
  const int codigo = EJECUTAR(opciones, informe, error);
  if (codigo == 2) {
    std::cerr << "korvel-batch: " << error << "\n" << argumentos::USO();
    return 2;
  }
  if (!error.empty()) std::cerr << "korvel-batch: " << error << "\n";
  return PUBLICAR(informe.str(), "report") ? codigo : 1;
}

}  // namespace lote
