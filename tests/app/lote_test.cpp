// Options of korvel-batch as the runner reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../entorno.h"
#include "circuits/circuitos.h"
#include "alcanzables.h"
#include "archivos.h"
#include "argumentos.h"
#include "grafico.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "scope/traxp.h"

namespace {

using pruebas::TENTORNO;

TEST(OpcionesLote, EveryOptionTogether) {
  argumentos::OPCIONES o;
  std::string error;
  ASSERT_TRUE(argumentos::ANALIZAR({"Sim02", "--sweeps", "5", "--keys", "2:FFF,4:m,2:x", "--csv", "a.csv",
                              "--png", "b.png", "--paleta", "Proyector", "--profile", "--method", "exact"},
                             o, error))
      << error;
  EXPECT_EQ(o.CIRCUITO, 2);
  EXPECT_EQ(o.BARRIDOS, 5);
  ASSERT_EQ(o.TECLAS.size(), 2u);  // only the sweeps that have keys
  EXPECT_EQ(o.TECLAS.at(2), "FFFx");  // a sweep named twice gets both, in order
  EXPECT_EQ(o.TECLAS.at(4), "m");
  EXPECT_EQ(o.CSV, "a.csv");
  EXPECT_EQ(o.PNG, "b.png");
  EXPECT_EQ(o.PALETA, "Proyector");
  EXPECT_FALSE(o.SINDIBUJO);
  EXPECT_TRUE(o.PERFIL);
  EXPECT_TRUE(o.EXACTO);
}

TEST(OpcionesLote, DefaultsAndCircuitSpellings) {
  for (const char* nombre : {"1", "01", "Sim01", "sim1"}) {
    argumentos::OPCIONES o;
    std::string error;
    ASSERT_TRUE(argumentos::ANALIZAR({nombre}, o, error)) << nombre << ": " << error;
    EXPECT_EQ(o.CIRCUITO, 1);
    EXPECT_EQ(o.BARRIDOS, 3);
    EXPECT_FALSE(o.SINDIBUJO);
    EXPECT_TRUE(o.PNG.empty());
    EXPECT_TRUE(o.CSV.empty());
    EXPECT_FALSE(o.PERFIL);
    EXPECT_FALSE(o.EXACTO);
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
      {{"1", "--lang"}, "needs a value"},
      {{"1", "--keys", "F"}, "malformed"},
      {{"1", "--keys", "0:F"}, "malformed"},
      {{"1", "--keys", "2:"}, "malformed"},
      {{"1", "--keys", "2:F,"}, "malformed"},
      {{"1", "--keys", ""}, "needs a script"},
      {{"1", "--keys", "4:F"}, "sweep 4 of only 3"},
      {{"1", "--png"}, "needs a value"},
      {{"1", "--fast"}, "unknown option"},
      {{"1", "--png", ""}, "--png needs a file name"},
      {{"1", "--csv", ""}, "--csv needs a file name"},
      {{"1", "--png", "a.png", "--no-draw"}, "--png cannot go with --no-draw"},
      {{"1", "--paleta"}, "needs a value"},
      {{"1", "--paleta", "gris"}, "--paleta takes proyector, projector, beamer, propia, own, not 'gris'"},
      {{"1", "--set"}, "needs a value"},
      {{"1", "--set", "f"}, "--set needs KEY=VALUE"},
      {{"1", "--set", "=3"}, "--set needs KEY=VALUE"},
      {{"1", "--set", "fx=3"}, "--set needs KEY=VALUE"},
      {{"1", "--set", "f=abc"}, "must be a number"},
      {{"1", "--set", "f=nan"}, "must be a number"},
      {{"1", "--set", "f=1", "--set", "F=2"}, "names the key F twice"},
      {{"1", "--vary", "f=0:10"}, "three numbers"},
      {{"1", "--vary", "f=0:x:1"}, "three numbers"},
      {{"1", "--vary", "f=10:0:1"}, "TO not below FROM"},
      {{"1", "--vary", "f=0:1:0"}, "STEP must be above 0"},
      {{"1", "--vary", "f=0:1e9:1"}, "more than 10000 values"},
      {{"1", "--vary", "f=0:2:1", "--vary", "f=0:3:1"}, "only one --vary"},
      {{"1", "--set", "f=1", "--vary", "F=0:2:1"}, "both --set and --vary"},
      {{"1", "--vary", "f=0:2:1", "--keys", "201:F"}, "sweep 201 of at most 200"},
      {{"1", "--vary", "f=0:2:1", "--sweeps", "2", "--keys", "3:F"}, "sweep 3 of only 2"},
      {{"1", "--profile", "--vary", "f=0:2:1"}, "--profile cannot go with --vary"},
      {{"1", "--method"}, "needs a value"},
      {{"1", "--method", "Exact"}, "--method takes euler or exact, not 'Exact'"},
  };
  for (const auto& c : casos) {
    argumentos::OPCIONES o;
    std::string error;
    std::string todo;
    for (const std::string& a : c.argumentos) todo += a + " ";
    EXPECT_FALSE(argumentos::ANALIZAR(c.argumentos, o, error)) << todo;
    EXPECT_NE(error.find(c.motivo), std::string::npos) << todo << "-> " << error;
  }
  // Whichever circuits the registry still lacks.
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN != nullptr) continue;
    argumentos::OPCIONES o;
    std::string error;
    EXPECT_FALSE(argumentos::ANALIZAR({std::to_string(c.NUMERO)}, o, error)) << c.NUMERO;
    EXPECT_NE(error.find("not built yet"), std::string::npos) << c.NUMERO << "-> " << error;
  }
}

