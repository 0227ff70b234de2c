#include "engine/simul2.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "../entorno.h"

#include "banco.h"
#include "engine/FormaEc.h"
#include "engine/etapas.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"

namespace {

using lib_basi::C;
using lib_basi::IG;
using lib_basi::L;
using lib_basi::R;
using lib_basi::VG;
using namespace variable;

class Stepping : public ::testing::Test {
 protected:
  void SetUp() override { banco::ReinicieMotor(); }
};

// ---- Source charging a capacitor through a resistor, tau = 1 s ----------

double dtmax0 = 0.0;
double tfinal = 0.0;

void RCCirt1() {
  VG(0, 0, 1, 1.0);
  R(1, 2, 1.0);
  C(2, 0, 1.0);
}
void RCInicio() {
  NN = 2;
  NINDEP = 0;
  TINICIAL = 0.0;
  TFINAL = tfinal;
  DTMAX0 = dtmax0;
  X0[1] = 0.0;
}
double RCAnalitica(double t) { return 1.0 - std::exp(-t); }

// ---- Square wave of +-1 V into 1 H and 1 ohm, switching at ts ------------

double ts = 1.0;

void RLCirt1() {
  VG(0, 0, 1, 1.0);  // v1 = +1
  VG(0, 2, 0, 1.0);  // v2 = -1
  L(3, 4, 1.0);
  R(4, 0, 1.0);
}
void RLCirt2() { libep::LL2P(1, 3, 2, T < ts); }
void RLInicio() {
  RCInicio();
  NN = 4;
}
double RLAnalitica(double t) {
  if (t <= ts) return 1.0 - std::exp(-t);
  const double its = 1.0 - std::exp(-ts);
  return -1.0 + (its + 1.0) * std::exp(-(t - ts));
}

void Instale(cytipos::EXTPROC cirt1, cytipos::EXTPROC cirt2, cytipos::EXTPROC inicio) {
  filusr::GANCHOS.CIRT1 = cirt1;
  filusr::GANCHOS.CIRT2 = cirt2;
  filusr::GANCHOS.INICIO = inicio;
}

double (*analitica)(double) = nullptr;
double errorMaximo = 0.0;

// Node voltages that differ from the sum the step evaluation is defined by
// (constant, states by position, time functions, in that order), bit for
// bit, over the equations in M. After an accepted step X holds the states
// V was computed from, and RF the time functions of the step's start.
int nodosDistintos = 0;
void CuenteNodosDistintos() {
  const int32_t n = NX - REDUNDANCIA;
  const int32_t colUno = N + NX + 1;
  for (int32_t k = 1; k <= NN; ++k) {
    double s = M[k][colUno];
    for (int32_t j = 1; j <= n; ++j) s += M[k][N + j] * X[INDX[j]];
    for (int32_t l = 1; l <= NINDEP; ++l) s += M[k][colUno + l] * RF[l];
    if (std::memcmp(&s, &V[k], sizeof s) != 0) ++nodosDistintos;
  }
}

void PescaError() {
  errorMaximo = std::max(errorMaximo, std::fabs(X0[1] - analitica(T)));
  CuenteNodosDistintos();
}

// The ramp t through 1 ohm into 1 F: v = t - 1 + exp(-t), exact for a time
// function that is a straight line over every step.
void RampaCirt1() {
  lib_basi::VG(1, 0, 1, 1.0);  // v1 = RF[1]
  R(1, 2, 1.0);
  C(2, 0, 1.0);
}
void RampaInicio() {
  RCInicio();
  NINDEP = 1;
}
double RampaAnalitica(double t) { return t - 1.0 + std::exp(-t); }

// A network with its analytic solution.
struct Caso {
  const char* nombre;
  cytipos::EXTPROC cirt1, cirt2, inicio;
  double (*analitica)(double);
};
const Caso RC{"RC", RCCirt1, filusr::SINACCION, RCInicio, RCAnalitica};
const Caso RL{"switched RL", RLCirt1, RLCirt2, RLInicio, RLAnalitica};
const Caso RAMPA{"ramp into RC", RampaCirt1, filusr::SINACCION, RampaInicio, RampaAnalitica};

TEST_F(Stepping, EulerErrorAgainstAnalyticSolutionsFallsWithTheStep) {
  for (const Caso& c : {RC, RL}) {
    std::vector<double> errores;
    // Power-of-two steps put the switching instant on the step grid.
    for (double d : {1.0 / 16, 1.0 / 32, 1.0 / 64}) {
      banco::ReinicieMotor();
      Instale(c.cirt1, c.cirt2, c.inicio);
      filusr::GANCHOS.PESCA = PescaError;
      analitica = c.analitica;
      errorMaximo = 0.0;
      nodosDistintos = 0;
      dtmax0 = d;
      tfinal = 3.0;
      ts = 1.0;
      simul2::PASEO();
      EXPECT_EQ(nodosDistintos, 0) << c.nombre;
      EXPECT_EQ(DTMAX, d / 2) << c.nombre;
      EXPECT_GT(T, 3.0) << c.nombre;
      errores.push_back(errorMaximo);
    }
    EXPECT_LT(errores[2], 0.005) << c.nombre;
    for (size_t i = 1; i < errores.size(); ++i) {
      const double razon = errores[i - 1] / errores[i];
      EXPECT_GT(razon, 1.7) << c.nombre << ", halving " << i;
      EXPECT_LT(razon, 2.3) << c.nombre << ", halving " << i;
    }
  }
}

// With the exact method every step lands on the analytic solution, whatever
// its length: the states are the formulated equations' own solution, and a
// sweep's steps come from the cache once worked out. The step bound is the
// circuit's own (no stability bound), and a stable network's formulation
// that does not oscillate keeps it.
TEST_F(Stepping, ExactMethodLandsOnTheAnalyticSolutionAtEveryStep) {
  for (const Caso& c : {RC, RL, RAMPA}) {
    for (double d : {1.0 / 4, 1.0 / 64}) {
      SCOPED_TRACE(testing::Message() << c.nombre << ", step " << d);
      banco::ReinicieMotor();
      simul2::METODO = simul2::TMETODO::EXACTO;
      Instale(c.cirt1, c.cirt2, c.inicio);
      filusr::GANCHOS.FUNCSR = [](double t) { RF[1] = t; };
      filusr::GANCHOS.PESCA = PescaError;
      analitica = c.analitica;
      errorMaximo = 0.0;
      dtmax0 = d;
      tfinal = 3.0;
      ts = 1.0;
      simul2::PASEO();
      simul2::METODO = simul2::TMETODO::EULER;
      EXPECT_EQ(DTMAX, d);
      EXPECT_GT(T, 3.0);
      EXPECT_LT(errorMaximo, 1e-13);
      // Without switching, at most two steps are worked out (the
      // formulation's own, of no length, kept from the run before, and the
      // bound); every other is found.
      if (c.cirt2 == filusr::SINACCION) {
        EXPECT_LE(simul2::CUENTAS.FALLOS, 2);
        EXPECT_EQ(simul2::CUENTAS.ACIERTOS + simul2::CUENTAS.FALLOS,
                  simul2::CUENTAS.ACEPTADOS + simul2::CUENTAS.RECHAZADOS + simul2::CUENTAS.FORMULACIONES);
      }
    }
  }
}

// ---- Recorders shared by the step sequence tests -------------------------

std::vector<double> tPesca;
std::vector<std::pair<double, double>> intentos;  // (T, DT) of each FUNCSR
int formulaciones = 0;
bool referenciaSiempreCero = true;

void VigileReferencia() { referenciaSiempreCero = referenciaSiempreCero && V[0] == 0.0; }
void PescaRegistro() {
  VigileReferencia();
  tPesca.push_back(T);
}
void FuncsrRegistro(double t) {
  VigileReferencia();
  intentos.emplace_back(t, DT);
}
cytipos::EXTPROC cirt1Real = nullptr;
cytipos::EXTPROC cirt2Real = nullptr;
void Cirt1Contado() {
  VigileReferencia();
  ++formulaciones;
  cirt1Real();
}
void Cirt2Vigilado() {
  VigileReferencia();
  cirt2Real();
}

void InstaleRegistrado(cytipos::EXTPROC cirt1, cytipos::EXTPROC cirt2, cytipos::EXTPROC inicio) {
  tPesca.clear();
  intentos.clear();
  formulaciones = 0;
  referenciaSiempreCero = true;
  cirt1Real = cirt1;
  cirt2Real = cirt2;
  Instale(Cirt1Contado, Cirt2Vigilado, inicio);
  filusr::GANCHOS.PESCA = PescaRegistro;
  filusr::GANCHOS.FUNCSR = FuncsrRegistro;
}

// The law switches at ts = 4h, a step boundary: the step that ends there is
// rejected, and the halving closes in on the instant from below (each half
// accepted, then the remainder up to the rejected end tried again) until the
// step is at most DTMIN; that last short step is accepted with the new
// positions, exactly at the instant.
TEST_F(Stepping, SwitchChangeBisectsTowardsTheInstantThenRestartsAtTheNewBound) {
  const double h = 1.0 / 32;
  dtmax0 = 2 * h;
  ts = 4 * h;
  // The change is accepted at 4h, past TFINAL: the run still goes on to the
  // next normally accepted step.
  tfinal = 4 * h - h / 2048;
  InstaleRegistrado(RLCirt1, RLCirt2, RLInicio);
  V[0] = 5.0;
  simul2::PASEO();

  ASSERT_EQ(DTMAX, h);
  EXPECT_EQ(DTMIN, h / 1000);
  std::vector<double> esperado{0, h, 2 * h, 3 * h};
  for (int k = 1; k <= 10; ++k) esperado.push_back(4 * h - h / (1 << k));
  esperado.push_back(4 * h);
  esperado.push_back(5 * h);
  EXPECT_EQ(tPesca, esperado);
  // The rejected tries all end at the instant, each half the one before.
  std::vector<double> rechazados;
  for (auto [t, dt] : intentos) {
    if (t >= 3 * h && t < 4 * h && t + dt == 4 * h) rechazados.push_back(dt);
  }
  std::vector<double> halvings{h};
  for (int i = 0; i < 10; ++i) halvings.push_back(halvings.back() / 2);
  EXPECT_EQ(rechazados, halvings);
  // Sizing, two passes at the start (false, then true), and at the change
  // the old state again at the new time, then the new one.
  EXPECT_EQ(formulaciones, 5);
  // The engine's own counts, from the same geometry: every PESCA but the
  // first follows an accepted step (the one at the instant, taken at DTMIN,
  // included); the halvings are the rejected tries but the last, which was
  // already at DTMIN; the formulations are all but the sizing pass.
  EXPECT_EQ(simul2::CUENTAS.ACEPTADOS, static_cast<int64_t>(esperado.size()) - 1);
  EXPECT_EQ(simul2::CUENTAS.RECHAZADOS, static_cast<int64_t>(halvings.size()) - 1);
  EXPECT_EQ(simul2::CUENTAS.FORMULACIONES, 4);
  EXPECT_FALSE(DX0[1]);
  EXPECT_TRUE(referenciaSiempreCero);
}

TEST_F(Stepping, WithoutSwitchesEveryStepIsAcceptedAtTheBound) {
  dtmax0 = 0.1;
  tfinal = 1.0;
  InstaleRegistrado(RCCirt1, filusr::SINACCION, RCInicio);
  simul2::PASEO();
  EXPECT_EQ(formulaciones, 2);  // the sizing pass and one formulation
  ASSERT_GE(tPesca.size(), 3u);
  EXPECT_EQ(tPesca[0], 0.0);
  for (size_t i = 1; i < tPesca.size(); ++i) EXPECT_EQ(tPesca[i], tPesca[i - 1] + DTMAX);
  EXPECT_GT(tPesca.back(), 1.0);
  EXPECT_LE(tPesca[tPesca.size() - 2], 1.0);
  EXPECT_TRUE(simul2::IGULEE());
}

// A circuit that objects to every step longer than 0.75 h that starts before
// T = 1 and to none after it (its law sees the step's end): each objection halves the step, an accepted half is followed by the
// remainder up to the rejected end, and otherwise each accepted step grows
// by 10 %, up to the bound.
double umbral(double t, double h) { return t < 1.0 ? 0.75 * h : 10.0 * h; }
void Cirt2Exigente() {
  // The step's start, as FUNCSR saw it (none yet while the network is sized).
  const double inicio = intentos.empty() ? T : intentos.back().first;
  const bool largo = T - inicio > umbral(inicio, DTMAX);
  libep::LL2P(3, 4, 5, largo ? !DX0[1] : DX0[1]);
}
void Cirt1Tres() {
  RCCirt1();
  R(3, 0, 1.0);
  R(4, 0, 1.0);
  R(5, 0, 1.0);
}
void InicioTres() {
  RCInicio();
  NN = 5;
}

TEST_F(Stepping, RejectedStepsHalveAndAcceptedStepsGrowUpToTheBound) {
  dtmax0 = 0.125;
  tfinal = 2.0;
  InstaleRegistrado(Cirt1Tres, Cirt2Exigente, InicioTres);
  simul2::PASEO();
  const double h = DTMAX;
  ASSERT_EQ(h, 0.0625);
  EXPECT_EQ(formulaciones, 2);
  double t = 0.0, dt = h, resto = 0.0;
  std::vector<double> esperado{0.0}, pasos;
  while (t <= tfinal) {
    if ((t + dt) - t > umbral(t, h)) {
      resto = dt;
      dt *= 0.5;
      continue;
    }
    t += dt;
    esperado.push_back(t);
    pasos.push_back(dt);
    resto -= dt;
    if (resto > 0.0) {
      dt = resto;
    } else {
      resto = 0.0;
      if (dt < h) dt *= 1.1;
    }
    if (dt > h) dt = h;
  }
  EXPECT_EQ(tPesca, esperado);
  // Both regimes were met: shortened steps, and later steps at the bound.
  EXPECT_EQ(pasos.front(), h / 2);
  EXPECT_EQ(pasos.back(), h);
}

TEST_F(Stepping, CircuitWithoutStatesFollowsSourcesAndSwitches) {
  filusr::GANCHOS.CIRT1 = [] {
    VG(1, 0, 1, 1.0);
    R(1, 2, 1.0);
    R(2, 0, 1.0);
    R(3, 0, 1.0);
    R(4, 0, 1.0);
  };
  filusr::GANCHOS.CIRT2 = [] { libep::LL2P(2, 3, 4, std::fmod(T, 0.3) < 0.15); };
  filusr::GANCHOS.INICIO = [] {
    NN = 4;
    NINDEP = 1;
    TINICIAL = 0.0;
    TFINAL = 1.0;
    DTMAX0 = 0.01;
  };
  filusr::GANCHOS.FUNCSR = [](double t) { RF[1] = 1.0 + t; };
  static int cerradas, abiertas;
  cerradas = abiertas = 0;
  filusr::GANCHOS.PESCA = [] {
    // Node 3 joins node 2 (halving its load) or node 4.
    EXPECT_EQ(V[1], RF[1]);
    EXPECT_NEAR(V[2], RF[1] / (DX0[1] ? 3.0 : 2.0), 1e-12) << "T = " << T;
    (DX0[1] ? cerradas : abiertas)++;
  };
  simul2::PASEO();
  EXPECT_EQ(NX, 0);
  EXPECT_EQ(DTMAX, 0.01);
  EXPECT_GT(cerradas, 10);
  EXPECT_GT(abiertas, 10);
}

TEST_F(Stepping, ZeroStepLeavesTheStatesBitForBit) {
  filusr::GANCHOS.CIRT1 = [] {
    VG(1, 0, 1, 3.0);
    R(1, 2, 0.3);
    C(2, 0, 0.7);
    L(2, 3, 0.1);
    R(3, 0, 1.1);
  };
  filusr::GANCHOS.FUNCSR = [](double t) { RF[1] = std::sin(t); };
  filusr::GANCHOS.INICIO = [] {
    NN = 3;
    NINDEP = 1;
  };
  filusr::GANCHOS.INICIO();
  FormaEc::DIMENCIONE();
  FormaEc::OBTENERECUACIONES();
  T = 0.37;
  X0[1] = 0.1;
  X0[2] = -std::acos(-1.0);
  simul2::RUNC(0.0);
  EXPECT_EQ(std::memcmp(&X[1], &X0[1], 2 * sizeof(double)), 0);
  simul2::RUNC(1e-3);
  EXPECT_NE(X[1], X0[1]);
}

void Cirt2Inquieto() { libep::LL2P(3, 4, 5, !DX0[1]); }

TEST_F(Stepping, SwitchStateThatNeverSettlesIsFatal) {
  dtmax0 = 0.1;
  tfinal = 1.0;
  Instale(Cirt1Tres, Cirt2Inquieto, InicioTres);
  EXPECT_FATAL(simul2::PASEO(),
               "simul2.BEE: las posiciones de los interruptores no se estabilizan tras 1000 "
               "formulaciones");
}

TEST_F(Stepping, StepLimitsThatCannotMakeProgressAreFatal) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    double dtmax0, tmaxtmin, pasodivisor;
    const char* mensaje;
  };
  const Caso casos[] = {
      {0.0, 1000, 10, "simul2.BEE: DTMAX0 debe ser positivo y finito"},
      {-0.1, 1000, 10, "simul2.BEE: DTMAX0 debe ser positivo y finito"},
      {inf, 1000, 10, "simul2.BEE: DTMAX0 debe ser positivo y finito"},
      {nan, 1000, 10, "simul2.BEE: DTMAX0 debe ser positivo y finito"},
      {0.1, 0, 10, "simul2.BEE: TMAXTMIN debe ser positivo y finito"},
      {0.1, inf, 10, "simul2.BEE: TMAXTMIN debe ser positivo y finito"},
      {0.1, nan, 10, "simul2.BEE: TMAXTMIN debe ser positivo y finito"},
      {0.1, 1000, 0, "simul2.BEE: PASODIVISOR debe ser positivo y finito"},
  };
  static Caso actual;
  for (const Caso& c : casos) {
    actual = c;
    Instale(RCCirt1, filusr::SINACCION, [] {
      RCInicio();
      DTMAX0 = actual.dtmax0;
      TMAXTMIN = actual.tmaxtmin;
      PASODIVISOR = actual.pasodivisor;
    });
    EXPECT_FATAL(simul2::PASEO(), c.mensaje);
  }
}

