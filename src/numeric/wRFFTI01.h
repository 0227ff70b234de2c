// Preparation and work storage of the mixed-radix real FFT: the factor list
// and the twiddle table for one size at a time, shared by every caller.
#pragma once

#include <cstdint>
#include <vector>

namespace wRFFTI01 {

// Prepared size; 0 or less when unprepared. The arrays below are 1-based
// (element 0 unused) and hold N entries while N > 0, none otherwise.
inline int32_t N = 0;
inline std::vector<double> CPTR;     // input copy, then the transformed sequence
inline std::vector<double> CHPTR;    // second work array of the passes
inline std::vector<double> WAPTR;    // twiddle table
inline std::vector<int32_t> IFACPTR; // [1] = N, [2] = NF, [3..NF+2] = factors

// Room for the longest factor list of a 32-bit size (at most 31 factors).
inline constexpr int IFACTAM = 33;

// Prepares for NINIT points; nothing happens when already prepared for it.
void INIT(int32_t NINIT);
void DONE();

// Factor list (4 first, then 2, 3, 5, 7, 9, ...; a factor 2 is moved to the
// front) and twiddles by rotation, for the prepared N > 1. WA and IFAC are
// 1-based.
void EZFFT1(double WA[], int32_t IFAC[]);

}  // namespace wRFFTI01
