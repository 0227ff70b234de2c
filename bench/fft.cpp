// The program's real FFT against FFTW's real-to-complex plan of the same
// size, in one run. Target: FFTF at 512 points within 2 x FFTW's time.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

#include "numeric/Wrfftf01.h"
#include "numeric/wRFFTI01.h"

namespace {

// Fixed seed 42, so both benchmarks transform the same values; index 0 stays 0 and the samples sit
// at 1 to n.
std::vector<double> datos(int n) {
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> r(n + 1);
    for (int i = 1; i <= n; ++i) r[i] = dist(gen);
    return r;
}

void BM_FFTF(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> r = datos(n);
    // n/2+1 coefficients each, written by FFTF together with a0.
    std::vector<double> a(n / 2 + 1), b(n / 2 + 1);
    double a0 = 0.0;
    // Set up for size n before any FFTF call.
    wRFFTI01::INIT(n);
    for (auto _ : state) {
        Wrfftf01::FFTF(r.data(), a0, a.data(), b.data());
        benchmark::DoNotOptimize(a0);
        benchmark::DoNotOptimize(a.data());
        // Keeps the compiler from dropping the transform's writes as unused.
        benchmark::ClobberMemory();
    }
}

void BM_FFTW_r2c(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> r = datos(n);
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    // FFTW_MEASURE may overwrite the input while planning, so the samples are copied in only after
    // the plan exists.
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    for (int i = 0; i < n; ++i) in[i] = r[i + 1];
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // The plan is destroyed before the arrays it was made for are freed.
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}

}  // namespace

BENCHMARK(BM_FFTF)->Arg(512)->Arg(256);
BENCHMARK(BM_FFTW_r2c)->Arg(512)->Arg(256);

BENCHMARK_MAIN();