// Late in a run a step below the resolution of T left the time where it was
// at every accepted step, for ever (random networks of seeds 1000469 and
// 1001454, whose near-singular equations have very fast modes).
// A network that grows without bound (a negative resistance charging the
// capacitor away from the source) has no finite exact step over a long one:
// the run ends through the fatal report, which names it.
TEST_F(Stepping, ExactStepThatOverflowsIsFatal) {
  Instale(
      [] {
        VG(0, 0, 1, 1.0);
        R(1, 2, -1.0);
        C(2, 0, 1.0);
      },
      filusr::SINACCION, [] {
        RCInicio();
        TFINAL = 3000.0;
        DTMAX0 = 1000.0;
      });
  simul2::METODO = simul2::TMETODO::EXACTO;
  EXPECT_FATAL(simul2::PASEO(), simul2::MENSAJEEXPONENCIAL);
  simul2::METODO = simul2::TMETODO::EULER;
}

TEST_F(Stepping, StepTooShortToMoveTheTimeIsFatal) {
  Instale(RCCirt1, filusr::SINACCION, [] {
    RCInicio();
    TINICIAL = 1.0;
    TFINAL = 2.0;
    DTMAX0 = 1e-20;
  });
  EXPECT_FATAL(simul2::PASEO(), simul2::MENSAJEPASONULO);
}

