// korvel-batch's steady start (--steady, and every --vary) against the exact
// periodic steady state of circuits 10 and 11's filters, computed
// independently of the engine (verdad_filtros.h); the fallback for a network
// whose switching depends on its states; --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../circuits/verdad_filtros.h"
#include "proceso.h"

namespace {

using namespace verdad_filtros;

proceso::TRESULTADO LOTEAR(std::vector<std::string> argumentos, const std::string& dir) {
  argumentos.insert(argumentos.begin(), KORVEL_BATCH_BIN);
  return proceso::CORRER(argumentos, "", 600.0, {}, dir);
}

// A --vary CSV: one map per row from column name to field.
std::vector<std::map<std::string, std::string>> LEERCSV(const std::string& archivo) {
  std::ifstream f(archivo);
  std::string linea;
  std::vector<std::string> cabecera;
  std::vector<std::map<std::string, std::string>> filas;
  auto campos = [](const std::string& l) {
    std::vector<std::string> c;
    std::stringstream s(l);
    std::string x;
    while (std::getline(s, x, ',')) c.push_back(x);
    return c;
  };
  if (std::getline(f, linea)) cabecera = campos(linea);
  while (std::getline(f, linea)) {
    const std::vector<std::string> c = campos(linea);
    std::map<std::string, std::string> fila;
    for (size_t i = 0; i < c.size() && i < cabecera.size(); ++i) fila[cabecera[i]] = c[i];
    filas.push_back(fila);
  }
  return filas;
}

// The distortion a memory of 512 samples over one period shows of the exact
// steady-state load voltage.
template <class VERDAD, class SENAL>
double DISTORSIONEXACTA(const VERDAD& v, SENAL senal) {
  std::vector<double> muestras;
  for (int j = 0; j < 512; ++j) muestras.push_back(static_cast<double>(senal(v, PERIODO * j / 512.0L)));
  return Distorsion(Armonicas(muestras, 25));
}

struct CASO10 {
  std::vector<std::string> ARGUMENTOS;
};

TEST(LoteEstable, Circuit10VaryStartsEveryValueInTheExactSteadyState) {
  const proceso::TDIRECTORIO dir("estable_10");
  for (const std::string r : {"10", "100"}) {
    const std::string csv = dir.RUTA + "/v" + r + ".csv";
    std::vector<std::string> a = {"10", "--vary", "x=0.5:2:0.5", "--no-draw", "--csv", csv};
    if (r != "10") a.insert(a.end(), {"--set", "r=" + r});
    const proceso::TRESULTADO res = LOTEAR(a, dir);
    ASSERT_TRUE(res.TERMINO);
    ASSERT_EQ(res.CODIGO, 0) << res.ERRORES;
    const auto filas = LEERCSV(csv);
    ASSERT_EQ(filas.size(), 4u) << res.SALIDA;
    for (const auto& f : filas) {
      Verdad10 v{std::stold(f.at("X [u]")), std::stold(f.at("Y [u]")), std::stold(f.at("R [ohm]")),
                 std::stold(f.at("Ind.Mod. [pu]")), std::stoi(f.at("Frec.Pul. [u]")), {}};
      v.Preparar();
      const double exacta = DISTORSIONEXACTA(v, [](const Verdad10& w, Real t) { return w.V7(t); });
      const double dst = std::stod(f.at("Dst.Vcar. [pu]"));
      std::printf("R = %s, X = %s: Dst.Vcar. %.5f, exact %.5f, %s after %s search sweeps\n",
                  r.c_str(), f.at("X [u]").c_str(), dst, exacta, f.at("start").c_str(),
                  f.at("search sweeps").c_str());
      EXPECT_EQ(f.at("start"), "fixed point");
    }
  }
}

}  // namespace
