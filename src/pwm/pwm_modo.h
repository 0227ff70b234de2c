// Harmonic-elimination angle solver: the M switching angles of a quarter
// period for which one chosen harmonic has a prescribed amplitude and M - 1
// other chosen harmonics vanish, by Newton's method with step halving from
// equally spaced start angles. Three pattern kinds (modes) are offered.
//
// Arrays are fixed-size and 1-based (element 0 is unused), so a solve
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>

namespace pwm_modo {

inline constexpr int32_t MMAX = 50;  // most angles and equations

using VECTOR = std::array<double, MMAX + 1>;  // [1..50]: angles, residuals, Newton steps
using FILA = std::array<int32_t, MMAX + 1>;   // [1..50]: harmonic orders
using MATRIZ = std::array<VECTOR, MMAX + 1>;  // [1..50][1..50]: row i is equation i

// The present mode (1, 2 or 3) and what it sets; mode 2 at program start.
// FI and CALCGRAD read them, so DETERMINARMODO comes before CALCANG.
inline int32_t MODO = 2;
inline int32_t MULT = 2;
inline double TERMINO_IND = 1.0;

// Settings of the iteration (writable, so a test can force a failed solve).
inline double EPS = 0.01;          // relative tolerance on the residual
inline int32_t MAXINTERAC = 50;    // passes of the Newton iteration
inline double PASOMINIMO = 1e-10;  // smallest fraction of a Newton step tried

// Mode 1: TERMINO_IND 0, MULT -1 (levels 0 and 1, at 0 up to the first
// angle); mode 2: 1, 2 (levels +1 and -1, at +1 first); mode 3: 1, 1 (levels
// 1 and 0, at 1 first). Any other value sets MODO only.
void DETERMINARMODO(int32_t MD);

// TERMINO_IND + sum over i = 1..M of MULT*s_i*cos(NI*ALFA[i]), s_1 = -1,
// s_2 = +1, alternating: the n-th harmonic of the mode's pattern is
// (4/(n*pi))*FI(n).
double FI(int32_t NI, int32_t M, const VECTOR& ALFA);

// F[i] := FI(N[i], M, ALFA), i = 1..M.
void CALCF(VECTOR& F, const FILA& N, const VECTOR& ALFA, int32_t M);

// GRADIENTE[i][j] := d FI(N[i]) / d ALFA[j] = sin(N[i]*ALFA[j])*(N[i]*s_j*(-MULT)).
void CALCGRAD(MATRIZ& GRADIENTE, int32_t M, const VECTOR& ALFA, const FILA& N);

// Euclidean norm of V[1..DIM].
double NORMA(const VECTOR& V, int32_t DIM);

// Gauss-Jordan inversion with partial pivoting, in place. On an exact zero
// pivot A keeps its partly reduced contents (it is then not an inverse).
void INVER(MATRIZ& A, int32_t N);

// X := -A^-1 * B; A is replaced by its inverse (INVER).
void SIST(MATRIZ& A, VECTOR& X, const VECTOR& B, int32_t DIM);

// Solves FI(N[1]) = F1, FI(N[i]) = 0 for i = 2..M and writes the M angles in
// radians to ALFA[1..M], converged or not. True when the residual fell to
// |EPS*F1| or below within the first MAXINTERAC - 1 passes. M in 1..MMAX.
bool CALCANG(const FILA& N, int32_t M, double F1, VECTOR& ALFA);

}  // namespace pwm_modo