TEST_F(Stepping, LogIsCreatedEmptyAndStaysEmptyWithoutTrace) {
  if constexpr (simul2::AUTOTRACE) GTEST_SKIP() << "the trace is switched on in this build";
  banco::DirectorioTemporal dir;
  {
    std::FILE* f = std::fopen("korvel.log", "w");
    std::fputs("old contents\n", f);
    std::fclose(f);
  }
  simul2::ALINICIO();
  EXPECT_EQ(std::filesystem::file_size("korvel.log"), 0u);
  dtmax0 = 0.1;
  tfinal = 0.5;
  Instale(RLCirt1, RLCirt2, RLInicio);
  ts = 0.2;
  simul2::PASEO();
  simul2::CERRARFLOG();
  EXPECT_EQ(std::filesystem::file_size("korvel.log"), 0u);
}

// The log is a diagnostic: one that cannot be opened is said once on
// standard error and the run goes on without it, and a log that is a link
// or another user's file is left as it is.
TEST_F(Stepping, LogThatCannotBeOpenedIsSaidAndTheRunGoesOn) {
  struct {
    const char* nombre;
    std::function<void()> preparar;
    const char* motivo;  // "" when the log opens
    const char* registro;  // the file that becomes the log
  } casos[] = {
      {"a directory", [] { ASSERT_EQ(mkdir("korvel.log", 0700), 0); }, "Is a directory", ""},
      {"a link",
       [] {
         std::ofstream("objetivo") << "guardado\n";
         ASSERT_EQ(symlink("objetivo", "korvel.log"), 0);
       },
       "es un enlace simb\xC3\xB3lico y no se sigue", ""},
      {"KORVEL_LOG", [] { setenv("KORVEL_LOG", "otro.log", 1); }, "", "otro.log"},
  };
  // The cases want the default log; whatever the environment had comes back.
  const pruebas::TENTORNO registro("KORVEL_LOG", nullptr);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    banco::DirectorioTemporal dir;
    c.preparar();
    testing::internal::CaptureStderr();
    simul2::ALINICIO();
    const std::string errores = testing::internal::GetCapturedStderr();
    unsetenv("KORVEL_LOG");
    if (*c.motivo != '\0') {
      EXPECT_EQ(simul2::FLOG, nullptr);
      EXPECT_NE(errores.find(std::string("no se puede crear el registro korvel.log: ") + c.motivo +
                             "; se sigue sin \xC3\xA9l"),
                std::string::npos)
          << errores;
      EXPECT_EQ(std::count(errores.begin(), errores.end(), '\n'), 1) << errores;
    } else {
      EXPECT_EQ(errores, "");
      ASSERT_NE(simul2::FLOG, nullptr);
      EXPECT_TRUE(std::filesystem::exists(c.registro));
      EXPECT_FALSE(std::filesystem::exists("korvel.log"));
    }
    dtmax0 = 0.1;
    tfinal = 0.5;
    Instale(RLCirt1, RLCirt2, RLInicio);
    ts = 0.2;
    simul2::PASEO();
    EXPECT_GT(variable::T, 0.5);
    simul2::CERRARFLOG();
    if (std::filesystem::exists("objetivo")) {
      std::ifstream f("objetivo");
      std::string linea;
      std::getline(f, linea);
      EXPECT_EQ(linea, "guardado");
    }
  }
}

