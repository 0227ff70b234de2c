// The matrix exponential, and the exact discretisation of a linear system
// over one step with its input held (zero order) or ramped (first order).
// Matrices are dense, row-major, 0-based: element (i, j) of an r x c matrix
// is at [i * c + j]. Meant for systems of a few tens of states at most; each
// call allocates its own work space.
#pragma once

#include <cstdint>
#include <vector>

namespace exponencial {

// E = exp(A) for the n x n matrix A, to round-off: scaling and squaring with
// a diagonal Pade approximant of degree 3, 5, 7, 9 or 13 (Higham, "The
// scaling and squaring method for the matrix exponential revisited", 2005).
// E may be A itself. False, with E unspecified, when n < 1, when A has an
// entry that is not finite, or when exp(A) overflows (the result is not
// finite).
bool EXPM(int32_t n, const double* A, double* E);

// One step of length h of x' = A x + B u (n states, m inputs), with the input
// going in a straight line from u0 at the start of the step to u1 at its end:
//   x(h)                  = PHI x0 + GAMMA0 u0 + GAMMA1 (u1 - u0)
//   integral_0^h x(t) dt  = PSI x0 + LAMBDA0 u0 + LAMBDA1 (u1 - u0)
// where, with u(t) = u0 + (t / h) (u1 - u0),
//   PHI     = exp(A h)                                          n x n
//   GAMMA0  = integral_0^h exp(A s) ds B                        n x m
//   GAMMA1  = integral_0^h exp(A (h - s)) B (s / h) ds          n x m
//   PSI     = integral_0^h exp(A t) dt                          n x n
//   LAMBDA0 = integral_0^h GAMMA0(t) dt  (GAMMA0 of a step t)   n x m
//   LAMBDA1 = integral_0^h [integral_0^t exp(A (t - s)) B (s / h) ds] dt
//                                                               n x m
// A held input (zero-order hold) is u1 = u0: the GAMMA1 and LAMBDA1 terms
// vanish. The integral of the state gives, for instance, a step's mean of a
// state or the charge through an inductor. h may be 0 (PHI = I, the rest 0).
struct TDISCRETO {
  int32_t N = 0;  // states
  int32_t M = 0;  // inputs
  double H = 0.0;
  std::vector<double> PHI, GAMMA0, GAMMA1, PSI, LAMBDA0, LAMBDA1;
};

// Fills d for the n x n matrix A, the n x m matrix B (ignored when m = 0) and
// the step h, from one exponential of a block matrix of order 2 n + 2 m.
// False, with d unspecified, when n < 1, m < 0, h or an entry of A or B is
// not finite, or the exponential overflows.
bool DISCRETIZAR(int32_t n, int32_t m, const double* A, const double* B, double h, TDISCRETO& d);

}  // namespace exponencial
