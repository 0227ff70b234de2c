// Leaving a circuit and starting another in the same process, as the
// launcher does: the second run starts from the program's start state, so its
// screen is the screen of a fresh process's first run, whatever the first
// circuit's panel was changed to.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "proceso.h"

namespace {

std::string LEER(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct TPAR {
  const char* PRIMERO;  // circuit left with S after its keys
  const char* TECLAS;
  const char* SEGUNDO;  // circuit whose screen is compared
};

// The same circuit twice (its panel's variables must come back), a circuit
// after one with states (the engine's and the oscillograph's must too), the
// circuit with solved switching tables, and the two filter circuits.
constexpr TPAR PARES[] = {
    {"4", "MMMppFFF", "4"},
    {"10", "XXYYRRRmp", "4"},
    {"7", "uuUmmqFF", "7"},
    {"10", "XXYYRRR", "11"},
    {"11", "RRRmmP", "10"},
};

TEST(VolverAlLanzador, SecondRunDrawsWhatAFreshProcessDraws) {
  const proceso::TDIRECTORIO dir("volver");
  const std::vector<std::string> entorno = {"KORVEL_VIDEO=headless", "KORVEL_SCREEN=1024x768"};
  for (const TPAR& p : PARES) {
    SCOPED_TRACE(std::string(p.PRIMERO) + " then " + p.SEGUNDO);
    const std::string fresca = dir.RUTA + "/fresca.png";
    const std::string segunda = dir.RUTA + "/segunda.png";
    const proceso::TRESULTADO a =
        proceso::CORRER({KORVEL_DOS_BIN, fresca, "3", p.SEGUNDO}, "", 300.0, entorno);
    ASSERT_EQ(a.CODIGO, 0) << a.ERRORES;
    const proceso::TRESULTADO b = proceso::CORRER(
        {KORVEL_DOS_BIN, segunda, "3", p.SEGUNDO, p.PRIMERO, p.TECLAS}, "", 300.0, entorno);
    ASSERT_EQ(b.CODIGO, 0) << b.ERRORES;
    const std::string x = LEER(fresca);
    ASSERT_GT(x.size(), 1000u);
    EXPECT_TRUE(x == LEER(segunda)) << "the second run's screen differs from a fresh run's";
  }
}

}  // namespace