// Every capacity reached at once: 24 nodes, 12 states and 7 time functions
// fill the 56 columns. Each closed contact is a zero-volt generator of the
// node tree, so 24 nodes leave room for 24 of them less the two rails.
constexpr int kFases = 6;
constexpr int kInterruptores = 16;
bool Conduce(int k) {
  return std::sin(2 * std::acos(-1.0) * 50 * T - k * std::acos(-1.0) / 3) > 0.0;
}
void CapacidadCirt1() {
  VG(0, 0, 1, 100.0);   // +rail
  VG(0, 0, 2, -100.0);  // -rail
  for (int k = 0; k < kFases; ++k) {
    L(3 + k, 9 + k, 1e-3);
    C(9 + k, 0, 1e-5);
    R(9 + k, 0, 10.0);
  }
  for (int n = 15; n <= 24; ++n) R(n, 9 + (n - 15) % kFases, 50.0);
  for (int l = 1; l <= 7; ++l) IG(l, 0, 9 + (l - 1) % kFases, 0.5);
}
void CapacidadCirt2() {
  for (int k = 0; k < kFases; ++k) libep::LL2P(1, 3 + k, 2, Conduce(k));
  for (int n = 15; n <= 24; ++n) libep::LL2P(1, n, 2, Conduce(n));
}
void CapacidadInicio() {
  NN = 24;
  NINDEP = 7;
  TINICIAL = 0.0;
  TFINAL = 0.02;
  DTMAX0 = 1e-5;
}

