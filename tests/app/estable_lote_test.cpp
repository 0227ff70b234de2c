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
#include "../entorno.h"
#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/filusr.h"
#include "engine/variable.h"
#include "estable.h"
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

// Half a unit of the last digit of the displays compared (three decimals).
constexpr double MEDIAUNIDAD = 0.0005;
// The engine's own step error in those displays: forward Euler, with every
// switching on the step grid (a step's switch positions are those at its
// start). Measured against the truths below at the settings tested: up to
// 1.7e-4 for circuit 10, 9.6e-4 for circuit 11 (its faster filter), 1.8e-4
// for the RC.
constexpr double ERRORPASO10 = 3e-4;
constexpr double ERRORPASO11 = 1.2e-3;
constexpr double ERRORPASORC = 3e-4;

// The distortion a memory of 512 samples over one period shows of the exact
// steady-state load voltage.
template <class VERDAD, class SENAL>
double DISTORSIONEXACTA(const VERDAD& v, SENAL senal) {
  std::vector<double> muestras;
  for (int j = 0; j < 512; ++j) muestras.push_back(static_cast<double>(senal(v, PERIODO * j / 512.0L)));
  return Distorsion(Armonicas(muestras, 25));
}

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
      std::printf("R = %s, X = %s: Dst.Vcar. %.5f, exact %.5f, after %s search sweeps\n",
                  r.c_str(), f.at("X [u]").c_str(), dst, exacta, f.at("search sweeps").c_str());
      EXPECT_NEAR(dst, exacta, MEDIAUNIDAD + ERRORPASO10) << "R = " << r << ", X = " << f.at("X [u]");
      // Four states: the first sweep, five probes and the check; then one sweep.
      EXPECT_EQ(f.at("search sweeps"), "7");
      EXPECT_EQ(f.at("sweeps"), "1");
    }
    EXPECT_NE(res.SALIDA.find("4 runs of 1 sweep from the periodic steady state (the sweep map's "
                              "fixed point)"),
              std::string::npos)
        << res.SALIDA;
    // A single run with --steady and the row's settings shows the row's value.
    std::vector<std::string> b = {"10", "--steady", "--sweeps", "1", "--no-draw", "--set", "x=1.5"};
    if (r != "10") b.insert(b.end(), {"--set", "r=" + r});
    const proceso::TRESULTADO s = LOTEAR(b, dir);
    ASSERT_EQ(s.CODIGO, 0) << s.ERRORES;
    char linea[64];
    std::snprintf(linea, sizeof linea, "display Dst.Vcar.:  %.3f[pu]\n",
                  std::stod(filas[2].at("Dst.Vcar. [pu]")));
    EXPECT_NE(s.SALIDA.find(linea), std::string::npos) << linea << s.SALIDA;
    EXPECT_NE(s.SALIDA.find("note: started in the periodic steady state: the fixed point of the "
                            "sweep map, found in 7 sweeps"),
              std::string::npos)
        << s.SALIDA;
  }
}

