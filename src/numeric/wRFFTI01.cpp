/*
 * Keeps the one shared preparation of the real FFT. INIT sizes the 1-based work arrays and fills
 * the factor list and twiddle table through EZFFT1, and DONE releases them. A repeated INIT with
 * the same size keeps everything, while a different size releases and rebuilds.
 */
#include "numeric/wRFFTI01.h"

#include <cmath>

namespace wRFFTI01 {

void INIT(int32_t NINIT) {
    if (NINIT == N) return;
    if (N > 0) DONE();
    N = NINIT;
    if (N <= 0) return;
    const auto n = static_cast<std::size_t>(N) + 1;
    CHPTR.assign(n, 0.0);
    CPTR.assign(n, 0.0);
    WAPTR.assign(n, 0.0);
    IFACPTR.assign(IFACTAM + 1, 0);
    // For N = 1 EZFFT1 is not called, so IFACPTR and WAPTR stay all zeros.
    if (N > 1) EZFFT1(WAPTR.data(), IFACPTR.data());
}

void DONE() {
    if (N <= 0) return;
    // Give the memory back, not just the elements.
    std::vector<double>().swap(CHPTR);
    std::vector<double>().swap(CPTR);
    std::vector<double>().swap(WAPTR);
    std::vector<int32_t>().swap(IFACPTR);
    N = 0;
}

void EZFFT1(double WA[], int32_t IFAC[]) {
    int32_t NL = N;
    int32_t NF = 0;
    constexpr int32_t primeros[4] = {4, 2, 3, 5};
    int j = 0;
    int32_t NTRY = 0;
    while (NL != 1) {
        NTRY = j < 4 ? primeros[j] : NTRY + 2;
        ++j;
        while (NL % NTRY == 0) {
            ++NF;
            IFAC[NF + 2] = NTRY;
            NL /= NTRY;
            // A 2 found after another factor is moved to IFAC[3]. N = 8 yields 4 then 2, stored as
            // 2, 4. N = 12 yields 4, 3.
            if (NTRY == 2 && NF != 1) {
                for (int i = NF + 1; i >= 3; --i) IFAC[i + 1] = IFAC[i];
                IFAC[3] = 2;
            }
        }
    }
    IFAC[1] = N;
    IFAC[2] = NF;

    const double ARGH = 6.283185307179586 / static_cast<double>(N);
    int32_t IS = 0;
    int32_t L1 = 1;
    // The last factor gets no twiddles. (CH1, SH1) is the J-th multiple of the angle L1 2π/N,
    // built by the addition formulas. The inner loop rotates by it again, so the pairs from
    // WA[IS+1] hold cos and sin of k times that angle, k = 1, 2, .... Each J's block then advances
    // IS by IDO.
    for (int K1 = 1; K1 <= NF - 1; ++K1) {
        const int32_t IP = IFAC[K1 + 2];
        const int32_t L2 = L1 * IP;
        const int32_t IDO = N / L2;
        const double ARG1 = static_cast<double>(L1) * ARGH;
        const double DCH1 = std::cos(ARG1);
        const double DSH1 = std::sin(ARG1);
        double CH1 = 1.0;
        double SH1 = 0.0;
        for (int32_t J = 1; J <= IP - 1; ++J) {
            const double CH1H = DCH1 * CH1 - DSH1 * SH1;
            SH1 = DCH1 * SH1 + DSH1 * CH1;
            CH1 = CH1H;
            int32_t I = IS + 2;
            WA[I - 1] = CH1;
            WA[I] = SH1;
            for (int32_t II = 5; II <= IDO; II += 2) {
                I += 2;
                WA[I - 1] = CH1 * WA[I - 3] - SH1 * WA[I - 2];
                WA[I] = CH1 * WA[I - 2] + SH1 * WA[I - 3];
            }
            IS += IDO;
        }
        L1 = L2;
    }
}

}  // namespace wRFFTI01
