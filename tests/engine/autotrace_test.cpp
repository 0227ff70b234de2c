// Built against a copy of the engine with the trace switched on.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "banco.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul2.h"
#include "engine/variable.h"

namespace {

using namespace variable;

void Cirt1() {
  lib_basi::VG(0, 0, 1, 10.0);
  lib_basi::R(2, 3, 1.0);
  lib_basi::L(3, 0, 0.5);
  lib_basi::R(4, 0, 2.0);
}
// Switch 1 is wanted closed from the start, switch 2 from 0.29 s on (the
// engine changes it within its smallest step after that).
void Cirt2() {
  libep::LL2P(1, 2, 0, true);
  libep::LL2P(1, 4, 0, T >= 0.29);
}
void Inicio() {
  NN = 4;
  NINDEP = 0;
  TINICIAL = 0.0;
  TFINAL = 1.0;
  DTMAX0 = 0.05;
}

std::vector<std::string> Lineas(const char* ruta) {
  std::ifstream f(ruta);
  std::vector<std::string> lineas;
  for (std::string l; std::getline(f, l);) lineas.push_back(l);
  return lineas;
}

TEST(Autotrace, OneLinePerFormulationAndOneWhenSettled) {
  static_assert(simul2::AUTOTRACE);
  banco::DirectorioTemporal dir;
  banco::ReinicieMotor();
  simul2::ALINICIO();
  std::fputs("left from an earlier run\n", simul2::FLOG);
  filusr::GANCHOS.CIRT1 = Cirt1;
  filusr::GANCHOS.CIRT2 = Cirt2;
  filusr::GANCHOS.INICIO = Inicio;
  simul2::PASEO();
  simul2::CERRARFLOG();

  const std::vector<std::string> lineas = Lineas("korvel.log");
  const std::string real = "[ -][0-9]\\.[0-9]E[-+][0-9]{3}";
  const std::regex formato("t: " + real + " L:[01]{2}X: (" + real + "){1}V: (" + real +
                           "){4}[/*]");
  ASSERT_FALSE(lineas.empty());
  for (const std::string& l : lineas) EXPECT_TRUE(std::regex_match(l, formato)) << l;

  // At the start: the positions (0,0) formulated, then (1,0), then settled.
  ASSERT_GE(lineas.size(), 3u);
  EXPECT_EQ(lineas[0], "t:  0.0E+000 L:00X:  0.0E+000V:  0.0E+000 0.0E+000 0.0E+000 0.0E+000/");
  EXPECT_EQ(lineas[1].substr(0, 17), "t:  0.0E+000 L:10");
  EXPECT_EQ(lineas[1].back(), '/');
  EXPECT_EQ(lineas[2].substr(0, 17), "t:  0.0E+000 L:10");
  EXPECT_EQ(lineas[2].back(), '*');
  // At 0.29 s: the old positions again, the new ones, then settled.
  ASSERT_EQ(lineas.size(), 6u);
  EXPECT_EQ(lineas[3].substr(0, 17), "t:  2.9E-001 L:10");
  EXPECT_EQ(lineas[3].back(), '/');
  EXPECT_EQ(lineas[4].substr(15, 2), "11");
  EXPECT_EQ(lineas[4].back(), '/');
  EXPECT_EQ(lineas[5].back(), '*');
}

}  // namespace