TEST(OpcionesLote, SetAndVary) {
  argumentos::OPCIONES o;
  std::string error;
  ASSERT_TRUE(argumentos::ANALIZAR({"1", "--set", "f=30", "--set", "X=2.5", "--vary", "m=0.3:0.95:0.1"},
                             o, error))
      << error;
  ASSERT_EQ(o.FIJAR.size(), 2u);
  EXPECT_EQ(o.FIJAR[0].LETRA, 'F');  // keys are kept as the panel shows them
  EXPECT_EQ(o.FIJAR[0].VALOR, 30.0);
  EXPECT_EQ(o.FIJAR[1].LETRA, 'X');
  EXPECT_EQ(o.FIJAR[1].VALOR, 2.5);
  EXPECT_EQ(o.VARIAR.LETRA, 'M');
  EXPECT_FALSE(o.BARRIDOSDADOS);  // a --vary then settles by itself
  ASSERT_EQ(o.VARIAR.VALORES.size(), 7u);  // 0.3 .. 0.9; 0.95 is not on the step
  EXPECT_NEAR(o.VARIAR.VALORES.back(), 0.9, 1e-12);

  ASSERT_TRUE(argumentos::ANALIZAR({"1", "--vary", "f=0:1:0.1"}, o, error)) << error;
  EXPECT_EQ(o.VARIAR.VALORES.size(), 11u);  // TO itself, though 10 * 0.1 rounds past 1
}

// Fault 1: nothing is reserved per sweep, so a long run costs what a short one does.
TEST(OpcionesLote, AHugeSweepCountReservesNothing) {
  argumentos::OPCIONES o;
  std::string error;
  ASSERT_TRUE(argumentos::ANALIZAR({"1", "--sweeps", "999999999", "--keys", "999999999:F"}, o, error))
      << error;
  EXPECT_EQ(o.BARRIDOS, 999999999);
  ASSERT_EQ(o.TECLAS.size(), 1u);
  EXPECT_EQ(o.TECLAS.at(999999999), "F");
}

// The values a --set takes: the keys' grid from the present value, within the
// limits, and the limits themselves; an odd pulse number stays odd.
TEST(ValoresDeControles, TheKeysGridFromThePresentValue) {
  int32_t p = 9;
  const ucntrl::TCTRLNENTERO pulsos('p', 5, "Frec.Pul.:", "[u]", 8, 3, 31, 3, 2, p);
  int teclas = 0;
  std::string error;
  ASSERT_TRUE(alcanzables::TECLASPARAVALOR(pulsos, 15, teclas, error)) << error;
  EXPECT_EQ(teclas, 3);
  ASSERT_TRUE(alcanzables::TECLASPARAVALOR(pulsos, 3, teclas, error)) << error;
  EXPECT_EQ(teclas, -3);
  EXPECT_FALSE(alcanzables::TECLASPARAVALOR(pulsos, 14, teclas, error));
  EXPECT_NE(error.find("los valores m\xC3\xA1s cercanos que toma son 13 y 15"), std::string::npos) << error;
  EXPECT_FALSE(alcanzables::TECLASPARAVALOR(pulsos, 33, teclas, error));
  EXPECT_NE(error.find("el valor m\xC3\xA1s cercano que toma es 31"), std::string::npos) << error;
  EXPECT_EQ(p, 9);  // asking changes nothing

  double m = 0.3;
  const ucntrl::TCTRLNREALINC modulacion('m', 4, "Ind.Mod.:", "[pu]", 8, 3, 0.3, 0.95, 0.3, 0.1, m);
  ASSERT_TRUE(alcanzables::TECLASPARAVALOR(modulacion, 0.9, teclas, error)) << error;
  EXPECT_EQ(teclas, 6);
  ASSERT_TRUE(alcanzables::TECLASPARAVALOR(modulacion, 0.95, teclas, error)) << error;
  EXPECT_EQ(teclas, 7);  // the limit, where the seventh key stops
  EXPECT_FALSE(alcanzables::TECLASPARAVALOR(modulacion, 0.65, teclas, error));
  EXPECT_NE(error.find("M) Ind.Mod. [pu] no toma 0.65"), std::string::npos) << error;
  EXPECT_NE(error.find("0.6 y 0.7"), std::string::npos) << error;

  // A key code that is not a letter has no lower case: it only increments.
  double x = 5.0;
  const ucntrl::TCTRLNREALINC uno('1', 4, "X:", "", 8, 1, 0.0, 10.0, 5.0, 1.0, x);
  EXPECT_FALSE(alcanzables::TECLASPARAVALOR(uno, 4.0, teclas, error));
  ASSERT_TRUE(alcanzables::TECLASPARAVALOR(uno, 7.0, teclas, error)) << error;
  EXPECT_EQ(teclas, 2);

  double d = 0.5;
  const ucntrl::TDSPLYNREAL pantalla(4, "Dst.Arm.:", "[pu]", 8, 3, d);
  EXPECT_FALSE(alcanzables::TECLASPARAVALOR(pantalla, 0.5, teclas, error));
}

