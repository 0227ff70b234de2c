#include "numeric/exponencial.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace exponencial {

namespace {

using TMAT = std::vector<double>;

bool FINITOS(const double* a, size_t k) {
  for (size_t i = 0; i < k; ++i) {
    if (!std::isfinite(a[i])) return false;
  }
  return true;
}

// Largest column sum of absolute values.
double NORMA1(int32_t n, const double* a) {
  double mayor = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) s += std::fabs(a[i * n + j]);
    mayor = std::max(mayor, s);
  }
  return mayor;
}

// c = a b, c apart from a and b. Zero entries of a are skipped: the block
// matrices of DISCRETIZAR are mostly zeros.
void MULT(int32_t n, const double* a, const double* b, double* c) {
  std::fill(c, c + static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < n; ++k) {
      const double aik = a[i * n + k];
      if (aik == 0.0) continue;
      const double* bk = b + static_cast<size_t>(k) * n;
      double* ci = c + static_cast<size_t>(i) * n;
      for (int32_t j = 0; j < n; ++j) ci[j] += aik * bk[j];
    }
  }
}

// Solves p x = q for x (n x n right-hand sides), overwriting q with x and p
// with its LU factors; partial pivoting. False on an exactly zero pivot,
// which the Pade denominators of a norm within the degree's bound never have.
bool RESOLVER(int32_t n, double* p, double* q) {
  for (int32_t k = 0; k < n; ++k) {
    int32_t piv = k;
    for (int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(p[i * n + k]) > std::fabs(p[piv * n + k])) piv = i;
    }
    if (p[piv * n + k] == 0.0) return false;
    if (piv != k) {
      std::swap_ranges(p + k * n, p + (k + 1) * n, p + piv * n);
      std::swap_ranges(q + k * n, q + (k + 1) * n, q + piv * n);
    }
    const double pkk = p[k * n + k];
    for (int32_t i = k + 1; i < n; ++i) {
      const double f = p[i * n + k] / pkk;
      if (f == 0.0) continue;
      for (int32_t j = k + 1; j < n; ++j) p[i * n + j] -= f * p[k * n + j];
      for (int32_t j = 0; j < n; ++j) q[i * n + j] -= f * q[k * n + j];
    }
  }
  for (int32_t k = n - 1; k >= 0; --k) {
    for (int32_t j = 0; j < n; ++j) {
      double s = q[k * n + j];
      for (int32_t i = k + 1; i < n; ++i) s -= p[k * n + i] * q[i * n + j];
      q[k * n + j] = s / p[k * n + k];
    }
  }
  return true;
}

// Coefficients b_0..b_m of the numerator p(x) = sum b_k x^k of the [m/m] Pade
// approximant of exp(x); the denominator is p(-x).
constexpr double B3[] = {120.0, 60.0, 12.0, 1.0};
constexpr double B5[] = {30240.0, 15120.0, 3360.0, 420.0, 30.0, 1.0};
constexpr double B7[] = {17297280.0, 8648640.0, 1995840.0, 277200.0, 25200.0, 1512.0, 56.0, 1.0};
constexpr double B9[] = {17643225600.0, 8821612800.0, 2075673600.0, 302702400.0, 30270240.0,
                         2162160.0,     110880.0,     3960.0,       90.0,        1.0};
constexpr double B13[] = {64764752532480000.0, 32382376266240000.0, 7771770303897600.0,
                          1187353796428800.0,  129060195264000.0,   10559470521600.0,
                          670442572800.0,      33522128640.0,       1323241920.0,
                          40840800.0,          960960.0,            16380.0,
                          182.0,               1.0};

// The largest 1-norm for which the degree-m approximant alone (m = 3, 5, 7, 9)
// or after scaling (m = 13) has a backward error below the unit round-off.
constexpr double THETA3 = 1.495585217958292e-2;
constexpr double THETA5 = 2.539398330063230e-1;
constexpr double THETA7 = 9.504178996162932e-1;
constexpr double THETA9 = 2.097847961257068e0;
constexpr double THETA13 = 5.371920351148152e0;