TEST(LoteEstable, Circuit11SteadyStartAgainstTheExactSteadyState) {
  const proceso::TDIRECTORIO dir("estable_11");
  const std::string csv = dir.RUTA + "/v.csv";
  // L = 0.015 H, C = 2e-5 F, R = 10 ohm, Ind.Mod. 0.9, 13 pulses.
  const proceso::TRESULTADO res =
      LOTEAR({"11", "--vary", "r=10:10:1", "--set", "l=0.015", "--set", "c=2e-5", "--set", "m=0.9",
              "--set", "p=13", "--no-draw", "--csv", csv},
             dir);
  ASSERT_TRUE(res.TERMINO);
  ASSERT_EQ(res.CODIGO, 0) << res.ERRORES;
  const auto filas = LEERCSV(csv);
  ASSERT_EQ(filas.size(), 1u) << res.SALIDA;
  const auto& f = filas[0];
  Verdad11 v{std::stold(f.at("L [Hy]")), std::stold(f.at("C [F]")), std::stold(f.at("R [ohm]")),
             std::stold(f.at("Ind.Mod. [pu]")), std::stoi(f.at("Frec.Pul. [u]")), {}};
  v.Preparar();
  std::vector<double> muestras;
  for (int j = 0; j < 256; ++j) muestras.push_back(static_cast<double>(v.Fase(PERIODO * j / 256.0L)));
  const std::vector<double> p = Armonicas(muestras, 25);
  const std::pair<const char*, double> casos[] = {
      {"Dst.V9-V12 [pu]", Distorsion(p)},          {"U3/U1 [pu]", std::sqrt(p[3] / p[1])},
      {"U5/U1 [pu]", std::sqrt(p[5] / p[1])},      {"U7/U1 [pu]", std::sqrt(p[7] / p[1])},
      {"U9/U1 [pu]", std::sqrt(p[9] / p[1])},      {"U11/U1 [pu]", std::sqrt(p[11] / p[1])},
  };
  for (const auto& [nombre, exacta] : casos) {
    const double valor = std::stod(f.at(nombre));
    std::printf("circuit 11: %s %.5f, exact %.5f\n", nombre, valor, exacta);
    EXPECT_NEAR(valor, exacta, MEDIAUNIDAD + ERRORPASO11) << nombre;
  }
  // Six states: the first sweep, seven probes and at least one check.
  EXPECT_GE(std::stoi(f.at("search sweeps")), 9);
  EXPECT_NE(res.SALIDA.find("1 run of 1 sweep from the periodic steady state (the sweep map's "
                            "fixed point)"),
            std::string::npos)
      << res.SALIDA;
}

// ---- the fallback ---------------------------------------------------------------

// An RC charged from a square wave of +-E through R1 while the capacitor's
// voltage (the state) is positive and through R2 otherwise: a switching law
// that depends on the state, so one sweep does not map the states affinely.
namespace rc {

constexpr double E = 100.0, R1 = 20.0, R2 = 60.0, C = 1e-3;
double DISTORSION = 0.0;
memorias::TMEMORIA* MEMORIA = nullptr;

void CIRT1() {
  lib_basi::VG(0, 0, 1, E);
  lib_basi::VG(0, 2, 0, E);
  lib_basi::R(3, 4, R1);
  lib_basi::R(3, 5, R2);
  lib_basi::C(6, 0, C);
}
void CIRT2() {
  const double fase = variable::T / PERIODO - std::floor(variable::T / PERIODO);
  libep::LL2P(1, 3, 2, fase < 0.5);
  libep::LL2P(4, 6, 5, variable::X[1] > 0.0);
}
void FUNCSR(double) {}
void ANTESDEINICIO() { variable::X0[1] = 0.0; }

const esqueleto::TCIRCUITO& CIRCUITO() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.NN = 6;
    d.MEMORIAS = {{&MEMORIA, "V6"}};
    d.SENALES = {{[] { return variable::V[6]; }, 1}};
    d.FINDEBARRIDO = {bloque::FFT(1), bloque::DISTORSION(1), bloque::REINICIO()};
    d.MEDIDAS.DISTORSION = &DISTORSION;
    d.PANEL = {entrada::DISPLAY(1, "Dst:", "[pu]", 7, 3, DISTORSION)};
    d.ESPERAENTER = false;
    return d;
  }();
  return c;
}

// The exact solution: with a constant source u the voltage relaxes towards
// u with the time constant of the side of zero it is on, switching time
// constants where it crosses zero.
double RELAJAR(double v, double u, double t) {
  const bool positivo = v > 0.0 || (v == 0.0 && u > 0.0);
  const double tau = (positivo ? R1 : R2) * C;
  if (v != 0.0 && (v > 0.0) != (u > 0.0)) {
    const double cruce = tau * std::log((u - v) / u);
    if (cruce < t) return RELAJAR(0.0, u, t - cruce);
  }
  return u + (v - u) * std::exp(-t / tau);
}
// The voltage at time t of the period that starts with v0.
double VOLTAJE(double v0, double t) {
  const double medio = 0.5 * PERIODO;
  return t < medio ? RELAJAR(v0, E, t) : RELAJAR(RELAJAR(v0, E, medio), -E, t - medio);
}
// The periodic steady state's start: the period map is a contraction.
double PERIODICO() {
  double v = 0.0;
  for (int k = 0; k < 5000; ++k) v = VOLTAJE(v, PERIODO);
  return v;
}

}  // namespace rc


