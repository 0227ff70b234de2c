// Options of korvel-batch as the runner reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuits/circuitos.h"
#include "lote.h"

namespace {

TEST(OpcionesLote, EveryOptionTogether) {
  lote::OPCIONES o;
  std::string error;
  ASSERT_TRUE(lote::ANALIZAR({"Sim02", "--sweeps", "5", "--keys", "2:FFF,4:m,2:x", "--csv", "a.csv",
                              "--png", "b.png", "--no-draw"},
                             o, error))
      << error;
  EXPECT_EQ(o.CIRCUITO, 2);
  EXPECT_EQ(o.BARRIDOS, 5);
  ASSERT_EQ(o.TECLAS.size(), 6u);
  EXPECT_EQ(o.TECLAS[1], "");
  EXPECT_EQ(o.TECLAS[2], "FFFx");  // a sweep named twice gets both, in order
  EXPECT_EQ(o.TECLAS[4], "m");
  EXPECT_EQ(o.CSV, "a.csv");
  EXPECT_EQ(o.PNG, "b.png");
  EXPECT_TRUE(o.SINDIBUJO);
}

TEST(OpcionesLote, DefaultsAndCircuitSpellings) {
  for (const char* nombre : {"1", "01", "Sim01", "sim1"}) {
    lote::OPCIONES o;
    std::string error;
    ASSERT_TRUE(lote::ANALIZAR({nombre}, o, error)) << nombre << ": " << error;
    EXPECT_EQ(o.CIRCUITO, 1);
    EXPECT_EQ(o.BARRIDOS, 3);
    EXPECT_FALSE(o.SINDIBUJO);
    EXPECT_TRUE(o.PNG.empty());
    EXPECT_TRUE(o.CSV.empty());
  }
}

TEST(OpcionesLote, MalformedOptionsAreRejectedWithAReason) {
  struct {
    std::vector<std::string> argumentos;
    std::string motivo;
  } casos[] = {
      {{}, "no circuit"},
      {{"3"}, "unknown circuit"},
      {{"12"}, "unknown circuit"},
      {{"abc"}, "unknown circuit"},
      {{"1", "2"}, "more than one circuit"},
      {{"1", "--sweeps"}, "needs a value"},
      {{"1", "--sweeps", "0"}, "at least 1"},
      {{"1", "--sweeps", "-3"}, "at least 1"},
      {{"1", "--sweeps", "2x"}, "at least 1"},
      {{"1", "--keys", "F"}, "malformed"},
      {{"1", "--keys", "0:F"}, "malformed"},
      {{"1", "--keys", "2:"}, "malformed"},
      {{"1", "--keys", "2:F,"}, "malformed"},
      {{"1", "--keys", ""}, "needs a script"},
      {{"1", "--keys", "4:F"}, "sweep 4 of only 3"},
      {{"1", "--png"}, "needs a value"},
      {{"1", "--fast"}, "unknown option"},
  };
  for (const auto& c : casos) {
    lote::OPCIONES o;
    std::string error;
    std::string todo;
    for (const std::string& a : c.argumentos) todo += a + " ";
    EXPECT_FALSE(lote::ANALIZAR(c.argumentos, o, error)) << todo;
    EXPECT_NE(error.find(c.motivo), std::string::npos) << todo << "-> " << error;
  }
  // Whichever circuits the registry still lacks.
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN != nullptr) continue;
    lote::OPCIONES o;
    std::string error;
    EXPECT_FALSE(lote::ANALIZAR({std::to_string(c.NUMERO)}, o, error)) << c.NUMERO;
    EXPECT_NE(error.find("not built yet"), std::string::npos) << c.NUMERO << "-> " << error;
  }
}

}  // namespace
