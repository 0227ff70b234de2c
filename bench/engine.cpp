// Engine costs on an LC-filtered three-phase bridge driven by sine-triangle
// PWM: 12 nodes, 6 states, 3 switches, 3 time functions. The filter star is
// tied to the DC midpoint (the reference): left floating, it would make the
// inductor currents dependent, and through a resistor it would add a stiff
// zero-sequence mode that the stable step would have to follow.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/FormaEc.h"
#include "engine/fijapaso.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul2.h"
#include "engine/variable.h"

// Every heap allocation of the process is counted, so a benchmark can prove
// that its loop allocates nothing. (g++ cannot see that the replaced new
// and delete below pair malloc with free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> asignaciones{0};
}
void* operator new(std::size_t n) {
  asignaciones.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace variable;

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 2 * kPi * 50.0;
constexpr double kPortadora = 1050.0;  // carrier, Hz

double Triangulo(double t) {
  const double f = t * kPortadora - std::floor(t * kPortadora);
  return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

void Cirt1() {
  lib_basi::VG(0, 0, 1, 100.0);
  lib_basi::VG(0, 0, 2, -100.0);
  for (int k = 0; k < 3; ++k) {
    lib_basi::R(3 + k, 6 + k, 0.1);
    lib_basi::L(6 + k, 9 + k, 1e-3);
    lib_basi::C(9 + k, 12, 20e-6);
    lib_basi::R(9 + k, 12, 10.0);
  }
  lib_basi::R(12, 0, 0.0);  // neutral link
}
void Cirt2() {
  const double portadora = Triangulo(T);
  for (int k = 0; k < 3; ++k) libep::LL2P(1, 3 + k, 2, RF[k + 1] > portadora);
}
void Funcsr(double t) {
  for (int k = 0; k < 3; ++k) RF[k + 1] = 0.8 * std::sin(kW * t - k * 2 * kPi / 3);
}
void Inicio() {
  NN = 12;
  NINDEP = 3;
  TINICIAL = 0.0;
  TFINAL = 1.0;
  DTMAX0 = 20e-6;
  PASODIVISOR = 10.0;
  TMAXTMIN = 1000.0;
}

void Instale() {
  variable::INITIALIZE();
  filusr::GANCHOS.CIRT1 = Cirt1;
  filusr::GANCHOS.CIRT2 = Cirt2;
  filusr::GANCHOS.FUNCSR = Funcsr;
  filusr::GANCHOS.INICIO = Inicio;
  filusr::GANCHOS.PESCA = filusr::SINACCION;
}

// The circuit sized and formulated at T = 3 ms, as PASEO leaves it.
void Prepare() {
  Instale();
  filusr::GANCHOS.INICIO();
  T = 3e-3;
  FormaEc::DIMENCIONE();
  simul2::BEE();
}

void BM_RUNC(benchmark::State& state) {
  Prepare();
  X0[1] = 2.0;
  X0[4] = -30.0;
  const long antes = asignaciones.load();
  for (auto _ : state) {
    simul2::RUNC(DT);
    benchmark::DoNotOptimize(X[1]);
  }
  const long dentro = asignaciones.load() - antes;
  state.counters["allocs"] = static_cast<double>(dentro);
  if (dentro != 0) state.SkipWithError("RUNC allocated on the heap");
}
BENCHMARK(BM_RUNC);

void BM_OBTENERECUACIONES_PASOESTABLE(benchmark::State& state) {
  Prepare();
  int estado = 0;
  for (auto _ : state) {
    // Walk through the six bridge states a PWM period visits.
    estado = (estado + 1) % 6;
    DX[1] = estado < 3;
    DX[2] = estado >= 2 && estado < 5;
    DX[3] = estado >= 4 || estado == 0;
    DX0 = DX;
    FormaEc::OBTENERECUACIONES();
    DTMAX = DTMAX0;
    fijapaso::PASOESTABLE(DTMAX);
    benchmark::DoNotOptimize(DTMAX);
  }
}
BENCHMARK(BM_OBTENERECUACIONES_PASOESTABLE);

void BM_PASEO_1s(benchmark::State& state) {
  for (auto _ : state) {
    Instale();
    filusr::GANCHOS.PESCA = [] {};
    simul2::PASEO();
    benchmark::DoNotOptimize(X0[1]);
  }
  state.SetLabel("1 s simulated");
}
BENCHMARK(BM_PASEO_1s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
