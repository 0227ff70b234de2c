// korvel-batch --profile: the table of stages after the report, which the
// profile leaves as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "proceso.h"

namespace {

const std::string LOTE = KORVEL_BATCH_BIN;

// The report without the lines that vary from run to run.
std::string SINRELOJ(const std::string& informe) {
  std::istringstream lineas(informe);
  std::string linea, resto;
  while (std::getline(lineas, linea)) {
    if (linea.rfind("wall time:", 0) != 0 && linea.rfind("ratio:", 0) != 0) resto += linea + "\n";
  }
  return resto;
}

// Enough sweeps of a drawn circuit for hundreds of samples: the stages that
// run on every step get some, however the machine is loaded (the timer counts
// CPU time).
TEST(PerfilLote, TheStagesTableFollowsTheUnchangedReport) {
  const proceso::TDIRECTORIO dir("lote_perfil");
  const std::vector<std::string> orden = {LOTE, "05", "--sweeps", "1000"};
  std::vector<std::string> conPerfil = orden;
  conPerfil.push_back("--profile");
  const proceso::TRESULTADO sin = proceso::CORRER(orden, "", 600.0, {}, dir);
  const proceso::TRESULTADO con = proceso::CORRER(conPerfil, "", 600.0, {}, dir);
  ASSERT_EQ(sin.CODIGO, 0) << sin.ERRORES;
  ASSERT_EQ(con.CODIGO, 0) << con.ERRORES;

  const std::size_t corte = con.SALIDA.find("\nprofile: ");
  ASSERT_NE(corte, std::string::npos) << con.SALIDA;
  EXPECT_EQ(SINRELOJ(con.SALIDA.substr(0, corte + 1)), SINRELOJ(sin.SALIDA));
  EXPECT_EQ(sin.SALIDA.find("profile"), std::string::npos) << sin.SALIDA;

  // "profile: N samples in S s of CPU time, ...", the heading, a row a stage.
  std::istringstream tabla(con.SALIDA.substr(corte + 1));
  std::string linea;
  std::getline(tabla, linea);
  long long total = -1;
  ASSERT_EQ(std::sscanf(linea.c_str(), "profile: %lld samples", &total), 1) << linea;
  std::getline(tabla, linea);
  EXPECT_NE(linea.find("stage"), std::string::npos) << linea;
  std::map<std::string, std::pair<long long, double>> etapas;
  while (std::getline(tabla, linea)) {
    const std::size_t fin = linea.find_last_not_of(" 0123456789.%");
    ASSERT_NE(fin, std::string::npos) << linea;
    std::istringstream cifras(linea.substr(fin + 1));
    long long muestras = -1;
    double parte = -1.0;
    ASSERT_TRUE(cifras >> muestras >> parte) << linea;
    etapas[linea.substr(0, fin + 1).substr(linea.find_first_not_of(' '))] = {muestras, parte};
  }
  const std::vector<std::string> nombres = {"step evaluation", "switching laws", "memories",
                                            "traces",          "sweep end",      "other"};
  ASSERT_EQ(etapas.size(), nombres.size()) << con.SALIDA;
  long long suma = 0;
  double partes = 0.0;
  for (const std::string& n : nombres) {
    ASSERT_EQ(etapas.count(n), 1u) << n << " missing in:\n" << con.SALIDA;
    const auto [muestras, parte] = etapas.at(n);
    suma += muestras;
    partes += parte;
    if (total > 0) {
      EXPECT_NEAR(parte, 100.0 * muestras / total, 0.05) << n;
    }
  }
  EXPECT_EQ(suma, total);
  EXPECT_NEAR(partes, 100.0, 1.0);
  // The step's evaluation and the drawing of its traces run on every step.
  EXPECT_GT(etapas.at("step evaluation").first, 0) << con.SALIDA;
  EXPECT_GT(etapas.at("traces").first, 0) << con.SALIDA;
}

}  // namespace