TEST_F(Stepping, CircuitAtTheCapacitiesFormulatesAndSteps) {
  Instale(CapacidadCirt1, CapacidadCirt2, CapacidadInicio);
  filusr::GANCHOS.FUNCSR = [](double t) {
    for (int l = 1; l <= 7; ++l) RF[l] = std::sin(2 * std::acos(-1.0) * 50 * t + l);
  };
  static int pescas;
  static double vMax;
  pescas = 0;
  vMax = 0.0;
  nodosDistintos = 0;
  filusr::GANCHOS.PESCA = [] {
    ++pescas;
    for (int k = 9; k < 9 + kFases; ++k) vMax = std::max(vMax, std::fabs(V[k]));
    CuenteNodosDistintos();
  };
  simul2::PASEO();
  EXPECT_EQ(nodosDistintos, 0);
  EXPECT_EQ(NX, cytipos::QNX);
  EXPECT_EQ(N, cytipos::QN);
  EXPECT_EQ(NM, cytipos::QNM);
  EXPECT_EQ(NDIODOS, kInterruptores);
  EXPECT_GT(T, 0.02);
  EXPECT_GT(pescas, 100);
  // The filtered phase voltages ring above the rails (Q = 1) but stay
  // bounded, and are not left at zero.
  EXPECT_LT(vMax, 200.0);
  EXPECT_GT(vMax, 10.0);
  for (int k = 1; k <= NX; ++k) EXPECT_TRUE(std::isfinite(X0[k]));
}

