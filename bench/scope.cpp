// Per-step costs of the live display: one TRAZO (target <= 150 ns) and one
// signal-memory TIC (target <= 20 ns).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/variable.h"
#include "scope/traxp.h"
#include "signal/memorias.h"

namespace {

void BM_TRAZO(benchmark::State& state) {
    setenv("KORVEL_VIDEO", "headless", 1);
    setenv("KORVEL_SCREEN", "1024x768", 1);
    traxp::INITIALIZE();
    traxp::INICIEGR();
    traxp::GRIDX = 10;
    traxp::GRIDY = 10;
    traxp::XINICIAL = 0.0;
    traxp::XFINAL = 0.02;
    traxp::SUBPLOT(2, 2);
    traxp::DEFINAY(0, -200.0, 40.0);
    traxp::DESLIGUE(0);
    // A sweep of 2000 steps of a 50 Hz square wave, as circuit 01 draws it.
    constexpr int pasos = 2000;
    const double dt = 0.02 / pasos;
    int k = 0;
    for (auto _ : state) {
        variable::T = k * dt;
        traxp::TRAZO(0, (k % 1000) < 500 ? 100.0 : -100.0);
        if (++k == pasos) {
            k = 0;
            traxp::DESLIGUE(0);
        }
    }
    traxp::TERMINEGR();
}

void BM_TIC(benchmark::State& state) {
    memorias::TMEMORIA m(1.0 / 25600, 512, 0.0, 0.0);
    // Engine steps a little shorter than the sampling period: most calls
    // take one sample, some take none.
    const double paso = 0.8 / 25600;
    double t = 0.0;
    for (auto _ : state) {
        t += paso;
        m.TIC(t, t * 1000.0);
        if (t >= 0.02) {
            t -= 0.02;
            m.RETROCESOBARRIDO(0.02);
        }
    }
    benchmark::DoNotOptimize(m.PV.data());
}

}  // namespace

BENCHMARK(BM_TRAZO);
BENCHMARK(BM_TIC);

BENCHMARK_MAIN();
