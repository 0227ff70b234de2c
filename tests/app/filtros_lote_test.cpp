// Circuits 10 and 11 through korvel-batch: the registry runs them, the panel
// shows the exponential fields and the derived displays, and the pulse
// number stops at each circuit's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proceso.h"

namespace {

// The arguments are taken by value so the korvel-batch binary can be put in front as the first
// word; each run gets empty input, a 300-second limit and no extra environment, inside dir.
proceso::TRESULTADO LOTEAR(std::vector<std::string> argumentos, const std::string& dir) {
  argumentos.insert(argumentos.begin(), KORVEL_BATCH_BIN);
  return proceso::CORRER(argumentos, "", 300.0, {}, dir);
}

// The search is for the text followed by a newline, so it must end a line of output; a longer line
// that ends the same way would also pass.
void CONTIENE(const std::string& salida, const std::string& linea) {
  EXPECT_NE(salida.find(linea + "\n"), std::string::npos) << "no line '" << linea << "' in:\n"
                                                          << salida;
}

TEST(LoteFiltros, Circuit10PanelAndDerivedValues) {
  const proceso::TDIRECTORIO dir("lote_10");
  proceso::TRESULTADO r = LOTEAR({"10", "--sweeps", "1", "--no-draw"}, dir);
  // TERMINO is checked first, so a run that did not finish within its limit stops the test before
  // the exit code is read.
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  CONTIENE(r.SALIDA, "circuit 10, 1 sweep");
  CONTIENE(r.SALIDA, "control R) R:  10.0[ohm]");
  CONTIENE(r.SALIDA, "control X) X: 1.0E+000[u]");
  CONTIENE(r.SALIDA, "control Y) Y: 1.0E+000[u]");
  CONTIENE(r.SALIDA, "display nCr:  1.618[u]");
  // X = Y = 0.1 and X = Y = 5; the pulse number stops at 21.
  r = LOTEAR({"10", "--sweeps", "1", "--no-draw", "--keys",
              "1:" + std::string(9, 'x') + std::string(9, 'y') + "PPPPPPPP"},
             dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  CONTIENE(r.SALIDA, "control X) X: 1.0E-001[u]");
  CONTIENE(r.SALIDA, "display nCr: 10.099[u]");
  // Eight P presses leave the pulse number at 21: the presses past the limit change nothing.
  CONTIENE(r.SALIDA, "control P) Frec.Pul.:     21[u]");
  r = LOTEAR({"10", "--sweeps", "1", "--no-draw", "--keys",
              "1:" + std::string(40, 'X') + std::string(40, 'Y')},
             dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  CONTIENE(r.SALIDA, "display nCr:  1.105[u]");
}

TEST(LoteFiltros, Circuit11PanelAndFilterFrequency) {
  const proceso::TDIRECTORIO dir("lote_11");
  // The first run names the circuit "Sim11" and the second names it "11", so both forms must reach
  // the same circuit.
  proceso::TRESULTADO r = LOTEAR({"Sim11", "--sweeps", "1", "--no-draw"}, dir);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  CONTIENE(r.SALIDA, "control L) L: 1.0E-002[Hy]");
  CONTIENE(r.SALIDA, "control C) C: 1.0E-005[F]");
  // The value 503 matches 1/(2π√(LC)) for L = 1e-2 and C = 1e-5.
  CONTIENE(r.SALIDA, "display f filtro:   503Hz");
  // L = 0.1 and C = 1e-4; the pulse number stops at 31.
  r = LOTEAR({"11", "--sweeps", "1", "--no-draw", "--keys",
              "1:" + std::string(90, 'L') + std::string(90, 'C') + std::string(12, 'P')},
             dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  CONTIENE(r.SALIDA, "control L) L: 1.0E-001[Hy]");
  CONTIENE(r.SALIDA, "control C) C: 1.0E-004[F]");
  // The value 50 matches the same formula for L = 0.1 and C = 1e-4, where √(LC) ≈ 3.16e-3.
  CONTIENE(r.SALIDA, "display f filtro:    50Hz");
  CONTIENE(r.SALIDA, "control P) Frec.Pul.:     31[u]");
}

}  // namespace