// r_m(a) into e. The numerator is V + U and the denominator V - U, with U the
// odd and V the even part of p(a); the powers of a are shared between them.
bool PADE(int32_t n, const double* a, int32_t m, double* e) {
  const size_t nn = static_cast<size_t>(n) * n;
  TMAT a2(nn), a4(nn), a6(nn), u(nn), v(nn), t(nn);
  MULT(n, a, a, a2.data());
  if (m == 13) {
    const double* b = B13;
    MULT(n, a2.data(), a2.data(), a4.data());
    MULT(n, a4.data(), a2.data(), a6.data());
    // U = a [a6 (b13 a6 + b11 a4 + b9 a2) + b7 a6 + b5 a4 + b3 a2 + b1 I]
    // V =    a6 (b12 a6 + b10 a4 + b8 a2) + b6 a6 + b4 a4 + b2 a2 + b0 I
    for (size_t k = 0; k < nn; ++k) t[k] = b[13] * a6[k] + b[11] * a4[k] + b[9] * a2[k];
    MULT(n, a6.data(), t.data(), u.data());
    for (size_t k = 0; k < nn; ++k) t[k] = b[12] * a6[k] + b[10] * a4[k] + b[8] * a2[k];
    MULT(n, a6.data(), t.data(), v.data());
    for (size_t k = 0; k < nn; ++k) {
      u[k] += b[7] * a6[k] + b[5] * a4[k] + b[3] * a2[k];
      v[k] += b[6] * a6[k] + b[4] * a4[k] + b[2] * a2[k];
    }
    for (int32_t i = 0; i < n; ++i) {
      u[i * n + i] += b[1];
      v[i * n + i] += b[0];
    }
  } else {
    // Plain sums over the even powers a^0, a^2, ..., a^(m-1):
    // U = a sum b_(2k+1) a^(2k), V = sum b_(2k) a^(2k).
    const double* b = m == 3 ? B3 : m == 5 ? B5 : m == 7 ? B7 : B9;
    TMAT pot = a2, sig(nn);
    std::fill(u.begin(), u.end(), 0.0);
    std::fill(v.begin(), v.end(), 0.0);
    for (int32_t i = 0; i < n; ++i) {
      u[i * n + i] = b[1];
      v[i * n + i] = b[0];
    }
    for (int32_t k = 2; k < m; k += 2) {
      for (size_t j = 0; j < nn; ++j) {
        u[j] += b[k + 1] * pot[j];
        v[j] += b[k] * pot[j];
      }
      if (k + 2 < m) {
        MULT(n, pot.data(), a2.data(), sig.data());
        std::swap(pot, sig);
      }
    }
  }
  MULT(n, a, u.data(), t.data());  // t = U
  for (size_t k = 0; k < nn; ++k) {
    u[k] = v[k] - t[k];  // denominator
    e[k] = v[k] + t[k];  // numerator, becomes the solution
  }
  return RESOLVER(n, u.data(), e);
}

}  // namespace

bool EXPM(int32_t n, const double* A, double* E) {
  if (n < 1) return false;
  const size_t nn = static_cast<size_t>(n) * n;
  if (!FINITOS(A, nn)) return false;
  TMAT a(A, A + nn);
  const double norma = NORMA1(n, a.data());
  // The lowest degree whose bound holds costs the fewest products; above the
  // bound of degree 13, a is halved s times until it holds and the result
  // squared s times.
  int32_t m = 13;
  if (norma <= THETA3) {
    m = 3;
  } else if (norma <= THETA5) {
    m = 5;
  } else if (norma <= THETA7) {
    m = 7;
  } else if (norma <= THETA9) {
    m = 9;
  }
  int32_t s = 0;
  if (m == 13) {
    while (std::ldexp(norma, -s) > THETA13) ++s;
    for (double& x : a) x = std::ldexp(x, -s);  // exact
  }
  TMAT e(nn), t(nn);
  if (!PADE(n, a.data(), m, e.data())) return false;
  for (int32_t k = 0; k < s; ++k) {
    MULT(n, e.data(), e.data(), t.data());
    std::swap(e, t);
  }
  if (!FINITOS(e.data(), nn)) return false;
  std::copy(e.begin(), e.end(), E);
  return true;
}

