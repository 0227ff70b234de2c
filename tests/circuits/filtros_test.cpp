// Circuits 10 and 11: derived values, and the simulated filter
// outputs against an independent truth: the exact periodic steady state of
// each filter driven by the ideal leg voltages (verdad_filtros.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "circuits/esqueleto.h"
#include "circuits/u_simul10.h"
#include "circuits/u_simul11.h"
#include "corrida.h"
#include "verdad_filtros.h"
#include "engine/filusr.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "signal/memorias.h"

namespace {

using namespace verdad_filtros;

// ---- Running the circuits ----------------------------------------------------

// Keys typed one per panel polling pass from the first after-step call, and
// the memories' mean squares (harmonics 0..30) as every sweep end leaves them:
// read at the sweep end's restart block, after the FFTs, by an observer of
// its own beside the runner's.
std::string teclas;
size_t tecleadas = 0;
std::vector<std::vector<double>> espectros;
double pasoMinimo = 1.0;
void MEDIDO() {
  espectros.clear();
  for (size_t k = 1; k <= esqueleto::ENMARCHA->MEMORIAS.size(); ++k) {
    std::vector<double> p;
    for (int h = 0; h <= 30; ++h) {
      p.push_back(esqueleto::MEMORIA(static_cast<int>(k)).POTENCIAARMONICA(h));
    }
    espectros.push_back(p);
  }
}
void PASO() {
  if (tecleadas < teclas.size() && !wingraph::KeyPressed()) {
    headless::InjectChar(teclas[tecleadas++]);
  }
  pasoMinimo = std::min(pasoMinimo, variable::DTMAX);
}
corrida::TRESULTADO Correr(cytipos::EXTPROC run, int barridos, const std::string& t = "") {
  teclas = t;
  tecleadas = 0;
  espectros.clear();
  pasoMinimo = 1.0;
  static constexpr filusr::TOBSERVADOR espectrometro{.BARRIDOMEDIDO = MEDIDO};
  filusr::OBSERVAR(espectrometro);
  corrida::TRESULTADO r = corrida::CORRER(run, barridos, PASO);
  filusr::DEJARDEOBSERVAR(espectrometro);
  return r;
}

void Inicial10() {
  u_simul10::X = 1.0;
  u_simul10::Y = 1.0;
  u_simul10::R0 = 10.0;
  u_simul10::M = 0.6;
  u_simul10::P = 9;
}
void Inicial11() {
  using namespace u_simul11;
  L00 = L0 = 0.01;
  C00 = C0 = 1e-05;
  R00 = R0 = 20.0;
  M = 0.6;
  P = 9;
}

class Filtros : public ::testing::Test {
 protected:
  void SetUp() override {
    Inicial10();
    Inicial11();
  }
  void TearDown() override { SetUp(); }
};

// Largest absolute value of a sampled signal.
double Pico(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// ---- Derived values --------------------------------------------------------

TEST_F(Filtros, DerivedValues) {
  u_simul10::VALORESDERIVADOS();
  EXPECT_DOUBLE_EQ(u_simul10::C1, 0.0031830988618379067);
  EXPECT_DOUBLE_EQ(u_simul10::L1, 0.0031830988618379067);
  EXPECT_DOUBLE_EQ(u_simul10::C2, 0.0031830988618379067);
  EXPECT_DOUBLE_EQ(u_simul10::L2, 0.0031830988618379067);
  char texto[32];
  for (auto [xy, ncr] : {std::pair{1.0, "1.618"}, {0.1, "10.099"}, {5.0, "1.105"}}) {
    u_simul10::X = u_simul10::Y = xy;
    u_simul10::VALORESDERIVADOS();
    std::snprintf(texto, sizeof texto, "%.3f", u_simul10::NCR);
    EXPECT_STREQ(texto, ncr) << "X = Y = " << xy;
    // The upper resonance: X*Y*(n - 1/n)^2 = 1.
    const double n = u_simul10::NCR;
    EXPECT_NEAR(xy * xy * (n - 1.0 / n) * (n - 1.0 / n), 1.0, 1e-12);
  }
  EXPECT_EQ(std::lround(u_simul11::FRECUENCIAFILTRO(0.01, 1e-5)), 503);
  EXPECT_EQ(std::lround(u_simul11::FRECUENCIAFILTRO(0.1, 1e-4)), 50);
}

TEST_F(Filtros, PanelKeysReachTheDerivedValuesAndThePulseNumberStops) {
  // Circuit 10: X and Y down to 0.1, P up to its limit.
  Correr(u_simul10::RUN_SIMUL10, 1, std::string(12, 'x') + std::string(12, 'y') + "PPPPPPPP");
  EXPECT_NEAR(u_simul10::X, 0.1, 1e-12);
  EXPECT_NEAR(u_simul10::Y, 0.1, 1e-12);
  EXPECT_NEAR(u_simul10::NCR, 10.099, 0.0005);
  EXPECT_EQ(u_simul10::P, 21);
  // Circuit 11: L and C up to 0.1 and 1e-4: the display follows at once, the
  // network at the sweep end.
  Correr(u_simul11::RUN_SIMUL11, 1, std::string(95, 'L') + std::string(95, 'C') + "PPPPPPPPPPPP");
  EXPECT_NEAR(u_simul11::L00, 0.1, 1e-12);
  EXPECT_NEAR(u_simul11::C00, 1e-4, 1e-16);
  EXPECT_EQ(std::lround(u_simul11::FFILTRO), 50);
  EXPECT_EQ(u_simul11::L0, u_simul11::L00);
  EXPECT_EQ(u_simul11::P, 31);
}

// ---- Against the exact steady state -----------------------------------------

// What a memory sample holds: the mean of the truth over the sampling
// interval that ends at its time t (the spacing of the window's times),
// piece by piece between the switching instants, each piece by four-point
// Gauss-Legendre (the truth is smooth there).
// a, the switching instants inside (a, b) in order, b.
std::vector<Real> Bordes(const Filtro& f, Real a, Real b) {
  std::vector<Real> bordes = {a};
  for (Real k = std::floor(a / PERIODO); k * PERIODO < b; k += 1.0L) {
    for (Real s : f.INSTANTES) {
      const Real x = s + k * PERIODO;
      if (x > a && x < b) bordes.push_back(x);
    }
  }
  std::sort(bordes.begin(), bordes.end());
  bordes.push_back(b);
  return bordes;
}
Real Media(const std::function<Real(Real)>& verdad, const Filtro& f, Real a, Real b) {
  const std::vector<Real> bordes = Bordes(f, a, b);
  static const Real nodo[2] = {0.3399810435848562648L, 0.8611363115940525752L};
  static const Real peso[2] = {0.6521451548625461427L, 0.3478548451374538574L};
  Real suma = 0.0L;
  for (size_t i = 0; i + 1 < bordes.size(); ++i) {
    const Real c = 0.5L * (bordes[i] + bordes[i + 1]), h = 0.5L * (bordes[i + 1] - bordes[i]);
    for (int j = 0; j < 2; ++j) suma += h * peso[j] * (verdad(c - h * nodo[j]) + verdad(c + h * nodo[j]));
  }
  return suma / (b - a);
}
std::vector<double> Muestras(const std::vector<double>& t, const std::function<Real(Real)>& verdad,
                             const Filtro& f) {
  const Real paso = static_cast<Real>(t[1]) - t[0];
  std::vector<double> v;
  for (double x : t) v.push_back(static_cast<double>(Media(verdad, f, x - paso, x)));
  return v;
}

struct Comparacion {
  double error = 0.0;  // largest difference over the compared samples
  int comparadas = 0;
};
// Samples of a runner's window against the truth's interval means; with
// `saltos`, samples whose interval holds a switching instant are left out
// (the engine switches up to DTMIN after the instant, which moves a mean of
// a signal that jumps there).
Comparacion Comparar(const std::vector<double>& v, const std::vector<double>& t,
                     const std::function<Real(Real)>& verdad, const Filtro& f, bool saltos) {
  Comparacion c;
  const std::vector<double> medias = Muestras(t, verdad, f);
  const double margen = t[1] - t[0] + 1e-7;
  for (size_t j = 0; j < v.size(); ++j) {
    if (saltos && Bordes(f, t[j] - margen, t[j] + 1e-7).size() > 2) continue;
    c.error = std::max(c.error, std::fabs(v[j] - medias[j]));
    ++c.comparadas;
  }
  return c;
}
// Spectra (RMS per harmonic) within `tolerancia` of the truth's fundamental.
void CompararEspectros(const std::vector<double>& simulado, const std::vector<double>& verdad,
                       double tolerancia, const std::string& que) {
  const double u1 = std::sqrt(verdad[1]);
  for (int k = 0; k <= 30; ++k) {
    EXPECT_NEAR(std::sqrt(simulado[k]), std::sqrt(verdad[k]), tolerancia * u1)
        << que << ", harmonic " << k;
  }
}

// `holgura` scales the bounds on the waveforms' errors.
void SteadyState10(int barridos, const std::string& teclas, double holgura = 1.0) {
  const corrida::TRESULTADO r = Correr(u_simul10::RUN_SIMUL10, barridos, teclas);
  ASSERT_EQ(r.VENTANAS.size(), 2u);
  ASSERT_EQ(r.VENTANAS[1].size(), 512u);
  ASSERT_EQ(espectros.size(), 2u);
  using namespace u_simul10;
  Verdad10 v{X, Y, R0, M, P, {}};
  v.Preparar();
  auto v4 = [&v](Real t) { return v.V4(t); };
  auto v7 = [&v](Real t) { return v.V7(t); };
  const Comparacion carga = Comparar(r.VENTANAS[1], r.TIEMPOS[1], v7, v.f, false);
  const Comparacion pierna = Comparar(r.VENTANAS[0], r.TIEMPOS[0], v4, v.f, true);
  const double pico = Pico(Muestras(r.TIEMPOS[1], v7, v.f));
  EXPECT_GT(pico, 20.0);
  EXPECT_LT(carga.error, 0.01 * holgura * pico) << "load voltage, peak " << pico;
  EXPECT_GT(pierna.comparadas, 400);
  EXPECT_LT(pierna.error, 0.05 * holgura) << "leg voltage";
  const std::vector<double> p1 = Armonicas(Muestras(r.TIEMPOS[0], v4, v.f), 30);
  const std::vector<double> p2 = Armonicas(Muestras(r.TIEMPOS[1], v7, v.f), 30);
  CompararEspectros(espectros[0], p1, 0.01, "leg voltage");
  CompararEspectros(espectros[1], p2, 0.01, "load voltage");
  EXPECT_NEAR(DISTORSION, Distorsion(p2), 0.002);
  std::printf("circuit 10 X=%g Y=%g R=%g M=%g P=%d: load voltage %.4g V peak, largest error "
              "%.3g V; leg voltage error %.3g V (%d samples); distortion %.4f (truth %.4f)\n",
              X, Y, R0, M, P, pico, carga.error, pierna.error, pierna.comparadas, DISTORSION,
              Distorsion(p2));
}

TEST_F(Filtros, Circuit10SteadyStateAtStart) { SteadyState10(100, ""); }

TEST_F(Filtros, Circuit10SteadyStateAfterPanelKeys) {
  // Y 1 -> 0.5, R 10 -> 5, M 0.6 -> 0.8, P 9 -> 11.
  SteadyState10(60, "yyyyyrrrrrMMP");
  EXPECT_NEAR(u_simul10::Y, 0.5, 1e-12);
  EXPECT_NEAR(u_simul10::R0, 5.0, 1e-12);
  EXPECT_NEAR(u_simul10::M, 0.8, 1e-12);
  EXPECT_EQ(u_simul10::P, 11);
}

void SteadyState11(int barridos, const std::string& teclas, double holgura = 1.0) {
  const corrida::TRESULTADO r = Correr(u_simul11::RUN_SIMUL11, barridos, teclas);
  ASSERT_EQ(r.VENTANAS.size(), 3u);
  for (const auto& w : r.VENTANAS) ASSERT_EQ(w.size(), 256u);
  ASSERT_EQ(espectros.size(), 3u);
  using namespace u_simul11;
  Verdad11 v{L0, C0, R0, M, P, {}};
  v.Preparar();
  auto u = [&v](Real t) { return v.U(t); };
  auto fase = [&v](Real t) { return v.Fase(t); };
  auto corriente = [&v](Real t) { return v.Corriente(t); };
  const Comparacion c1 = Comparar(r.VENTANAS[0], r.TIEMPOS[0], u, v.f, true);
  const Comparacion c2 = Comparar(r.VENTANAS[1], r.TIEMPOS[1], fase, v.f, false);
  const Comparacion c3 = Comparar(r.VENTANAS[2], r.TIEMPOS[2], corriente, v.f, true);
  const double pico2 = Pico(Muestras(r.TIEMPOS[1], fase, v.f));
  const double pico3 = Pico(Muestras(r.TIEMPOS[2], corriente, v.f));
  EXPECT_GT(c1.comparadas, 150);
  EXPECT_LT(c1.error, 0.2 * holgura) << "leg minus star";
  EXPECT_LT(c2.error, 0.015 * holgura * pico2) << "filtered phase voltage, peak " << pico2;
  EXPECT_LT(c3.error, 0.015 * holgura * pico3) << "output current, peak " << pico3;
  const std::vector<double> p1 = Armonicas(Muestras(r.TIEMPOS[0], u, v.f), 30);
  const std::vector<double> p2 = Armonicas(Muestras(r.TIEMPOS[1], fase, v.f), 30);
  const std::vector<double> p3 = Armonicas(Muestras(r.TIEMPOS[2], corriente, v.f), 30);
  CompararEspectros(espectros[0], p1, 0.01, "leg minus star");
  CompararEspectros(espectros[1], p2, 0.01, "filtered phase voltage");
  CompararEspectros(espectros[2], p3, 0.015, "output current");
  EXPECT_NEAR(DISTORSION, Distorsion(p2), 0.003);
  EXPECT_NEAR(R1, p2[1], 0.01 * p2[1]);
  const double* razones[] = {&R3, &R5, &R7, &R9, &R11};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(*razones[i], std::sqrt(p2[3 + 2 * i] / p2[1]), 0.003) << "U" << 3 + 2 * i << "/U1";
  }
  std::printf("circuit 11 L=%g C=%g R=%g M=%g P=%d: phase voltage %.4g V peak, error %.3g V; "
              "current %.4g A peak, error %.3g A; leg-star error %.3g V; distortion %.4f "
              "(truth %.4f)\n",
              L0, C0, R0, M, P, pico2, c2.error, pico3, c3.error, c1.error, DISTORSION,
              Distorsion(p2));
}

TEST_F(Filtros, Circuit11SteadyStateAtStart) { SteadyState11(6, ""); }

TEST_F(Filtros, Circuit11SteadyStateAfterPanelKeys) {
  // L 0.01 -> 0.015, C 1e-5 -> 2e-5, R 20 -> 10, P 9 -> 13, M 0.6 -> 0.9;
  // the network takes L, C and R at the first sweep end.
  SteadyState11(8, "LLLLLCCCCCCCCCCrrrrrrrrrrPPMMM");
  EXPECT_NEAR(u_simul11::L0, 0.015, 1e-12);
  EXPECT_NEAR(u_simul11::C0, 2e-5, 1e-15);
  EXPECT_NEAR(u_simul11::R0, 10.0, 1e-12);
  EXPECT_EQ(u_simul11::P, 13);
}

// Stepped exactly, both filter circuits keep within a fifth of the bounds
// above on the same truth, at their start values and after the panel keys
// (what is left is the switching instants' halving and the memories'
// integration of the step's end points).
TEST_F(Filtros, ExactMethodSteadyStates) {
  simul2::METODO = simul2::TMETODO::EXACTO;
  SteadyState10(100, "", 0.2);
  SteadyState11(6, "", 0.2);
  SteadyState11(8, "LLLLLCCCCCCCCCCrrrrrrrrrrPPMMM", 0.2);
  simul2::METODO = simul2::TMETODO::EULER;
}

// The first sweep is the transient from zero states: the exact solution from
// zero over the first period.
TEST_F(Filtros, Circuit10StartsFromZeroStates) {
  const corrida::TRESULTADO r = Correr(u_simul10::RUN_SIMUL10, 1);
  Verdad10 v{1.0, 1.0, 10.0, 0.6, 9, {}};
  const Vector cero(4, 0.0L);
  v.Preparar(&cero, 0);
  auto v7 = [&v](Real t) { return v.V7(t); };
  const Comparacion c = Comparar(r.VENTANAS[1], r.TIEMPOS[1], v7, v.f, false);
  const double pico = Pico(Muestras(r.TIEMPOS[1], v7, v.f));
  EXPECT_LT(c.error, 0.01 * pico) << "peak " << pico;
  EXPECT_EQ(variable::NX, 4);
}

// ---- Stability across the panel ----------------------------------------------

struct Esquina {
  double a, b, r, m;  // circuit 10: X, Y; circuit 11: L, C
  int p;
};

// Runs a corner and reports its stable step (the smallest DTMAX met) and the
// steps per sweep; the states stay finite and bounded, and the last sweep's
// peaks do not grow over the one before.
void CorrerEsquina(int circuito, const Esquina& e, int barridos) {
  if (circuito == 10) {
    u_simul10::X = e.a;
    u_simul10::Y = e.b;
    u_simul10::R0 = e.r;
    u_simul10::M = e.m;
    u_simul10::P = e.p;
  } else {
    u_simul11::L00 = u_simul11::L0 = e.a;
    u_simul11::C00 = u_simul11::C0 = e.b;
    u_simul11::R00 = u_simul11::R0 = e.r;
    u_simul11::M = e.m;
    u_simul11::P = e.p;
  }
  static std::vector<double> picos;
  static int barrido;
  picos.assign(barridos + 1, 0.0);
  barrido = 0;
  static bool finito;
  finito = true;
  auto vigilar = [] {
    PASO();
    if (variable::T >= variable::TFINAL) barrido = std::min(barrido + 1, static_cast<int>(picos.size()) - 1);
    for (int k = 1; k <= variable::NX; ++k) {
      if (!std::isfinite(variable::X0[k])) finito = false;
      picos[barrido] = std::max(picos[barrido], std::fabs(variable::X0[k]));
    }
  };
  teclas.clear();
  espectros.clear();
  pasoMinimo = 1.0;
  const corrida::TRESULTADO s = corrida::CORRER(
      circuito == 10 ? u_simul10::RUN_SIMUL10 : u_simul11::RUN_SIMUL11, barridos, vigilar);
  const std::string nombre = std::to_string(circuito) + " (" + std::to_string(e.a) + ", " +
                             std::to_string(e.b) + ", " + std::to_string(e.r) + ", " +
                             std::to_string(e.m) + ", " + std::to_string(e.p) + ")";
  EXPECT_TRUE(finito) << nombre;
  EXPECT_EQ(s.BARRIDOS, barridos) << nombre;
  EXPECT_LT(picos[barridos - 1], 1e4) << nombre;
  // A resonance building up grows about linearly; a step beyond the stable
  // one would grow by orders of magnitude per sweep.
  EXPECT_LE(picos[barridos - 1], 2.0 * picos[barridos - 2] + 1.0) << nombre;
  std::printf("corner %-55s stable step %.3g s, %.0f steps per sweep\n", nombre.c_str(),
              pasoMinimo, static_cast<double>(s.PESCAS) / barridos);
}

}  // namespace

TEST_F(Filtros, StabilityAtThePanelCorners) {
  // Filter and load values at every corner of their ranges, modulation and
  // pulse number at their two extremes together.
  for (double x : {0.1, 5.0}) {
    for (double y : {0.1, 5.0}) {
      for (double r : {u_simul10::RMIN, u_simul10::RMAX}) {
        for (auto [m, p] : {std::pair{0.3, u_simul10::PMIN}, {0.95, u_simul10::PMAX}}) {
          CorrerEsquina(10, {x, y, r, m, p}, 3);
        }
      }
    }
  }
  for (double l : {0.01, 0.1}) {
    for (double c : {1e-6, 1e-4}) {
      for (double r : {u_simul11::RMIN, u_simul11::RMAX}) {
        for (auto [m, p] : {std::pair{0.3, u_simul11::PMIN}, {0.95, u_simul11::PMAX}}) {
          CorrerEsquina(11, {l, c, r, m, p}, 3);
        }
      }
    }
  }
}