// The chart of a --vary run: the oscillograph's frames with their border and
// grid, and the curve through the points.
TEST(GraficoLote, FramesAndCurvePixels) {
  const std::string lado = std::to_string(grafico::LADOGRAFICO);
  const TENTORNO video("KORVEL_VIDEO", "headless");
  const TENTORNO pantalla("KORVEL_SCREEN", std::to_string(grafico::LADOGRAFICO + grafico::MARGENGRAFICO) + "x" + lado);
  // The chart opens a surface of the size above, not one left open before.
  traxp::TERMINEGR();
  traxp::INITIALIZE();

  grafico::TGRAFICO g;
  g.NOMBREX = "Ind.Mod. [pu]";
  g.X = {0.3, 0.6, 0.9};
  g.NOMBRES = {"Dst.Arm. [pu]", "U3/U1 [pu]", "U5/U1 [pu]"};
  g.Y = {{1.2, 0.8, 0.5}, {0.2, 0.2, 0.2}, {0.0, 0.5, 1.0}};
  g.RESOLUCION = {0.001, 0.001, 0.001};
  grafico::DIBUJARGRAFICO(g);
  ASSERT_TRUE(headless::Active());
  EXPECT_EQ(headless::Height(), grafico::LADOGRAFICO);

  for (int k = 0; k < 3; ++k) {
    const traxp::CUADRO& c = traxp::CANAL[k];
    SCOPED_TRACE("frame " + std::to_string(k));
    // Two rows and two columns; frames 0 and 1 fill the first column.
    EXPECT_EQ(c.XFP1, k < 2 ? 0 : (grafico::LADOGRAFICO - 1) / 2);
    // The border in the auxiliary colour, the inside black with the grid.
    EXPECT_EQ(headless::Pixel(c.XP1, c.YP1), traxp::COLORAUXILIAR);
    EXPECT_EQ(headless::Pixel(c.XP2, c.YP2), traxp::COLORAUXILIAR);
    EXPECT_EQ(headless::Pixel((c.XP1 + c.XP2) / 2, c.YP1), traxp::COLORAUXILIAR);
    EXPECT_EQ(headless::Pixel(c.XP1 + 3, c.YP1 + 3), traxp::NEGRO);
    int rejilla = 0;
    for (int x = c.XP1 + 1; x < c.XP2; ++x) {
      rejilla += headless::Pixel(x, c.YP1 + (c.YP2 - c.YP1) / 2) == traxp::COLORAUXILIAR;
    }
    EXPECT_GT(rejilla, 3);  // the vertical grid lines cross the middle row
    // 1-2-5 scales that enclose the data.
    EXPECT_LE(c.X1, 0.3);
    EXPECT_GE(c.X2, 0.9);
    for (double y : g.Y[k]) {
      EXPECT_LE(c.Y1, y);
      EXPECT_GE(c.Y2, y);
    }
    // The curve: its colour at every point and halfway between two points.
    const auto pixel = [&](double x, double y) {
      const int px = c.XP1 + static_cast<int>((x - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1));
      const int py = c.YP1 + static_cast<int>((c.Y2 - y) * (c.YP2 - c.YP1) / (c.Y2 - c.Y1));
      return headless::Pixel(px, py);
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pixel(g.X[i], g.Y[k][i]), grafico::COLORCURVA) << i;
    int curva = 0;
    for (int y = c.YP1; y <= c.YP2; ++y) {
      const int x = c.XP1 + static_cast<int>((0.45 - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1));
      curva += headless::Pixel(x, y) == grafico::COLORCURVA;
    }
    EXPECT_GE(curva, 1);
  }
  // A display flat to the panel's precision is drawn on a span of at least
  // eight of its units, not magnified.
  EXPECT_GE(traxp::CANAL[1].Y2 - traxp::CANAL[1].Y1, 0.008 - 1e-12);
  traxp::TERMINEGR();
}

}  // namespace
