// Palette names as users type them, and the trace colours each palette
// draws in.
#include "scope/paleta.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scope/traxp.h"

namespace {

TEST(Paleta, NamesInSpanishAndEnglishInAnyCase) {
  const struct {
    const char* texto;
    bool vale;
    paleta::TPALETA paleta;
  } casos[] = {
      {"proyector", true, paleta::PROYECTOR}, {"PROYECTOR", true, paleta::PROYECTOR},
      {"projector", true, paleta::PROYECTOR}, {"Projector", true, paleta::PROYECTOR},
      {"beamer", true, paleta::PROYECTOR},    {"BeAmEr", true, paleta::PROYECTOR},
      {"propia", true, paleta::PROPIA},       {"Propia", true, paleta::PROPIA},
      {"own", true, paleta::PROPIA},          {"OWN", true, paleta::PROPIA},
      {"", false, paleta::PROPIA},            {"gris", false, paleta::PROPIA},
      {"proyectora", false, paleta::PROPIA},  {"own ", false, paleta::PROPIA},
      {"beam", false, paleta::PROPIA},        {"default", false, paleta::PROPIA},
  };
  for (const auto& c : casos) {
    paleta::TPALETA p = c.vale ? paleta::SIGUIENTE(c.paleta) : paleta::PROYECTOR;
    EXPECT_EQ(paleta::PORNOMBRE(c.texto, p), c.vale) << "\"" << c.texto << "\"";
    if (c.vale) {
      EXPECT_EQ(p, c.paleta) << c.texto;
    } else {
      EXPECT_EQ(p, paleta::PROYECTOR) << "a refused name changes nothing: " << c.texto;
    }
  }
  // The name the program shows reads back as its palette.
  for (int i = 0; i < paleta::NPALETAS; ++i) {
    const auto p = static_cast<paleta::TPALETA>(i);
    paleta::TPALETA leida = paleta::SIGUIENTE(p);
    ASSERT_TRUE(paleta::PORNOMBRE(paleta::NOMBRE(p), leida));
    EXPECT_EQ(leida, p);
  }
}

// The list the messages give holds every name that is taken (the ones above)
// and only names that are, the default palette's first.
TEST(Paleta, AcceptedNamesListIsTrue) {
  const std::string lista = paleta::NOMBRESACEPTADOS();
  std::istringstream partes(lista);
  std::string nombre;
  int n = 0;
  while (std::getline(partes, nombre, ',')) {
    if (!nombre.empty() && nombre[0] == ' ') nombre.erase(0, 1);
    paleta::TPALETA p;
    EXPECT_TRUE(paleta::PORNOMBRE(nombre, p)) << nombre;
    if (n++ == 0) {
      EXPECT_EQ(p, paleta::PORDEFECTO) << lista;
    }
  }
  EXPECT_EQ(n, 5) << lista;
  for (const char* esperado : {"proyector", "projector", "beamer", "propia", "own"})
    EXPECT_NE(lista.find(esperado), std::string::npos) << lista;
}

// Under either palette no colour number is drawn as a trace in the grid's
// colour, and the table TINTA reads follows the palette set.
TEST(Paleta, NoTraceIsDrawnInTheGridsColour) {
  for (const paleta::TPALETA p : {paleta::PROPIA, paleta::PROYECTOR}) {
    paleta::FIJAR(p);
    for (int c = 0; c < 16; ++c) {
      EXPECT_NE(paleta::TINTA(c), traxp::COLORAUXILIAR) << "palette " << p << " colour " << c;
      EXPECT_EQ(paleta::TINTA(c), paleta::TINTADE(p, c)) << "palette " << p << " colour " << c;
    }
    // Out of the palette's range, a number is left alone.
    EXPECT_EQ(paleta::TINTA(16), 16);
    EXPECT_EQ(paleta::TINTA(-1), -1);
  }
  // The program's own: only its blue, the grid's, changes, to light blue.
  paleta::FIJAR(paleta::PROPIA);
  EXPECT_EQ(paleta::TINTA(traxp::AZUL), traxp::AZULCLARO);
  for (const int c : {traxp::VERDE, traxp::ROJO, traxp::AMARILLO, traxp::BLANCO})
    EXPECT_EQ(paleta::TINTA(c), c);
  paleta::FIJAR(paleta::PORDEFECTO);
}

}  // namespace
