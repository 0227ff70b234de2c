// Eigenvalues of a small dense real matrix: balancing, reduction to upper
// Hessenberg form by stabilised elimination, and the Francis double-shift QR
// iteration (the EISPACK balanc/elmhes/hqr sequence). Used by the stable-step
// selection, whose matrices have at most 12 rows; nothing is allocated.
#pragma once

#include <array>
#include <cstdint>

namespace autovalores {

inline constexpr int32_t MAXN = 12;

// A row-major n x n matrix, element (i, j) at [i * MAXN + j], 0-based.
using TMATRIZ = std::array<double, MAXN * MAXN>;

// The n eigenvalues of a (destroyed) in re[0..n-1] + i*im[0..n-1]; complex
// ones come in conjugate pairs, in no particular order. False when the QR
// iteration does not converge (30 iterations per eigenvalue, or a matrix with
// entries that are not finite); re and im are then unspecified.
bool AUTOVALORES(int32_t n, TMATRIZ& a, double* re, double* im);

}  // namespace autovalores