// With u(t) = u0 + (t / h) w, w = u1 - u0, the step is the free motion of
//   q' = x,  x' = A x + B u,  u' = w / h,  w' = 0,
// whose state (q, x, u, w) starts at (0, x0, u0, w): then q(h) is the integral
// of x over the step. Written in the step's own time r = t / h and for
// q~ = q / h, u~ = u / g, w~ = w / g (g a power of two), the block matrix is,
// in rows and columns (q~ n, x n, u~ m, w~ m),
//       | 0   I     0      0 |
//   K = | 0   A h   B h g  0 |
//       | 0   0     0      I |
//       | 0   0     0      0 |
// and exp(K) carries (0, x0, u0 / g, w / g) to (q(h) / h, x(h), u1 / g, w / g).
// Its blocks are therefore, in row block x: PHI, g GAMMA0, g GAMMA1; in row
// block q~: PSI / h, g LAMBDA0 / h, g LAMBDA1 / h. The integral being read as
// a mean keeps row q~ of order one whatever h, and g brings B h to the size
// of A h (or of 1): a block far larger than the others would make the norm,
// and so the number of squarings, large for nothing, and the small blocks
// would lose accuracy to the large ones.
bool DISCRETIZAR(int32_t n, int32_t m, const double* A, const double* B, double h, TDISCRETO& d) {
  if (n < 1 || m < 0 || !std::isfinite(h)) return false;
  if (!FINITOS(A, static_cast<size_t>(n) * n)) return false;
  if (m > 0 && !FINITOS(B, static_cast<size_t>(n) * m)) return false;
  const int32_t nk = 2 * n + 2 * m;
  const int32_t cx = n, cu = 2 * n, cw = 2 * n + m;  // first column of each block
  TMAT k(static_cast<size_t>(nk) * nk, 0.0);
  auto K = [&](int32_t i, int32_t j) -> double& { return k[static_cast<size_t>(i) * nk + j]; };

  double normaah = 0.0, normabh = 0.0;  // largest column sums
  for (int32_t j = 0; j < n; ++j) {
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) s += std::fabs(A[i * n + j] * h);
    normaah = std::max(normaah, s);
  }
  for (int32_t j = 0; j < m; ++j) {
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) s += std::fabs(B[i * m + j] * h);
    normabh = std::max(normabh, s);
  }
  double g = 1.0;
  if (normabh > 0.0) {
    const double razon = std::max(1.0, normaah) / normabh;
    const int exponente = std::isfinite(razon) ? std::ilogb(razon) : INT_MAX;
    g = std::ldexp(1.0, std::clamp(exponente, -900, 900));
  }

  for (int32_t i = 0; i < n; ++i) {
    K(i, cx + i) = 1.0;
    for (int32_t j = 0; j < n; ++j) K(cx + i, cx + j) = A[i * n + j] * h;
    for (int32_t j = 0; j < m; ++j) K(cx + i, cu + j) = B[i * m + j] * h * g;
  }
  for (int32_t j = 0; j < m; ++j) K(cu + j, cw + j) = 1.0;

  TMAT e(k.size());
  if (!EXPM(nk, k.data(), e.data())) return false;
  auto E = [&](int32_t i, int32_t j) { return e[static_cast<size_t>(i) * nk + j]; };

  d.N = n;
  d.M = m;
  d.H = h;
  const size_t nn = static_cast<size_t>(n) * n, nm = static_cast<size_t>(n) * m;
  d.PHI.assign(nn, 0.0);
  d.PSI.assign(nn, 0.0);
  d.GAMMA0.assign(nm, 0.0);
  d.GAMMA1.assign(nm, 0.0);
  d.LAMBDA0.assign(nm, 0.0);
  d.LAMBDA1.assign(nm, 0.0);
  const double hg = h / g;  // g is a power of two: dividing by it is exact
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      d.PHI[i * n + j] = E(cx + i, cx + j);
      d.PSI[i * n + j] = E(i, cx + j) * h;
    }
    for (int32_t j = 0; j < m; ++j) {
      d.GAMMA0[i * m + j] = E(cx + i, cu + j) / g;
      d.GAMMA1[i * m + j] = E(cx + i, cw + j) / g;
      d.LAMBDA0[i * m + j] = E(i, cu + j) * hg;
      d.LAMBDA1[i * m + j] = E(i, cw + j) * hg;
    }
  }
  return true;
}

}  // namespace exponencial