// ---- The stages a sampling profiler counts the run's time against --------

std::set<int> etapasFuncsr, etapasFormulacion, etapasLeyes, etapasPesca, etapasObservador;
bool pescaSale = false;
struct TSALIDAPRUEBA {};

int Etapa() { return etapas::ACTUAL; }
void FuncsrEtapa(double) { etapasFuncsr.insert(Etapa()); }
void Cirt2Etapa() {
  (CHEK ? etapasLeyes : etapasFormulacion).insert(Etapa());
  RLCirt2();
}
void PescaEtapa() {
  etapasPesca.insert(Etapa());
  // A circuit's exit unwinds the engine's loop from its after-step hook.
  if (pescaSale && T > 0.25) throw TSALIDAPRUEBA{};
}
void ObservadorEtapa() { etapasObservador.insert(Etapa()); }

// The step evaluation runs in PASO, the checking pass's laws in LEYES, the
// after-step hooks in OTRA (the skeleton's PESCA marks its own stages from
// there); a run, however it ends, leaves the stage it found.
TEST_F(Stepping, EachHookRunsInItsStageAndARunLeavesTheStageItFound) {
  dtmax0 = 1.0 / 32;
  ts = 4.0 / 32;
  tfinal = 0.5;
  Instale(RLCirt1, Cirt2Etapa, RLInicio);
  filusr::GANCHOS.FUNCSR = FuncsrEtapa;
  filusr::GANCHOS.PESCA = PescaEtapa;
  const filusr::TOBSERVADOR observador{.ANTESDEPESCA = ObservadorEtapa,
                                       .DESPUESDEPESCA = ObservadorEtapa};
  filusr::OBSERVAR(observador);
  for (bool sale : {false, true}) {
    pescaSale = sale;
    for (auto* e : {&etapasFuncsr, &etapasFormulacion, &etapasLeyes, &etapasPesca, &etapasObservador})
      e->clear();
    etapas::ACTUAL = etapas::FINBARRIDO;
    if (sale) {
      EXPECT_THROW(simul2::PASEO(), TSALIDAPRUEBA);
    } else {
      simul2::PASEO();
    }
    EXPECT_EQ(etapas::ACTUAL, etapas::FINBARRIDO) << sale;
    EXPECT_EQ(etapasFuncsr, std::set<int>{etapas::PASO}) << sale;
    EXPECT_EQ(etapasFormulacion, std::set<int>{etapas::PASO}) << sale;
    EXPECT_EQ(etapasLeyes, std::set<int>{etapas::LEYES}) << sale;
    EXPECT_EQ(etapasPesca, std::set<int>{etapas::OTRA}) << sale;
    EXPECT_EQ(etapasObservador, std::set<int>{etapas::OTRA}) << sale;
  }
  filusr::DEJARDEOBSERVAR(observador);
  etapas::ACTUAL = etapas::OTRA;
}

TEST(simul2, TraceNumberFormat) {
  const std::pair<double, const char*> casos[] = {
      {0.0012345, " 1.2E-003"}, {-250.0, "-2.5E+002"}, {0.0, " 0.0E+000"},
      {-0.0, " 0.0E+000"},      {9.96, " 1.0E+001"},   {1e-300, " 1.0E-300"},
      {-3.14159, "-3.1E+000"},  {123456.0, " 1.2E+005"},
  };
  for (auto [x, texto] : casos) EXPECT_EQ(simul2::FORMATOTRAZA(x), texto) << x;
}

}  // namespace
