// Circuit 07's table build (CREARBARREDOR: mode, CALCANG, angles to
// fractions, shortest interval, step bound) at the heaviest panel settings,
// 19 angles, target <= 200 us so that a sweep end never stalls the display;
// the solver alone at the start setting; and circuits 06 and 07 run through
// their own run procedures with and without drawing (sim_s_per_wall_s:
// simulated seconds per wall-clock second, targets 50 and 200).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul06.h"
#include "circuits/u_simul07.h"
#include "engine/variable.h"
#include "platform/wingraph.h"
#include "pwm/pwm_modo.h"
#include "scope/traxp.h"

namespace {

pwm_modo::FILA Impares() {
  pwm_modo::FILA n{};
  for (int k = 1; k <= pwm_modo::MMAX; ++k) n[k] = 2 * k - 1;
  return n;
}

// One table of 19 angles (M-1 = 18) at the given mode and u1.
void BM_CrearBarredor19(benchmark::State& state) {
  const int modo = static_cast<int>(state.range(0));
  const double u1 = state.range(1) / 100.0;
  u_simul07::KARMONICOSAELIMINAR = Impares();
  u_simul07::MODOELIMINACION = modo;
  for (auto _ : state) {
    u_simul07::CREARBARREDOR(u_simul07::BARREDOR, u_simul07::KARMONICOSAELIMINAR, u1, 18);
    benchmark::DoNotOptimize(u_simul07::BARREDOR);
  }
  if (u_simul07::FALLO != 0.0) state.SkipWithError("table rejected");
}
BENCHMARK(BM_CrearBarredor19)
    ->ArgsProduct({{1, 2, 3}, {10, 40, 75}})
    ->ArgNames({"modo", "u1x100"})
    ->Unit(benchmark::kMicrosecond);

// Every 19-angle setting in turn: the worst of them is what matters.
void BM_CrearBarredor19TodosLosAjustes(benchmark::State& state) {
  u_simul07::KARMONICOSAELIMINAR = Impares();
  int64_t tablas = 0;
  for (auto _ : state) {
    for (int modo = 1; modo <= 3; ++modo) {
      u_simul07::MODOELIMINACION = modo;
      for (int k = 0; k <= 13; ++k) {
        u_simul07::CREARBARREDOR(u_simul07::BARREDOR, u_simul07::KARMONICOSAELIMINAR,
                                 (10 + 5 * k) / 100.0, 18);
        ++tablas;
      }
    }
  }
  // Seconds per table, averaged over the 42 settings.
  state.counters["s_per_table"] = benchmark::Counter(
      static_cast<double>(tablas), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrearBarredor19TodosLosAjustes)->Unit(benchmark::kMillisecond);

void BM_CalcAngInicio(benchmark::State& state) {
  const pwm_modo::FILA n = Impares();
  pwm_modo::DETERMINARMODO(2);
  pwm_modo::VECTOR a{};
  for (auto _ : state) benchmark::DoNotOptimize(pwm_modo::CALCANG(n, 11, 0.6, a));
}
BENCHMARK(BM_CalcAngInicio)->Unit(benchmark::kMicrosecond);

constexpr int BARRIDOS = 30;
int barridos = 0;

void CONTARBARRIDO() {
  if (++barridos >= BARRIDOS) esqueleto::DETENER = true;
}

void PREPARAR() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  setenv("KORVEL_VIDEO", "headless", 1);
  setenv("KORVEL_SCREEN", "1024x768", 1);
  circuitos::INICIARMODULOS();
  traxp::INICIEGR();
}

void BM_Circuito(benchmark::State& state, cytipos::EXTPROC run, bool dibujar) {
  PREPARAR();
  wingraph::SetNullDrawing(!dibujar);
  esqueleto::OBSERVADOR = {};
  esqueleto::OBSERVADOR.BARRIDOMEDIDO = CONTARBARRIDO;
  double simulado = 0.0;
  for (auto _ : state) {
    barridos = 0;
    esqueleto::DETENER = false;
    run();
    simulado += barridos * (variable::TFINAL - variable::TINICIAL);
  }
  esqueleto::OBSERVADOR = {};
  wingraph::SetNullDrawing(false);
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulado, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Circuito, Sim06_drawing, u_simul06::RUN_SIMUL06, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim06_no_draw, u_simul06::RUN_SIMUL06, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim07_drawing, u_simul07::RUN_SIMUL07, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim07_no_draw, u_simul07::RUN_SIMUL07, false)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
