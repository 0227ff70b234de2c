// korvel-batch as a command: usage errors, the report, the CSV and PNG
// outputs, scripted keys, the circuits' own exit through the key S, faults
// found by bad input, and the panel parameters set (--set) and varied (--vary).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "proceso.h"
#include "xwd.h"
#include "scope/paleta.h"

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

// The report's counts take the form of their number: one run of one sweep
// (a --vary of a single value) and a single run of one sweep.
TEST(LoteComando, CountsInTheReportAgreeWithTheirNumber) {
  const proceso::TDIRECTORIO dir("lote_cuentas");
  proceso::TRESULTADO r = LOTEAR({"2", "--vary", "f=45:45:45", "--sweeps", "1", "--no-draw"}, dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NE(r.SALIDA.find(": 1 run of 1 sweep\n"), std::string::npos) << r.SALIDA;
  r = LOTEAR({"2", "--vary", "f=0:90:45", "--sweeps", "1", "--no-draw"}, dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NE(r.SALIDA.find(": 3 runs of 1 sweep\n"), std::string::npos) << r.SALIDA;
  r = LOTEAR({"01", "--sweeps", "1", "--no-draw", "--lang", "en"}, dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_EQ(r.SALIDA.rfind("circuit 01, 1 sweep\n", 0), 0u) << r.SALIDA;
}

// --lang en: the report's control and display lines in English, the same
// values as the Spanish run's, and the key letters unchanged.
TEST(LoteComando, LangEnWritesTheReportLabelsInEnglish) {
  const proceso::TDIRECTORIO dir("lote_lang");
  const proceso::TRESULTADO es = LOTEAR({"5", "--sweeps", "1", "--no-draw"}, dir);
  const proceso::TRESULTADO en = LOTEAR({"5", "--sweeps", "1", "--no-draw", "--lang", "en"}, dir);
  ASSERT_EQ(es.CODIGO, 0) << es.ERRORES;
  ASSERT_EQ(en.CODIGO, 0) << en.ERRORES;
  const std::pair<std::string, std::string> lineas[] = {
      {"control F) F.P.:", "control F) P.F.:"},
      {"control M) ind. mod.:", "control M) mod.index:"},
      {"display Dst.Arm.:", "display THD:"},
  };
  for (const auto& [espanol, ingles] : lineas) {
    EXPECT_NE(es.SALIDA.find("\n" + espanol), std::string::npos) << es.SALIDA;
    EXPECT_EQ(en.SALIDA.find("\n" + espanol), std::string::npos) << en.SALIDA;
    EXPECT_NE(en.SALIDA.find("\n" + ingles), std::string::npos) << en.SALIDA;
  }
  EXPECT_EQ(VALOR(en.SALIDA, "display THD:"), VALOR(es.SALIDA, "display Dst.Arm.:"));
}

TEST(LoteComando, UsageErrorsExitWithCode2) {
  const proceso::TDIRECTORIO dir("lote_uso");
  const std::vector<std::vector<std::string>> casos = {
      {}, {"3"}, {"12"}, {"1", "--sweeps", "0"}, {"1", "--keys", "x"}, {"1", "--colour"},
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

TEST(LoteComando, Circuit09WritesAllFourMemoriesAndItsPanel) {
  const proceso::TDIRECTORIO dir("lote_09");
  const proceso::TRESULTADO r =
      LOTEAR({"Sim09", "--sweeps", "2", "--keys", "1:MMrr", "--csv", "c09.csv", "--no-draw"}, dir);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NE(r.SALIDA.find("control R) R3:  18.0[ohm]"), std::string::npos) << r.SALIDA;
  EXPECT_NE(r.SALIDA.find("control M) Ind.Mod.:  0.800[pu]"), std::string::npos) << r.SALIDA;
  EXPECT_NE(r.SALIDA.find("control P) Frec.Pul.:      9[u]"), std::string::npos) << r.SALIDA;
  const double distorsion = VALOR(r.SALIDA, "display Dst.V6-V7:");
  EXPECT_GT(distorsion, 0.3);
  EXPECT_LT(distorsion, 1.0);
  EXPECT_NEAR(VALOR(r.SALIDA, "simulated time:"), 0.04, 1e-9);

  const TCSV csv = LEERCSV(dir.RUTA + "/c09.csv");
  for (const char* m : {"V6", "V6-V7", "V6-V9", "V9"}) {
    ASSERT_EQ(csv.count(m), 1u) << m;
    EXPECT_EQ(csv.at(m).at("window").size(), 512u) << m;
    EXPECT_EQ(csv.at(m).at("spectrum").size(), 257u) << m;
  }
  // The fourth memory is the star point: V[6] = (V[6] - V[9]) + V[9].
  const std::vector<double>& v6 = csv.at("V6").at("window");
  const std::vector<double>& fase = csv.at("V6-V9").at("window");
  const std::vector<double>& v9 = csv.at("V9").at("window");
  for (std::size_t j = 0; j < 512; ++j) EXPECT_NEAR(fase[j] + v9[j], v6[j], 1e-6) << j;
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

// ---- faults found by bad input, and the usage errors of the new options ------------

// Runs the runner through the shell, so a case can close or redirect its
// standard output; the arguments reach it unchanged.
proceso::TRESULTADO LOTEARSH(const std::vector<std::string>& argumentos,
                             const std::string& redireccion, const std::string& dir) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redireccion, LOTE};
  argv.insert(argv.end(), argumentos.begin(), argumentos.end());
  return proceso::CORRER(argv, "", 300.0, {}, dir);
}

std::string LEERARCHIVO(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LoteComando, FaultsAndUsageErrorsAsATable) {
  const proceso::TDIRECTORIO dir("lote_fallos");
  const std::string lMuchasF = "1:" + std::string(3000, 'L') + "F";
  struct {
    std::vector<std::string> argumentos;
    std::string redireccion;
    int codigo;
    std::string errores;  // in standard error; empty: standard error stays empty
    std::string salida;   // in standard output; empty: standard output stays empty
  } casos[] = {
      // Fault 1: a huge sweep count starts at once (S ends circuit 01 in sweep 1).
      {{"1", "--sweeps", "999999999", "--keys", "1:S"}, "", 0, "", ""},
      // Fault 2: a report that cannot be written.
      {{"1", "--sweeps", "1"}, ">&-", 1, "standard output is closed", ""},
      {{"1", "--sweeps", "1"}, ">/dev/full", 1, "cannot write the report to standard output", ""},
      // Fault 3: keys beyond the last sweep are typed; the run goes on and says so.
      {{"1", "--sweeps", "1", "--keys", lMuchasF, "--no-draw"}, "", 0, "",
       "control F) F.P.:  1.0[deg]"},
      {{"1", "--sweeps", "1", "--keys", lMuchasF, "--no-draw"}, "", 0, "",
       "note: the scripted keys did not all fit in 1 sweep; the run went on to sweep"},
      // Usage errors.
      {{"1", "--png", ""}, "", 2, "--png needs a file name", ""},
      {{"1", "--csv", ""}, "", 2, "--csv needs a file name", ""},
      {{"1", "--png", "a.png", "--no-draw"}, "", 2, "--png cannot go with --no-draw", ""},
      {{"1", "--set", "f=x"}, "", 2, "--set f=x: the value must be a number", ""},
      {{"1", "--set", "f=30.5"}, "", 2,
       "--set f=30.5: F) F.P. [deg] no toma 30.5 (sus teclas van desde 0 en pasos de 1 entre 0 "
       "y 180); los valores m\xC3\xA1s cercanos que toma son 30 y 31",
       ""},
      {{"2", "--set", "f=181"}, "", 2, "el valor m\xC3\xA1s cercano que toma es 180", ""},
      {{"2", "--set", "q=1"}, "", 2,
       "--set q=1: ning\xC3\xBAn par\xC3\xA1metro del panel tiene la tecla Q (los par\xC3\xA1metros son F) F.P. [deg])", ""},
      {{"1", "--vary", "f=0:1:0.5"}, "", 2, "--vary f=0:1:0.5 (valor 0.5): F) F.P. [deg] no toma 0.5",
       ""},
      {{"1", "--vary", "f=2:1:1"}, "", 2, "TO not below FROM", ""},
      {{"1", "--set", "f=1", "--vary", "f=0:2:1"}, "", 2, "both --set and --vary", ""},
  };
  for (const auto& c : casos) {
    std::string todo;
    for (const std::string& a : c.argumentos) todo += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
    SCOPED_TRACE(todo + c.redireccion);
    const auto inicio = std::chrono::steady_clock::now();
    const proceso::TRESULTADO r = LOTEARSH(c.argumentos, c.redireccion, dir);
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    ASSERT_TRUE(r.TERMINO);
    EXPECT_EQ(r.CODIGO, c.codigo) << r.ERRORES;
    if (c.errores.empty()) {
      EXPECT_EQ(r.ERRORES, "");
    } else {
      EXPECT_EQ(r.ERRORES.rfind("korvel-batch: ", 0), 0u) << r.ERRORES;
      EXPECT_NE(r.ERRORES.find(c.errores), std::string::npos) << r.ERRORES;
    }
    if (c.codigo == 2) {
      EXPECT_NE(r.ERRORES.find("usage: korvel-batch CIRCUIT"), std::string::npos) << r.ERRORES;
    }
    if (c.salida.empty()) {
      EXPECT_EQ(r.SALIDA, "");
    } else {
      EXPECT_NE(r.SALIDA.find(c.salida), std::string::npos) << r.SALIDA;
    }
    EXPECT_LT(segundos, 60.0);
    // The report never lands in the trace log that takes a closed descriptor 1.
    EXPECT_EQ(LEERARCHIVO(dir.RUTA + "/korvel.log").find("circuit"), std::string::npos);
  }
}

// Both programs' usage to an output that takes nothing: one line on standard
// error that says why, and exit code 1, as the report does.
TEST(LoteComando, HelpToAClosedOrFullOutputSaysWhyInOneLine) {
  const proceso::TDIRECTORIO dir("lote_ayuda");
  struct {
    std::string programa;
    std::string redireccion;
    std::string errores;  // the whole of standard error
  } casos[] = {
      {LOTE, ">&-", "korvel-batch: standard output is closed; the usage cannot be written\n"},
      {LOTE, ">/dev/full",
       "korvel-batch: cannot write the usage to standard output: No space left on device\n"},
      {KORVEL_BIN, ">&-", "korvel: standard output is closed; the usage cannot be written\n"},
      {KORVEL_BIN, ">/dev/full",
       "korvel: cannot write the usage to standard output: No space left on device\n"},
  };
  for (const auto& c : casos) {
    for (const std::string opcion : {"--help", "-h"}) {
      SCOPED_TRACE(c.programa + " " + opcion + " " + c.redireccion);
      const proceso::TRESULTADO r = proceso::CORRER(
          {"/bin/sh", "-c", "exec \"$0\" " + opcion + " " + c.redireccion, c.programa}, "", 60.0,
          {"KORVEL_LANG=en"}, dir);
      ASSERT_TRUE(r.TERMINO);
      EXPECT_EQ(r.CODIGO, 1);
      EXPECT_EQ(r.ERRORES, c.errores);
    }
  }
}

// ---- --set and --vary -------------------------------------------------------------------

// The report's lines about the circuit: sweeps, parameters and displays.
std::string PANEL(const std::string& informe) {
  std::istringstream lineas(informe);
  std::string linea, panel;
  while (std::getline(lineas, linea)) {
    if (linea.rfind("circuit", 0) == 0 || linea.rfind("control", 0) == 0 ||
        linea.rfind("display", 0) == 0) {
      panel += linea + "\n";
    }
  }
  return panel;
}

TEST(LoteComando, SetGivesTheReportOfTypingTheKeys) {
  const proceso::TDIRECTORIO dir("lote_set");
  for (const std::string circuito : {"1", "2"}) {
    const proceso::TRESULTADO fijado = LOTEAR({circuito, "--set", "f=30", "--no-draw"}, dir);
    const proceso::TRESULTADO tecleado =
        LOTEAR({circuito, "--keys", "1:" + std::string(30, 'F'), "--no-draw"}, dir);
    ASSERT_EQ(fijado.CODIGO, 0) << fijado.ERRORES;
    ASSERT_EQ(tecleado.CODIGO, 0) << tecleado.ERRORES;
    EXPECT_NEAR(VALOR(fijado.SALIDA, "control F) F.P.:"), 30.0, 1e-9) << fijado.SALIDA;
    EXPECT_EQ(PANEL(fijado.SALIDA), PANEL(tecleado.SALIDA)) << circuito;
  }
}

// The rows of a --vary CSV: header and values.
struct TFILAS {
  std::vector<std::string> CABECERA;
  std::vector<std::vector<double>> FILAS;
};

TFILAS LEERFILAS(const std::string& archivo) {
  TFILAS t;
  std::ifstream f(archivo);
  std::string linea, campo;
  std::getline(f, linea);
  std::istringstream cabecera(linea);
  while (std::getline(cabecera, campo, ',')) t.CABECERA.push_back(campo);
  while (std::getline(f, linea)) {
    std::istringstream campos(linea);
    std::vector<double> fila;
    while (std::getline(campos, campo, ',')) fila.push_back(std::stod(campo));
    t.FILAS.push_back(fila);
  }
  return t;
}

// Pixels of a PNG as 0xRRGGBB, row by row; empty when it cannot be read.
std::vector<std::uint32_t> LEERPNG(const std::string& archivo, int& ancho, int& alto) {
  xwd::TIMAGEN imagen;
  if (!xwd::LEERPNG(archivo, imagen)) return {};
  ancho = imagen.ANCHO;
  alto = imagen.ALTO;
  return imagen.RGB;
}

TEST(LoteComando, VaryGivesTheRowsOfSingleRunsAndAChart) {
  const proceso::TDIRECTORIO dir("lote_vary");
  const proceso::TRESULTADO r =
      LOTEAR({"2", "--vary", "f=0:90:45", "--csv", "v.csv", "--png", "v.png"}, dir);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_EQ(r.ERRORES, "");  // no progress line: standard error is not a terminal
  EXPECT_NE(r.SALIDA.find("circuit 02, F) F.P. [deg] over 0:90:45: 3 runs of 3 sweeps (settled)"),
            std::string::npos)
      << r.SALIDA;

  const TFILAS t = LEERFILAS(dir.RUTA + "/v.csv");
  const std::vector<std::string> cabecera = {"F.P. [deg]", "Dst.Arm. [pu]", "U3/U1 [pu]",
                                             "U5/U1 [pu]", "U7/U1 [pu]", "U9/U1 [pu]",
                                             "U11/U1 [pu]", "sweeps", "search sweeps"};
  EXPECT_EQ(t.CABECERA, cabecera);
  ASSERT_EQ(t.FILAS.size(), 3u);
  for (std::size_t i = 0; i < t.FILAS.size(); ++i) {
    const std::vector<double>& fila = t.FILAS[i];
    ASSERT_EQ(fila.size(), cabecera.size());
    EXPECT_EQ(fila[0], 45.0 * i);
    const int barridos = static_cast<int>(fila[fila.size() - 2]);
    EXPECT_EQ(barridos, 3);  // circuit 02 has no transient: the least number settles
    EXPECT_EQ(fila.back(), 0.0);  // nor states: no search for the steady state
    // The same value set in a single run of as many sweeps.
    const proceso::TRESULTADO s =
        LOTEAR({"2", "--set", "f=" + std::to_string(45 * i), "--sweeps", std::to_string(barridos),
                "--csv", "s.csv"},
               dir);
    ASSERT_EQ(s.CODIGO, 0) << s.ERRORES;
    EXPECT_NEAR(VALOR(s.SALIDA, "control F) F.P.:"), fila[0], 1e-9);
    // Every display as the panel shows it ...
    const char* etiquetas[] = {"display Dst.Arm.:", "display U3/U1:", "display U5/U1:",
                               "display U7/U1:", "display U9/U1:", "display U11/U1:"};
    for (int k = 0; k < 6; ++k) {
      char redondeado[32];
      std::snprintf(redondeado, sizeof redondeado, "%.3f", fila[1 + k]);
      EXPECT_EQ(std::stod(redondeado), VALOR(s.SALIDA, etiquetas[k])) << etiquetas[k];
    }
    // ... and to ten digits, through the single run's spectrum of the output.
    const TCSV csv = LEERCSV(dir.RUTA + "/s.csv");
    const std::vector<double>& espectro = csv.at("Vac").at("spectrum");
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(fila[2 + k], espectro[3 + 2 * k] / espectro[1], 1e-8 * fila[2 + k]) << k;
    }
  }

  // The chart: six frames of the oscillograph (border and grid in the default
  // palette's grid colour, on black) with the yellow curves, the first
  // frame's border where the layout puts it.
  int ancho = 0, alto = 0;
  const std::vector<std::uint32_t> png = LEERPNG(dir.RUTA + "/v.png", ancho, alto);
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(alto, 900);
  const auto en = [&](int x, int y) { return png[static_cast<std::size_t>(y) * ancho + x]; };
  const wingraph::RGB rejilla = paleta::COLOR(paleta::PORDEFECTO, paleta::REJILLA(paleta::PORDEFECTO));
  const std::uint32_t REJILLA = (rejilla.r << 16) | (rejilla.g << 8) | rejilla.b;
  constexpr std::uint32_t NEGRO = 0x000000, AMARILLO = 0xFCFC54;
  // The frames' borders, the only runs of the grid's colour longer than a grid dash or
  // a label, keep a margin of brown from every edge of the image.
  int x1 = ancho, x2 = -1, y1 = alto, y2 = -1;
  for (int y = 0; y < alto; ++y)
    for (int x = 0, n = 0; x < ancho; ++x) {
      n = en(x, y) == REJILLA ? n + 1 : 0;
      if (n < 60) continue;
      x1 = std::min(x1, x - n + 1), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  for (int x = 0; x < ancho; ++x)
    for (int y = 0, n = 0; y < alto; ++y) {
      n = en(x, y) == REJILLA ? n + 1 : 0;
      if (n < 60) continue;
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y - n + 1), y2 = std::max(y2, y);
    }
  EXPECT_GE(x1, 20);
  EXPECT_GE(y1, 20);
  EXPECT_LE(x2, ancho - 1 - 20);
  EXPECT_LE(y2, alto - 1 - 20);
  // Frame 0: cell 449 x 299 at the top left; trace area from (48, 48) to (449, 275).
  EXPECT_EQ(en(48, 48), REJILLA);
  EXPECT_EQ(en(449, 275), REJILLA);
  EXPECT_EQ(en(200, 48), REJILLA);
  EXPECT_EQ(en(52, 52), NEGRO);
  int amarillos = 0, rejillas = 0;
  for (int y = 48; y <= 275; ++y) {
    for (int x = 48; x <= 449; ++x) {
      amarillos += en(x, y) == AMARILLO;
      rejillas += en(x, y) == REJILLA;
    }
  }
  EXPECT_GT(amarillos, 400);  // a curve across the frame, with crosses on its points
  EXPECT_GT(rejillas, 1000);    // border and grid
}

}  // namespace

// The palette from the option or the environment, by its name or an
// English one in any case: the screenshot's traces in the projector's
// colours (the program's own dark blue gone from the trace areas) unless
// the program's own is asked for; with neither, or an unknown name in the
// environment (reported), the projector's. The option takes precedence
// over the environment.
TEST(LoteComando, PaletteFromOptionOrEnvironment) {
  const proceso::TDIRECTORIO dir("lote_paleta");
  struct TCASO {
    std::vector<std::string> argumentos;
    std::vector<std::string> entorno;
    bool proyector;
    const char* aviso;  // on standard error, or empty
  };
  const TCASO casos[] = {
      {{"--paleta", "propia"}, {}, false, ""},
      {{"--paleta", "Own"}, {}, false, ""},
      {{}, {"KORVEL_PALETA=OWN"}, false, ""},
      {{"--paleta", "beamer"}, {"KORVEL_PALETA=propia"}, true, ""},
      {{}, {"KORVEL_PALETA=projector"}, true, ""},
      {{"--paleta", "propia"}, {"KORVEL_PALETA=proyector"}, false, ""},
      {{}, {"KORVEL_PALETA=gris"}, true,
       "KORVEL_PALETA=\"gris\" no es una paleta; se aceptan proyector, projector, beamer, propia, own."},
      {{}, {}, true, ""},
  };
  for (const TCASO& c : casos) {
    std::vector<std::string> argv = {LOTE, "01", "--sweeps", "2", "--png", "p.png"};
    argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
    const proceso::TRESULTADO r = proceso::CORRER(argv, "", 300.0, c.entorno, dir);
    ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
    if (*c.aviso) {
      EXPECT_NE(r.ERRORES.find(c.aviso), std::string::npos) << r.ERRORES;
    } else {
      EXPECT_EQ(r.ERRORES, "");
    }
    int ancho = 0, alto = 0;
    const std::vector<std::uint32_t> png = LEERPNG(dir.RUTA + "/p.png", ancho, alto);
    ASSERT_EQ(ancho, 1024);
    int azulPropio = 0, azulProyector = 0;
    for (int y = 49; y < 383; ++y) {  // channel 0's trace area
      for (int x = 49; x < 383; ++x) {
        azulPropio += png[static_cast<std::size_t>(y) * ancho + x] == 0x0000A8;
        azulProyector += png[static_cast<std::size_t>(y) * ancho + x] == 0x3C96FF;
      }
    }
    EXPECT_EQ(azulPropio > 100, !c.proyector);
    EXPECT_EQ(azulProyector > 100, c.proyector);
  }
}

// Text that replaces text leaves nothing behind: after each key sequence the
// screen outside the four trace areas (the live traces and spectra, which
// carry the run's history) is the screen of a fresh run that starts in the
// state the keys left, its panel and frame drawn once (--set).
TEST(LoteComando, ScreenAfterKeysIsTheScreenOfAFreshRun) {
  const proceso::TDIRECTORIO dir("lote_residuo");
  struct TCASO {
    const char* que;
    const char* circuito;
    const char* teclas;
    std::vector<std::string> fresco;  // --set values of the same state
  };
  const TCASO casos[] = {
      {"04: P then p, 11[u] back to 9[u]", "04", "2:Pp", {}},
      {"04: P eleven times, the spectra change scale", "04", "2:PPPPPPPPPPP", {"--set", "p=31"}},
      {"07: u1 down to 0.15", "07", "2:uuuuuuuuu", {"--set", "u=0.15"}},
      {"07: M-1 down to 2, dtmin and the displays change", "07", "2:mmmmmmmm", {"--set", "m=2"}},
      {"08: R3 from 20.0 down to 2.0", "08", "2:rrrrrrrrrrrrrrrrrr", {"--set", "r=2"}},
      {"09: R3 from 20.0 down to 2.0", "09", "2:rrrrrrrrrrrrrrrrrr", {"--set", "r=2"}},
      {"04: the pace caption gets shorter", "04", "2:---+++", {}},
  };
  // Trace areas of SUBPLOT(2, 2) on 1024 x 768: 48 pixels in from the cell's
  // left and top, 24 up from its bottom.
  const int areas[4][4] = {{48, 48, 383, 359}, {48, 431, 383, 742}, {431, 48, 766, 359}, {431, 431, 766, 742}};
  const auto fuera = [&areas](const std::vector<std::uint32_t>& png, int ancho) {
    std::vector<std::uint32_t> out(png);
    for (const auto& a : areas)
      for (int y = a[1]; y <= a[3]; ++y)
        for (int x = a[0]; x <= a[2]; ++x) out[static_cast<std::size_t>(y) * ancho + x] = 0xFF000000u;
    return out;
  };
  for (const TCASO& c : casos) {
    SCOPED_TRACE(c.que);
    const proceso::TRESULTADO a =
        LOTEAR({c.circuito, "--sweeps", "5", "--keys", c.teclas, "--png", "a.png"}, dir);
    ASSERT_EQ(a.CODIGO, 0) << a.ERRORES;
    std::vector<std::string> fresco = {c.circuito, "--sweeps", "5", "--png", "b.png"};
    fresco.insert(fresco.end(), c.fresco.begin(), c.fresco.end());
    const proceso::TRESULTADO b = LOTEAR(fresco, dir);
    ASSERT_EQ(b.CODIGO, 0) << b.ERRORES;
    // The same state: every control and display reads the same.
    const auto panel = [](const std::string& informe) {
      std::istringstream lineas(informe);
      std::string linea, out;
      while (std::getline(lineas, linea))
        if (linea.rfind("control ", 0) == 0 || linea.rfind("display ", 0) == 0) out += linea + "\n";
      return out;
    };
    ASSERT_EQ(panel(a.SALIDA), panel(b.SALIDA));
    int ancho = 0, alto = 0, anchoB = 0, altoB = 0;
    const std::vector<std::uint32_t> pa = LEERPNG(dir.RUTA + "/a.png", ancho, alto);
    const std::vector<std::uint32_t> pb = LEERPNG(dir.RUTA + "/b.png", anchoB, altoB);
    ASSERT_EQ(ancho, 1024);
    ASSERT_EQ(alto, 768);
    ASSERT_EQ(pa.size(), pb.size());
    const std::vector<std::uint32_t> fa = fuera(pa, ancho), fb = fuera(pb, ancho);
    int distintos = 0, x0 = ancho, y0 = alto, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i < fa.size(); ++i) {
      if (fa[i] == fb[i]) continue;
      ++distintos;
      const int x = static_cast<int>(i) % ancho, y = static_cast<int>(i) / ancho;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    EXPECT_EQ(distintos, 0) << "within (" << x0 << ", " << y0 << ")-(" << x1 << ", " << y1 << ")";
  }
}
