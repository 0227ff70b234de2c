// Circuit 07's table build (CREARBARREDOR: mode, CALCANG, angles to
// fractions, shortest interval, step bound) at the heaviest panel settings,
// 19 angles, target <= 200 us so that a sweep end never stalls the display;
// and the solver alone at the start setting. Circuits 06 and 07 themselves
// are timed with the others in bench_circuitos.
#include <benchmark/benchmark.h>

#include "circuits/u_simul07.h"
#include "pwm/pwm_modo.h"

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

}  // namespace

BENCHMARK_MAIN();
