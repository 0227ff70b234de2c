// The exact discretisation of a 6-state, 2-input system over one step: one
// exponential of a 16 x 16 block matrix, which an engine would pay at every
// change of step length or switch state.
#include <benchmark/benchmark.h>

#include "numeric/exponencial.h"

namespace {

void BM_DISCRETIZAR_6x6(benchmark::State& state) {
  constexpr int n = 6, m = 2;
  // A ladder of three RLC sections: states alternate inductor current and
  // capacitor voltage; the inputs are the source voltage at the first
  // inductor and a load current drawn from the last capacitor.
  double a[n * n] = {}, b[n * m] = {};
  const double l = 1e-3, c = 1e-5, r = 0.5;
  for (int k = 0; k < n; k += 2) {
    a[k * n + k] = -r / l;
    a[k * n + k + 1] = -1.0 / l;
    if (k > 0) a[k * n + k - 1] = 1.0 / l;
    a[(k + 1) * n + k] = 1.0 / c;
    if (k + 2 < n) a[(k + 1) * n + k + 2] = -1.0 / c;
  }
  b[0 * m + 0] = 1.0 / l;
  b[(n - 1) * m + 1] = -1.0 / c;
  exponencial::TDISCRETO d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(exponencial::DISCRETIZAR(n, m, a, b, 5e-5, d));
    benchmark::DoNotOptimize(d.PHI.data());
  }
}
BENCHMARK(BM_DISCRETIZAR_6x6);

}  // namespace

BENCHMARK_MAIN();
