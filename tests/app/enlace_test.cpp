// Reading a link with a setting: what it names, and the reason it gives for
// what it cannot follow. (Whether a value is one the panel takes is the
// panel's own rule, shared with korvel-batch --set; the page test follows a
// link to the screen.)
#include <gtest/gtest.h>

#include <string>

#include "enlace.h"
#include "platform/textos.h"

namespace {

TEST(Enlace, ReadsTheCircuitKeysInEitherCasePaceAndPalette) {
  enlace::TENLACE e;
  std::string error;
  ASSERT_TRUE(enlace::ANALIZAR("c=07\nu=0.45\nM=5\nritmo=1/10\npaleta=proyector\n",
                               circuitos::CIRCUITOS, e, error))
      << error;
  EXPECT_EQ(e.CIRCUITO, 7);
  ASSERT_EQ(e.VALORES.size(), 2u);
  EXPECT_EQ(e.VALORES[0].LETRA, 'U');
  EXPECT_DOUBLE_EQ(e.VALORES[0].VALOR, 0.45);
  EXPECT_EQ(e.VALORES[1].LETRA, 'M');
  EXPECT_DOUBLE_EQ(e.VALORES[1].VALOR, 5.0);
  EXPECT_TRUE(e.CONRITMO);
  EXPECT_EQ(e.RITMO, ritmo::DECIMO);
  EXPECT_EQ(e.PALETA, "proyector");

  // The upper-case C is the panel's key C, not the circuit.
  ASSERT_TRUE(enlace::ANALIZAR("c=6\nC=30", circuitos::CIRCUITOS, e, error)) << error;
  EXPECT_EQ(e.CIRCUITO, 6);
  ASSERT_EQ(e.VALORES.size(), 1u);
  EXPECT_EQ(e.VALORES[0].LETRA, 'C');

  // A pace by its name in either language, whichever is in force.
  const std::pair<const char*, ritmo::TRITMO> ritmos[] = {
      {"m\xC3\xA1xima", ritmo::MAXIMO}, {"maxima", ritmo::MAXIMO}, {"max.", ritmo::MAXIMO},
      {"max", ritmo::MAXIMO},           {"1/100", ritmo::CENTESIMO}, {"10x", ritmo::DIEZVECES}};
  for (const char* idioma : {"es", "en"}) {
    ASSERT_TRUE(textos::FIJARIDIOMA(idioma));
    for (const auto& [nombre, esperado] : ritmos) {
      ASSERT_TRUE(enlace::ANALIZAR(std::string("ritmo=") + nombre, circuitos::CIRCUITOS, e, error))
          << idioma << " " << nombre << ": " << error;
      EXPECT_EQ(e.RITMO, esperado) << idioma << " " << nombre;
      EXPECT_EQ(e.CIRCUITO, 0);
    }
    for (const char* nombre : {"MAX", "max..", "ma", "m\xC3\xA1xima."}) {
      EXPECT_FALSE(enlace::ANALIZAR(std::string("ritmo=") + nombre, circuitos::CIRCUITOS, e, error))
          << idioma << " " << nombre;
    }
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
  // The palette's English names, in any case.
  for (const char* nombre : {"beamer", "Projector", "OWN"}) {
    ASSERT_TRUE(enlace::ANALIZAR(std::string("paleta=") + nombre, circuitos::CIRCUITOS, e, error)) << error;
    EXPECT_EQ(e.PALETA, nombre);
  }
}

TEST(Enlace, RefusesWhatItCannotFollowNamingWhatItTakes) {
  lanzador::TABLACIRCUITOS tabla = circuitos::CIRCUITOS;
  for (circuitos::TENTRADACIRCUITO& c : tabla) {
    if (c.NUMERO == 8) c.RUN = nullptr;  // a circuit not built yet
  }
  const struct {
    const char* enlace;
    const char* motivo;  // a part of the reason
  } casos[] = {
      {"c=03", "c=03 no es un circuito (son 01, 02 y 04 a 11)"},
      {"c=12", "no es un circuito"},
      {"c=x7", "no es un circuito"},
      {"c=08", "Sim08"},
      {"c=01\nritmo=2x", "ritmo=2x no es un ritmo (son m\xC3\xA1xima, 10x, 1x, 1/10, 1/100)"},
      {"paleta=gris", "paleta=gris no es una paleta (son proyector, projector, beamer, propia, own)"},
      {"c=01\nf=abc", "f=abc: el valor no es un n\xC3\xBAmero"},
      {"c=01\nf=0x10", "no es un n\xC3\xBAmero"},
      {"f=30", "necesitan el circuito (c=NN)"},
      {"c=01\nf=30\nF=40", "F aparece dos veces"},
      {"c=01\nvalor=3", "\"valor=3\" no es parte de un enlace"},
  };
  for (const auto& caso : casos) {
    enlace::TENLACE e;
    std::string error;
    EXPECT_FALSE(enlace::ANALIZAR(caso.enlace, tabla, e, error)) << caso.enlace;
    EXPECT_NE(error.find(caso.motivo), std::string::npos) << caso.enlace << ": " << error;
  }
}

// In English the reasons are English, the address's own words kept.
TEST(Enlace, RefusesInTheLanguageChosen) {
  ASSERT_TRUE(textos::FIJARIDIOMA("en"));
  const struct {
    const char* enlace;
    const char* motivo;
  } casos[] = {
      {"c=03", "c=03 is not a circuit (they are 01, 02 and 04 to 11)"},
      {"c=01\nritmo=2x", "ritmo=2x is not a pace (they are max., 10x, 1x, 1/10, 1/100)"},
      {"c=01\nf=abc", "f=abc: the value is not a number"},
      {"c=01\nvalor=3", "\"valor=3\" is not part of a link"},
  };
  for (const auto& caso : casos) {
    enlace::TENLACE e;
    std::string error;
    EXPECT_FALSE(enlace::ANALIZAR(caso.enlace, circuitos::CIRCUITOS, e, error)) << caso.enlace;
    EXPECT_EQ(error, caso.motivo) << caso.enlace;
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
}

}  // namespace
