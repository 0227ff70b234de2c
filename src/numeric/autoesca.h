// Axis scale selection: a step of 1, 2 or 5 times a power of ten and limits
// that are whole multiples of it, plus the rounding and decimal-logarithm
// helpers it is built from.
#pragma once

#include <cstdint>

namespace autoesca {

inline double LN10 = 2.302585092994046;

void INITIALIZE();

// Floor and ceiling. Values beyond the 64-bit range saturate; NaN gives 0.
int64_t INTINF(double X);
int64_t INTSUP(double X);
// Decimal logarithm and its inverse.
double LOG(double X);
double EXP10(double X);

// On entry X1, X2 are the range to show (either order) and N the wanted
// number of divisions; on return X1, X2 are the axis limits enclosing the
// range, DX the 1-2-5 step and N the resulting number of divisions. MODO 1
// (enclosing) is the only mode. A request of fewer than one division counts
// as one. A non-finite end leaves X1, X2 as they are and returns DX = 0, N = 0.
void ESCALA125N(double& X1, double& X2, double& DX, int32_t& N, int MODO);

}  // namespace autoesca