estable::TBUSQUEDA busqueda;
double distorsion = NAN;
void PASORC() { busqueda.PASO(); }
void MEDIDORC() {
  if (!busqueda.TERMINADA()) {
    busqueda.BARRIDO({{rc::DISTORSION, 0.0005}});
    return;
  }
  // The first sweep from the state the search left.
  distorsion = rc::DISTORSION;
  esqueleto::DETENER = true;
}

TEST(LoteEstable, StateDependentSwitchingFallsBackToTheSlowestModesDecay) {
  const pruebas::TENTORNO video("KORVEL_VIDEO", "headless");
  const pruebas::TENTORNO pantalla("KORVEL_SCREEN", "640x480");
  circuitos::INICIARMODULOS();
  static constexpr filusr::TOBSERVADOR observador{.ANTESDEPESCA = PASORC,
                                                  .BARRIDOMEDIDO = MEDIDORC};
  filusr::OBSERVAR(observador);
  esqueleto::DETENER = false;
  esqueleto::EJECUTAR(rc::CIRCUITO());
  filusr::DEJARDEOBSERVAR(observador);
  esqueleto::DETENER = false;

  EXPECT_EQ(busqueda.METODO(), estable::TMETODO::DECAIMIENTO) << busqueda.NOTA();
  EXPECT_NE(busqueda.NOTA().find("no fixed point of the sweep map"), std::string::npos)
      << busqueda.NOTA();
  // More than the fixed point's first sweep, two probes and a check.
  EXPECT_GT(busqueda.BARRIDOS(), 4);
  const double v0 = rc::PERIODICO();
  std::vector<double> muestras;
  for (int j = 0; j < 512; ++j) muestras.push_back(rc::VOLTAJE(v0, PERIODO * j / 512.0));
  const double exacta = Distorsion(Armonicas(muestras, 25));
  std::printf("state-dependent RC: %s\nDst %.5f, exact %.5f\n", busqueda.NOTA().c_str(),
              distorsion, exacta);
  EXPECT_NEAR(distorsion, exacta, MEDIAUNIDAD + ERRORPASORC);
}

TEST(LoteEstable, HelpPrintsTheUsageOnStandardOutput) {
  const proceso::TDIRECTORIO dir("estable_ayuda");
  for (const std::string opcion : {"--help", "-h"}) {
    for (const std::vector<std::string>& a :
         {std::vector<std::string>{opcion}, {"10", opcion}, {"--sweeps", "2", opcion, "--steady"}}) {
      const proceso::TRESULTADO r = LOTEAR(a, dir);
      ASSERT_TRUE(r.TERMINO);
      EXPECT_EQ(r.CODIGO, 0) << opcion;
      EXPECT_EQ(r.SALIDA.rfind("usage: korvel-batch CIRCUIT", 0), 0u) << r.SALIDA;
      EXPECT_NE(r.SALIDA.find("--steady"), std::string::npos);
      EXPECT_EQ(r.ERRORES, "");
    }
  }
  // Still a usage error when the option is unknown, on standard error.
  const proceso::TRESULTADO r = LOTEAR({"--hlep"}, dir);
  EXPECT_EQ(r.CODIGO, 2);
  EXPECT_EQ(r.SALIDA, "");
}

TEST(LoteEstable, AVaryWhoseEndIsOffTheGridSaysTheLastValueUsed) {
  const proceso::TDIRECTORIO dir("estable_rejilla");
  proceso::TRESULTADO r = LOTEAR({"1", "--vary", "f=0:100:45", "--no-draw"}, dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_NE(r.SALIDA.find("note: TO = 100 is not FROM = 0 plus whole steps of 45; the last value "
                          "used is 90\n"),
            std::string::npos)
      << r.SALIDA;
  r = LOTEAR({"1", "--vary", "f=0:90:45", "--no-draw"}, dir);
  ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
  EXPECT_EQ(r.SALIDA.find("not FROM"), std::string::npos) << r.SALIDA;
}

}  // namespace
