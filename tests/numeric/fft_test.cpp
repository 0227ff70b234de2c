/*
 * Checks Wrfftf01::FFTF against a direct DFT summed in long double, for sizes 1 to 64 and some
 * larger ones, with the AVX2 flag both off and on. It also checks the factors that wRFFTI01::INIT
 * stores and whether INIT rebuilds its tables. Every array is 1-based: samples are r[1..n] and
 * coefficients are a[1..n/2] and b[1..n/2]. INIT must come before FFTF, because the tables, the
 * size and the AVX2 flag are shared globals. The output arrays are prefilled with NaN so that any
 * slot written outside the expected range shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "numeric/Wrfftf01.h"
#include "numeric/wRFFTI01.h"

namespace {

// NaN never compares equal, so the unwritten slots are tested with isnan.
constexpr double kSinEscribir = std::numeric_limits<double>::quiet_NaN();

struct Coeficientes {
    double a0 = 0.0;
    std::vector<double> a, b;  // 1-based
};

// The coefficients by their definition, summed in long double.
Coeficientes dftDirecta(const std::vector<double>& r) {
    const int n = static_cast<int>(r.size()) - 1;
    const long double dospi = 6.283185307179586476925286766559L;
    // Each angle is computed once. The sums look it up by (k(i - 1)) mod n: for n = 6, k = 2 and i
    // = 5, that is 8 mod 6 = 2.
    std::vector<long double> cosTab(n), sinTab(n);
    for (int m = 0; m < n; ++m) {
        cosTab[m] = std::cos(dospi * m / n);
        sinTab[m] = std::sin(dospi * m / n);
    }
    Coeficientes c;
    c.a.assign(n / 2 + 1, 0.0);
    c.b.assign(n / 2 + 1, 0.0);
    long double suma = 0;
    for (int i = 1; i <= n; ++i) suma += r[i];
    c.a0 = static_cast<double>(suma / n);
    for (int k = 1; k <= n / 2; ++k) {
        long double sa = 0, sb = 0;
        for (int i = 1; i <= n; ++i) {
            const int m = static_cast<int>((static_cast<long long>(k) * (i - 1)) % n);
            sa += r[i] * cosTab[m];
            sb += r[i] * sinTab[m];
        }
        // For even n, the Nyquist term is scaled by 1/n and has no sine part. For n = 2 that gives
        // a[1] = (r[1] - r[2]) / 2.
        const bool nyquist = (n % 2 == 0 && k == n / 2);
        c.a[k] = static_cast<double>((nyquist ? 1.0L : 2.0L) * sa / n);
        c.b[k] = nyquist ? 0.0 : static_cast<double>(2.0L * sb / n);
    }
    return c;
}

// Size and whether the AVX2 build of the passes may be used.
class FftfContraDft : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    // The test body treats the flag's starting value as whether AVX2 may be used. TearDown
    // restores it, so the next case sees the same value.
    void SetUp() override { antes_ = Wrfftf01::USARAVX2; }
    void TearDown() override { Wrfftf01::USARAVX2 = antes_; }

private:
    bool antes_ = false;
};

TEST_P(FftfContraDft, CoincideConLaDefinicionYNoEscribeDeMas) {
    const auto [n, avx2] = GetParam();
    if (avx2 && !Wrfftf01::USARAVX2) GTEST_SKIP() << "processor without AVX2";
    Wrfftf01::USARAVX2 = avx2;
    std::mt19937_64 gen(1234u + static_cast<unsigned>(n));
    std::uniform_real_distribution<double> dist(-10.0, 10.0);
    std::vector<double> r(n + 1);
    for (int i = 1; i <= n; ++i) r[i] = dist(gen);
    const std::vector<double> original = r;

    // INIT prepares the shared tables for this n, and FFTF reads them.
    wRFFTI01::INIT(n);
    double a0 = kSinEscribir;
    // The two slots past n/2 stay NaN unless FFTF writes beyond the coefficients it should.
    std::vector<double> a(n / 2 + 3, kSinEscribir), b(n / 2 + 3, kSinEscribir);
    Wrfftf01::FFTF(r.data(), a0, a.data(), b.data());
    // FFTF must leave its input unchanged, which also lets the same r serve the reference DFT.
    EXPECT_EQ(r, original);

    const Coeficientes ref = dftDirecta(r);
    double mayor = std::fabs(ref.a0);
    for (int k = 1; k <= n / 2; ++k) mayor = std::max({mayor, std::fabs(ref.a[k]), std::fabs(ref.b[k])});
    // The tolerance is relative to the largest coefficient, because small coefficients can only be
    // as accurate as the largest.
    const double tol = 1e-12 * mayor;

    EXPECT_NEAR(a0, ref.a0, tol);
    // N = 1 writes only the mean; N = 2 the mean and A[1].
    const int escritosA = n / 2;
    // For n = 1, n/2 is 0, so neither array is written. For n = 2, only A[1] is.
    const int escritosB = n == 2 ? 0 : n / 2;
    for (int k = 1; k <= escritosA; ++k) EXPECT_NEAR(a[k], ref.a[k], tol) << "A[" << k << "]";
    for (int k = 1; k <= escritosB; ++k) EXPECT_NEAR(b[k], ref.b[k], tol) << "B[" << k << "]";
    for (int k = escritosA + 1; k < static_cast<int>(a.size()); ++k) EXPECT_TRUE(std::isnan(a[k])) << k;
    for (int k = escritosB + 1; k < static_cast<int>(b.size()); ++k) EXPECT_TRUE(std::isnan(b[k])) << k;
    // Index 0 of both arrays is never written, since the mean goes to a0.
    EXPECT_TRUE(std::isnan(a[0]) && std::isnan(b[0]));
}

std::vector<int> tamanos() {
    std::vector<int> v;
    for (int n = 1; n <= 64; ++n) v.push_back(n);
    for (int n : {77, 98, 100, 256, 512, 1000, 1001, 6000}) v.push_back(n);
    return v;
}

// Combine pairs every size with both values of the AVX2 flag.
INSTANTIATE_TEST_SUITE_P(Tamanos, FftfContraDft,
                         ::testing::Combine(::testing::ValuesIn(tamanos()), ::testing::Bool()));

TEST(EZFFT1, FactoresConCuatroPrimeroYUnDosDelante) {
    const struct {
        int n;
        std::vector<int> factores;
    } casos[] = {
        {512, {2, 4, 4, 4, 4}}, {256, {4, 4, 4, 4}}, {40, {2, 4, 5}}, {60, {4, 3, 5}},
        {14, {2, 7}},           {6, {2, 3}},          {98, {2, 7, 7}}, {1000, {2, 4, 5, 5, 5}},
    };
    for (const auto& c : casos) {
        wRFFTI01::INIT(c.n);
        const auto& ifac = wRFFTI01::IFACPTR;
        // IFACPTR holds n at [1], the number of factors at [2] and the factors from [3]. For 512
        // the factors are 2 then four 4s, and 2*4*4*4*4 = 512.
        ASSERT_EQ(ifac[1], c.n);
        ASSERT_EQ(ifac[2], static_cast<int>(c.factores.size())) << c.n;
        for (std::size_t i = 0; i < c.factores.size(); ++i) EXPECT_EQ(ifac[i + 3], c.factores[i]) << c.n;
    }
}

TEST(WRFFTI01, PreparaSoloCuandoCambiaElTamano) {
    // DONE first, so that the next INIT prepares from scratch.
    wRFFTI01::DONE();
    wRFFTI01::INIT(512);
    const double* tabla = wRFFTI01::WAPTR.data();
    wRFFTI01::WAPTR[1] = 42.0;  // a re-preparation would overwrite it
    wRFFTI01::INIT(512);
    // Both the same buffer and the surviving marker show that INIT with an unchanged size does
    // nothing.
    EXPECT_EQ(wRFFTI01::WAPTR.data(), tabla);
    EXPECT_EQ(wRFFTI01::WAPTR[1], 42.0);

    wRFFTI01::INIT(256);
    EXPECT_EQ(wRFFTI01::N, 256);
    // CPTR holds n + 1 entries for the new size.
    EXPECT_EQ(wRFFTI01::CPTR.size(), 257u);
    EXPECT_NE(wRFFTI01::WAPTR[1], 42.0);

    wRFFTI01::INIT(0);
    EXPECT_EQ(wRFFTI01::N, 0);
    EXPECT_TRUE(wRFFTI01::CPTR.empty() && wRFFTI01::WAPTR.empty() && wRFFTI01::IFACPTR.empty());
    // Unprepared: nothing is read or written.
    double a0 = 7.0;
    // With no size prepared, FFTF returns without touching any argument, so null pointers are
    // accepted and a0 keeps its value.
    Wrfftf01::FFTF(nullptr, a0, nullptr, nullptr);
    EXPECT_EQ(a0, 7.0);
}

}  // namespace
