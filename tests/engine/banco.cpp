/*
 * Prepares the engine for tests. ReinicieMotor restores the start values, Estampe installs a
 * network's hooks and runs the sizing and stamping passes, and Formule adds the elimination. The
 * fatal-report helpers and DirectorioTemporal set up the output, the input and the working
 * directory.
 */
#include "banco.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/FormaEc.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/variable.h"

namespace banco {

namespace {
// InicioRed is a hook that takes no arguments, so it reads the network's counts from this copy,
// which Estampe must fill before calling INICIO.
Red actual{0, 0, nullptr};
void InicioRed() {
  variable::NN = actual.nn;
  variable::NINDEP = actual.nindep;
}
}  // namespace

void ReinicieMotor() {
  variable::INITIALIZE();
  filusr::INITIALIZE();
  horrores::CloseGraphicsHook = nullptr;
}

void Estampe(const Red& red) {
  actual = red;
  filusr::GANCHOS.CIRT1 = red.cirt1;
  // A missing CIRT2 becomes SINACCION, so the hook is never null.
  filusr::GANCHOS.CIRT2 = red.cirt2 != nullptr ? red.cirt2 : filusr::SINACCION;
  filusr::GANCHOS.INICIO = InicioRed;
  // INICIO must run before DIMENCIONE, which sizes from NN and NINDEP.
  filusr::GANCHOS.INICIO();
  FormaEc::DIMENCIONE();
  FormaEc::COMPILE();
}

void Formule(const Red& red) {
  Estampe(red);
  FormaEc::ESCALER(variable::M);
}

std::string PatronInforme(const std::string& mensajeUtf8) {
  auto literal = [](const std::string& s) {
    std::string r;
    for (char c : s) {
      if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) r += '\\';
      r += c;
    }
    return r;
  };
  // Anchored at both ends, so the output must be exactly the banner, a blank line, the message and
  // the prompt.
  return "^" + literal("Horror! $#@$#%^&*&^%") + "\n\n" + literal(mensajeUtf8) + "\n" +
         literal("... ENTER para finalizar") + "\n$";
}

void SalidaAErrores() {
  // Flushing first sends anything already buffered to the original standard output, not to
  // standard error.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  const int nulo = open("/dev/null", O_RDONLY);
  if (nulo >= 0) {
    dup2(nulo, STDIN_FILENO);
    close(nulo);
  }
}

DirectorioTemporal::DirectorioTemporal() {
  anterior_ = std::filesystem::current_path().string();
  std::string plantilla = (std::filesystem::temp_directory_path() / "korvel-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place; when it fails, the test is marked as failed.
  if (mkdtemp(plantilla.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  ruta_ = plantilla;
  std::filesystem::current_path(ruta_);
}

DirectorioTemporal::~DirectorioTemporal() {
  std::filesystem::current_path(anterior_);
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(ruta_, ec);
}

}  // namespace banco
