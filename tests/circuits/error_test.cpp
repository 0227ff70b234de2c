// A circuit whose network is impossible ends the run through the fatal error
// report: its four lines on standard output, a wait for Enter, exit code 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "circuits/esqueleto.h"
#include "platform/textos.h"
#include "corrida.h"
#include "engine/lib_basi.h"

namespace {

// Two generators between the same two nodes: a loop of voltage generators.
void CIRT1BUCLE() {
  lib_basi::VG(0, 0, 1, 10.0);
  lib_basi::VG(0, 0, 1, 20.0);
}
void CIRT2VACIO() {}
void FUNCSRVACIO(double) {}

const esqueleto::TCIRCUITO& FALLIDO() {
  static const esqueleto::TCIRCUITO c = [] {
    esqueleto::TCIRCUITO d;
    d.CIRT1 = CIRT1BUCLE;
    d.CIRT2 = CIRT2VACIO;
    d.FUNCSR = FUNCSRVACIO;
    d.NN = 1;
    return d;
  }();
  return c;
}

// The report in the language chosen: the engine's own reason too.
TEST(ErrorFatal, ReportGoesToStandardOutputAndTheProgramEndsWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* idioma;
    const char* informe;
  } casos[] = {
      {"es",
       "Horror! $#@$#%^&*&^%\n\nlib_basi.vg, bucle de generadores de voltaje\n"
       "... ENTER para finalizar\n"},
      {"en",
       "Horror! $#@$#%^&*&^%\n\nlib_basi.vg, loop of voltage sources\n"
       "... ENTER to finish\n"},
  };
  for (const auto& caso : casos) {
    const std::string archivo = ::testing::TempDir() + "korvel_error_fatal.txt";
    std::remove(archivo.c_str());
    EXPECT_EXIT(
        {
          if (std::freopen(archivo.c_str(), "w", stdout) == nullptr) std::_Exit(3);
          if (std::freopen("/dev/null", "r", stdin) == nullptr) std::_Exit(3);
          corrida::PREPARAR();
          if (!textos::FIJARIDIOMA(caso.idioma)) std::_Exit(4);
          esqueleto::EJECUTAR(FALLIDO());
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream f(archivo);
    std::stringstream texto;
    texto << f.rdbuf();
    std::remove(archivo.c_str());
    EXPECT_EQ(texto.str(), caso.informe) << caso.idioma;
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
}

}  // namespace
