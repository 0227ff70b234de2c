// Forward mixed-radix real FFT on the storage prepared by wRFFTI01, giving
// the Fourier coefficients of one period of a real sequence.
#pragma once

#include <cstdint>

namespace Wrfftf01 {

// The radix-2 and radix-4 passes have a build for AVX2 processors, used when
// this is true (at start-up: when the processor has AVX2). Both builds give
// the same results; clearing it selects the other one.
extern bool USARAVX2;

// R[1..N] (1-based; R itself is not changed) of the size prepared with
// wRFFTI01::INIT gives AZERO, the mean, and A[k], B[k], the cosine and sine
// amplitudes of harmonic k, k = 1 .. N div 2 (A and B are 1-based):
//   R[i] = AZERO + sum_k A[k] cos(2 pi k (i-1)/N) + B[k] sin(2 pi k (i-1)/N).
// For even N, A[N/2] is the alternating mean and B[N/2] = 0. N = 1 writes
// only AZERO; N = 2 writes AZERO and A[1]. Unprepared: nothing is written.
void FFTF(const double R[], double& AZERO, double A[], double B[]);

// Unscaled forward transform of C[1..N] in FFTPACK's real layout, with CH as
// scratch: C[1] = sum x, C[2k] = sum x cos, C[2k+1] = -sum x sin, and for even
// N, C[N] = alternating sum. The factor list gives N.
void RFFTF1(double C[], double CH[], const double WA[], const int32_t IFAC[]);

// The passes of one factor; arrays are 1-based, twiddles start at WAn[1].
void RADF2(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[]);
void RADF3(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[],
           const double WA2[]);
void RADF4(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[],
           const double WA2[], const double WA3[]);
void RADF5(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[],
           const double WA2[], const double WA3[], const double WA4[]);
// Any odd factor IP. CC, C1, C2 are views of one array and CH, CH2 of the
// other; with IDO > 1 the data come in CC and go out in CC, with IDO = 1
// they come in CH and go out in CC.
void RADFG(int32_t IDO, int32_t IP, int32_t L1, int32_t IDL1, double CC[], double C1[],
           double C2[], double CH[], double CH2[], const double WA[]);

}  // namespace Wrfftf01
