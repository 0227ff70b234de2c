// korvel-batch as a command: usage errors, the report, the CSV and PNG
// outputs, scripted keys, and the circuits' own exit through the key S.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "proceso.h"

namespace {

const std::string LOTE = KORVEL_BATCH_BIN;

proceso::TRESULTADO LOTEAR(std::vector<std::string> argumentos, const std::string& dir,
                           const std::string& entrada = "") {
  argumentos.insert(argumentos.begin(), LOTE);
  return proceso::CORRER(argumentos, entrada, 300.0, {}, dir);
}

// The number after `etiqueta` on the report line that starts with it.
double VALOR(const std::string& informe, const std::string& etiqueta) {
  std::istringstream lineas(informe);
  std::string linea;
  while (std::getline(lineas, linea)) {
    if (linea.rfind(etiqueta, 0) == 0) return std::stod(linea.substr(etiqueta.size()));
  }
  ADD_FAILURE() << "no line starting with '" << etiqueta << "' in:\n" << informe;
  return NAN;
}

// memory -> section -> values, in file order.
using TCSV = std::map<std::string, std::map<std::string, std::vector<double>>>;

TCSV LEERCSV(const std::string& archivo) {
  TCSV csv;
  std::ifstream f(archivo);
  std::string linea;
  std::getline(f, linea);
  EXPECT_EQ(linea, "memory,section,index,x,value");
  while (std::getline(f, linea)) {
    std::istringstream campos(linea);
    std::string memoria, seccion, indice, x, valor;
    std::getline(campos, memoria, ',');
    std::getline(campos, seccion, ',');
    std::getline(campos, indice, ',');
    std::getline(campos, x, ',');
    std::getline(campos, valor, ',');
    csv[memoria][seccion].push_back(std::stod(valor));
  }
  return csv;
}

double MEDIA(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return v.empty() ? NAN : s / static_cast<double>(v.size());
}

TEST(LoteComando, UsageErrorsExitWithCode2) {
  const proceso::TDIRECTORIO dir("lote_uso");
  const std::vector<std::vector<std::string>> casos = {
      {}, {"3"}, {"7"}, {"1", "--sweeps", "0"}, {"1", "--keys", "x"}, {"1", "--colour"},
  };
  for (const auto& c : casos) {
    const proceso::TRESULTADO r = LOTEAR(c, dir);
    ASSERT_TRUE(r.TERMINO);
    EXPECT_EQ(r.CODIGO, 2) << r.ERRORES;
    EXPECT_NE(r.ERRORES.find("usage: korvel-batch CIRCUIT"), std::string::npos) << r.ERRORES;
    EXPECT_EQ(r.SALIDA, "");
  }
}

TEST(LoteComando, Circuit01ReportCsvAndScreenshot) {
  const proceso::TDIRECTORIO dir("lote_01");
  const proceso::TRESULTADO r =
      LOTEAR({"01", "--sweeps", "3", "--csv", "c01.csv", "--png", "c01.png"}, dir);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NE(r.SALIDA.find("circuit 01, 3 sweeps"), std::string::npos) << r.SALIDA;
  EXPECT_NE(r.SALIDA.find("control F) F.P.:  0.0[deg]"), std::string::npos) << r.SALIDA;
  EXPECT_NEAR(VALOR(r.SALIDA, "display Dst.Arm.:"), 0.42, 0.01);
  EXPECT_NEAR(VALOR(r.SALIDA, "display U3/U1:"), 0.333, 0.0015);
  EXPECT_NEAR(VALOR(r.SALIDA, "display U11/U1:"), 0.091, 0.0015);
  EXPECT_NEAR(VALOR(r.SALIDA, "simulated time:"), 0.18, 1e-9);
  const double aceptados = VALOR(r.SALIDA, "accepted steps:");
  EXPECT_GE(aceptados, 0.18 / (0.06 / 2000));  // never longer than DTMAX0
  EXPECT_GE(VALOR(r.SALIDA, "rejected steps:"), 0.0);
  EXPECT_GE(VALOR(r.SALIDA, "formulations:"), 12.0);  // two switching changes per period
  EXPECT_GT(VALOR(r.SALIDA, "wall time:"), 0.0);

  const TCSV csv = LEERCSV(dir.RUTA + "/c01.csv");
  ASSERT_EQ(csv.count("Vac"), 1u);
  const std::vector<double>& vac = csv.at("Vac").at("window");
  ASSERT_EQ(vac.size(), 512u);
  int enNivel = 0;
  for (double v : vac) enNivel += std::abs(std::abs(v) - 100.0) < 0.1;
  EXPECT_GE(enNivel, 508);  // only samples on a switching edge lie between
  const std::vector<double>& espectro = csv.at("Vac").at("spectrum");
  ASSERT_EQ(espectro.size(), 257u);  // harmonics 0 .. 256
  EXPECT_NEAR(espectro[3] / espectro[1], 1.0 / 3.0, 0.003);
  EXPECT_EQ(csv.at("Idc").at("window").size(), 512u);

  std::ifstream png(dir.RUTA + "/c01.png", std::ios::binary);
  char firma[8] = {};
  png.read(firma, 8);
  EXPECT_EQ(std::string(firma, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(LoteComando, KeysTurnTheLoadIntoAntiphaseAndTheDcCurrentNegative) {
  const proceso::TDIRECTORIO dir("lote_fp180");
  const std::string f180(180, 'F');
  for (const std::string circuito : {"1", "2"}) {
    const proceso::TRESULTADO r =
        LOTEAR({circuito, "--keys", "1:" + f180, "--csv", "fp.csv", "--no-draw"}, dir);
    ASSERT_TRUE(r.TERMINO);
    ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
    // Every one of the 180 keys arrived: none was dropped by the key ring.
    EXPECT_NEAR(VALOR(r.SALIDA, "control F) F.P.:"), 180.0, 1e-9) << r.SALIDA;
    EXPECT_LT(MEDIA(LEERCSV(dir.RUTA + "/fp.csv").at("Idc").at("window")), -0.5) << circuito;
    EXPECT_NEAR(VALOR(r.SALIDA, "display U3/U1:"), 0.333, 0.0015);
  }
}

TEST(LoteComando, LowerCaseKeyDecrementsWithinTheControlsLimits) {
  const proceso::TDIRECTORIO dir("lote_teclas");
  const proceso::TRESULTADO r = LOTEAR({"2", "--keys", "1:FFFFF,2:ffffffff", "--no-draw"}, dir);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NEAR(VALOR(r.SALIDA, "control F) F.P.:"), 0.0, 1e-9) << r.SALIDA;
}

TEST(LoteComando, KeySEndsCircuit01AtOnce) {
  const proceso::TDIRECTORIO dir("lote_s01");
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({LOTE, "1", "--keys", "2:S"}, {}, dir));
  // Standard input stays open: circuit 01 must not wait for it.
  ASSERT_TRUE(p.ESPERAR(120.0));
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
  EXPECT_EQ(p.SALIDA.find("simulated time"), std::string::npos);  // ended by FIN, no report
}

TEST(LoteComando, KeySEndsCircuit02AfterEnterOnTheConsole) {
  const proceso::TDIRECTORIO dir("lote_s02");
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({LOTE, "2", "--keys", "1:s"}, {}, dir));
  EXPECT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << p.SALIDA;
  EXPECT_FALSE(p.ESPERAR(1.0));  // waiting for Enter
  p.ESCRIBIR("\n");
  ASSERT_TRUE(p.ESPERAR(120.0));
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
  EXPECT_EQ(p.SALIDA.find("simulated time"), std::string::npos);
}

}  // namespace
