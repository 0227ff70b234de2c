#include "numeric/exponencial.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

// References are closed forms evaluated in long double (64-bit mantissa on
// this target), so their own rounding is far below the tolerances.
namespace {

using exponencial::DISCRETIZAR;
using exponencial::EXPM;
using exponencial::TDISCRETO;
using LD = long double;
using Mat = std::vector<double>;
using MatL = std::vector<LD>;

constexpr double EPS = std::numeric_limits<double>::epsilon();

Mat Expm(int n, const Mat& a) {
  Mat e(a.size());
  EXPECT_TRUE(EXPM(n, a.data(), e.data()));
  return e;
}

// |x - ref| / |ref|, entry by entry, or against the whole matrix's 1-norm.
double ErrorRelativo(double x, LD ref) { return static_cast<double>(std::fabs(x - ref) / std::fabs(ref)); }

double ErrorNormal(int n, const Mat& x, const MatL& ref) {
  LD err = 0.0L, norma = 0.0L;
  for (int j = 0; j < n; ++j) {
    LD e = 0.0L, r = 0.0L;
    for (int i = 0; i < n; ++i) {
      e += std::fabs(x[i * n + j] - ref[i * n + j]);
      r += std::fabs(ref[i * n + j]);
    }
    err = std::max(err, e);
    norma = std::max(norma, r);
  }
  return static_cast<double>(err / norma);
}

MatL MultL(int n, const MatL& a, const MatL& b) {
  MatL c(a.size(), 0.0L);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j) c[i * n + j] += a[i * n + k] * b[k * n + j];
  return c;
}

// Each range of norms picks its own Pade degree (3, 5, 7, 9, 13 unscaled,
// 13 after 3, 5 and 8 halvings). Two things make the error grow: the
// condition number of exp at x, which is |x|, and the cancellation in the
// degree-13 denominator p(-x) = V - U near the top of its range (about 100
// ulp at |x| = 5.3, where p(x) / p(-x) = e^5.3 = 200).
TEST(exponencial, EscalarComoStdExp) {
  struct Caso {
    double x, tol;
  };
  for (const Caso c : {Caso{1e-9, 2 * EPS}, Caso{0.01, 2 * EPS}, Caso{-0.2, 2 * EPS}, Caso{0.9, 2 * EPS},
                       Caso{-2.0, 2 * EPS}, Caso{3.0, 32 * EPS}, Caso{5.3, 256 * EPS}, Caso{-30.0, 64 * EPS},
                       Caso{100.0, 400 * EPS}, Caso{700.0, 1600 * EPS}}) {
    const Mat e = Expm(1, {c.x});
    EXPECT_LE(ErrorRelativo(e[0], std::exp(static_cast<LD>(c.x))), c.tol) << "x = " << c.x;
  }
  EXPECT_EQ(Expm(1, {0.0})[0], 1.0);
}

// A diagonal matrix stays diagonal through every product and the LU solve, so
// its zeros must come out exactly zero; the norm (20) forces two halvings,
// which put -20 at the top of the degree-13 range (see above).
TEST(exponencial, DiagonalExacta) {
  const double d[] = {-20.0, -1.5, 0.0, 0.3, 7.0};
  constexpr int n = 5;
  Mat a(n * n, 0.0);
  for (int i = 0; i < n; ++i) a[i * n + i] = d[i];
  const Mat e = Expm(n, a);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) {
        EXPECT_LE(ErrorRelativo(e[i * n + i], std::exp(static_cast<LD>(d[i]))), 256 * EPS) << i;
      } else {
        EXPECT_EQ(e[i * n + j], 0.0) << i << "," << j;
      }
    }
  }
}

// exp([[0, w], [-w, 0]]) = [[cos w, sin w], [-sin w, cos w]]; entries are at
// most 1, so the error is absolute, and grows like w (the angle's own
// condition).
TEST(exponencial, Rotacion) {
  for (const double w : {0.5, 3.0, 40.0}) {
    const Mat e = Expm(2, {0.0, w, -w, 0.0});
    const LD c = std::cos(static_cast<LD>(w)), s = std::sin(static_cast<LD>(w));
    const MatL ref = {c, s, -s, c};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(e[k], static_cast<double>(ref[k]), 4 * (1 + w) * EPS) << w;
  }
}

// exp(l I + c N), N the 6 x 6 shift (ones above the diagonal): the series of
// c N stops at N^5, so entry (i, j) is e^l c^(j-i) / (j-i)! above the
// diagonal and exactly zero below it.
TEST(exponencial, BloqueDeJordan) {
  constexpr int n = 6;
  struct Caso {
    double l, c, tol;
  };
  for (const Caso k : {Caso{0.0, 1.0, 4 * EPS}, Caso{0.0, 10.0, 40 * EPS}, Caso{-2.0, 3.0, 40 * EPS}}) {
    Mat a(n * n, 0.0);
    for (int i = 0; i < n; ++i) {
      a[i * n + i] = k.l;
      if (i + 1 < n) a[i * n + i + 1] = k.c;
    }
    const Mat e = Expm(n, a);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (j < i) {
          EXPECT_EQ(e[i * n + j], 0.0);
          continue;
        }
        LD ref = std::exp(static_cast<LD>(k.l));
        for (int p = 1; p <= j - i; ++p) ref *= static_cast<LD>(k.c) / p;
        EXPECT_LE(ErrorRelativo(e[i * n + j], ref), k.tol) << k.l << " " << k.c << " (" << i << "," << j << ")";
      }
    }
  }
}

// A = S D S^-1 with S = H (I + N): H the 4 x 4 Hadamard matrix over 2 (its
// own inverse), N the shift, (I + N)^-1 = sum (-N)^k. Every entry is a short
// sum of halves and quarters of integers, so A is exact in double and
// exp(A) = S exp(D) S^-1 is known; A is dense, not normal, of norm about 1e3,
// which takes up to ten halvings. Error in the 1-norm relative to exp(A)'s:
// about 1e-13 and 2e-14 for these two.
TEST(exponencial, NormaGrandeDiagonalizable) {
  constexpr int n = 4;
  const MatL h = {0.5L, 0.5L, 0.5L,  0.5L,  0.5L, -0.5L, 0.5L,  -0.5L,
                  0.5L, 0.5L, -0.5L, -0.5L, 0.5L, -0.5L, -0.5L, 0.5L};
  MatL u(n * n, 0.0L), ui(n * n, 0.0L);
  for (int i = 0; i < n; ++i) {
    u[i * n + i] = 1.0L;
    if (i + 1 < n) u[i * n + i + 1] = 1.0L;
    for (int j = i; j < n; ++j) ui[i * n + j] = (j - i) % 2 == 0 ? 1.0L : -1.0L;
  }
  const MatL s = MultL(n, h, u), si = MultL(n, ui, h);
  struct Caso {
    double d[n];
    double tol;
  };
  for (const Caso c : {Caso{{-1000.0, -40.0, -0.5, 2.0}, 1e-13}, Caso{{-300.0, 1.0, 20.0, 60.0}, 300 * EPS}}) {
    MatL dd(n * n, 0.0L), ed(n * n, 0.0L);
    for (int i = 0; i < n; ++i) {
      dd[i * n + i] = c.d[i];
      ed[i * n + i] = std::exp(static_cast<LD>(c.d[i]));
    }
    const MatL al = MultL(n, MultL(n, s, dd), si);
    const MatL ref = MultL(n, MultL(n, s, ed), si);
    Mat a(n * n);
    for (int k = 0; k < n * n; ++k) {
      a[k] = static_cast<double>(al[k]);
      ASSERT_EQ(static_cast<LD>(a[k]), al[k]);  // A really is exact
    }
    EXPECT_LE(ErrorNormal(n, Expm(n, a), ref), c.tol) << c.d[0];
  }
}

TEST(exponencial, NoFinitoYDesborde) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Mat e(9);
  for (const double malo : {nan, inf, -inf}) {
    Mat a = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    a[5] = malo;
    EXPECT_FALSE(EXPM(3, a.data(), e.data())) << malo;
  }
  // e^1000 overflows; e^-1000 underflows to zero, which is a finite answer.
  EXPECT_FALSE(EXPM(3, Mat{1000.0, 0.0, 0.0, 0.0, 1000.0, 0.0, 0.0, 0.0, 1000.0}.data(), e.data()));
  ASSERT_TRUE(EXPM(3, Mat{-1000.0, 0.0, 0.0, 0.0, -1000.0, 0.0, 0.0, 0.0, -1000.0}.data(), e.data()));
  for (const double x : e) EXPECT_EQ(x, 0.0);
  EXPECT_FALSE(EXPM(0, e.data(), e.data()));
}

// ---------------------------------------------------------------------------
// DISCRETIZAR against the step and ramp responses of circuits, solved by hand.

// Every matrix of d against its reference, entry by entry, relative to the
// matrix's largest entry.
void Comparar(const TDISCRETO& d, const MatL* ref[6], double tol, const char* caso) {
  const std::vector<double>* x[6] = {&d.PHI, &d.GAMMA0, &d.GAMMA1, &d.PSI, &d.LAMBDA0, &d.LAMBDA1};
  const char* nombre[6] = {"PHI", "GAMMA0", "GAMMA1", "PSI", "LAMBDA0", "LAMBDA1"};
  for (int k = 0; k < 6; ++k) {
    ASSERT_EQ(x[k]->size(), ref[k]->size()) << nombre[k];
    LD escala = 0.0L;
    for (const LD r : *ref[k]) escala = std::max(escala, std::fabs(r));
    for (size_t i = 0; i < ref[k]->size(); ++i) {
      const LD r = (*ref[k])[i];
      EXPECT_LE(static_cast<double>(std::fabs((*x[k])[i] - r) / escala), tol)
          << caso << " " << nombre[k] << "[" << i << "] = " << (*x[k])[i] << " vs " << static_cast<double>(r);
    }
  }
}

// RC: v' = (u - v) / T, T = RC; x = h / T. Zero state:
//   step response  v(t) = 1 - e^(-t/T)
//   ramp u = t/h   v(t) = (t - T (1 - e^(-t/T))) / h
// and from v0 with u = 0, v(t) = v0 e^(-t/T). Hence
//   PHI = e^-x, GAMMA0 = 1 - e^-x, GAMMA1 = 1 - (1 - e^-x) / x,
//   PSI = T (1 - e^-x), LAMBDA0 = h - T (1 - e^-x),
//   LAMBDA1 = h / 2 - T + T^2 (1 - e^-x) / h.
TEST(exponencial, DiscretizarRC) {
  const LD t = 1e-3L;  // 1 kOhm, 1 uF
  const double a = -1.0 / 1e-3, b = 1.0 / 1e-3;
  // A step of 50 time constants takes three halvings and makes PHI = e^-50
  // relative to itself: about 100 ulp, as for the scalar exponential above.
  struct Caso {
    double x, tol;
  };
  for (const auto [x, tol] : {Caso{0.05, 8 * EPS}, Caso{0.3, 8 * EPS}, Caso{2.0, 8 * EPS}, Caso{50.0, 256 * EPS}}) {
    const double h = x * 1e-3;
    const LD hl = static_cast<LD>(h), xl = hl / t;
    const LD uno_e = -std::expm1(-xl);  // 1 - e^-x
    const MatL phi = {std::exp(-xl)}, g0 = {uno_e}, g1 = {1.0L - uno_e / xl}, psi = {t * uno_e},
               l0 = {hl - t * uno_e}, l1 = {hl / 2 - t + t * t * uno_e / hl};
    const MatL* ref[6] = {&phi, &g0, &g1, &psi, &l0, &l1};
    TDISCRETO d;
    ASSERT_TRUE(DISCRETIZAR(1, 1, &a, &b, h, d));
    Comparar(d, ref, tol, ("RC h/T=" + std::to_string(x)).c_str());
  }
}

// Series RLC fed by the voltage u, states x = (i, v) (inductor current,
// capacitor voltage): L i' = u - R i - v, C v' = i. Underdamped: a = R / 2L,
// w = sqrt(1 / LC - a^2). From (i0, v0) with u = 0,
//   v(t) = e^-at [v0 cos wt + (i0 / C + a v0) / w sin wt]
//   i(t) = e^-at [i0 cos wt - (a i0 + v0 / L) / w sin wt]
// (i = C v'). A unit step settles at (0, 1), so its response is (0, 1) plus
// the free motion from (0, -1). A ramp u = t / h has the particular solution
// v = (t - RC) / h, i = C / h, so its response is that plus the free motion
// from (-C / h, RC / h). The integrals of e^-at cos wt and e^-at sin wt over
// [0, h] are the real and imaginary parts of (e^(mu h) - 1) / mu,
// mu = -a + j w.
struct TRLC {
  LD R, L, C;
  LD a() const { return R / (2 * L); }
  LD w() const { return std::sqrt(1 / (L * C) - a() * a()); }
  // The free motion at t from (i0, v0), or its integral over [0, t].
  void Libre(LD t, LD i0, LD v0, bool integral, LD& i, LD& v) const {
    LD c, s;
    if (integral) {
      const std::complex<LD> mu(-a(), w());
      const std::complex<LD> q = (std::exp(mu * t) - 1.0L) / mu;
      c = q.real();
      s = q.imag();
    } else {
      c = std::exp(-a() * t) * std::cos(w() * t);
      s = std::exp(-a() * t) * std::sin(w() * t);
    }
    v = v0 * c + (i0 / C + a() * v0) / w() * s;
    i = i0 * c - (a() * i0 + v0 / L) / w() * s;
  }
};

TEST(exponencial, DiscretizarRLC) {
  struct Caso {
    double R, L, C, h, tol;
  };
  // Undamped, w = 1e4 rad/s, steps of 0.3 and 5 rad; damped, a = 1e3 s^-1
  // (w = 9950 rad/s) over 2 rad and a = 5e4 s^-1 (w = 8.7e4 rad/s) over 1.7
  // rad and one time constant. Longer steps take more halvings.
  for (const Caso k : {Caso{0.0, 1e-3, 1e-5, 3e-5, 8 * EPS}, Caso{0.0, 1e-3, 1e-5, 5e-4, 64 * EPS},
                       Caso{2.0, 1e-3, 1e-5, 2e-4, 16 * EPS}, Caso{10.0, 1e-4, 1e-6, 2e-5, 32 * EPS}}) {
    const TRLC c{k.R, k.L, k.C};
    const LD h = k.h, rc = c.R * c.C;
    MatL phi(4), psi(4), g0(2), g1(2), l0(2), l1(2);
    for (const bool integral : {false, true}) {
      MatL& p = integral ? psi : phi;
      LD i, v;
      c.Libre(h, 1, 0, integral, i, v);  // column of i0
      p[0] = i;
      p[2] = v;
      c.Libre(h, 0, 1, integral, i, v);  // column of v0
      p[1] = i;
      p[3] = v;
      MatL& g = integral ? l0 : g0;
      c.Libre(h, 0, -1, integral, i, v);
      g[0] = i;
      g[1] = (integral ? h : 1.0L) + v;
      MatL& r = integral ? l1 : g1;
      c.Libre(h, -c.C / h, rc / h, integral, i, v);
      r[0] = (integral ? c.C : c.C / h) + i;
      r[1] = (integral ? (h * h / 2 - rc * h) / h : (h - rc) / h) + v;
    }
    const MatL* ref[6] = {&phi, &g0, &g1, &psi, &l0, &l1};
    const double a[4] = {-k.R / k.L, -1.0 / k.L, 1.0 / k.C, 0.0}, b[2] = {1.0 / k.L, 0.0};
    TDISCRETO d;
    ASSERT_TRUE(DISCRETIZAR(2, 1, a, b, k.h, d));
    EXPECT_EQ(d.N, 2);
    EXPECT_EQ(d.M, 1);
    Comparar(d, ref, k.tol, ("RLC R=" + std::to_string(k.R) + " h=" + std::to_string(k.h)).c_str());
  }
}

// A damped RLC from (0.5 A, -3 V) fed by u = 10 V + 2e4 V/s t, stepped over
// 60 steps of five different lengths (1 us to 210 us, 4 ms in all, about
// six periods), each step discretised anew: a ramp is a first-order hold
// exactly, so the end state and the integrals of i and v must match the
// analytic solution (the ramp's particular solution i = C b,
// v = a + b (t - RC), plus the free motion from the difference at 0).
TEST(exponencial, PasosVariablesRLCConRampa) {
  const TRLC c{0.5L, 1e-3L, 1e-5L};
  const double A[4] = {-0.5 / 1e-3, -1.0 / 1e-3, 1.0 / 1e-5, 0.0}, B[2] = {1.0 / 1e-3, 0.0};
  const double ua = 10.0, ub = 2e4;
  const double pasos[] = {1.3e-5, 7e-5, 2.1e-4, 4e-5, 1e-6};
  double x[2] = {0.5, -3.0}, integral[2] = {0.0, 0.0}, t = 0.0;
  TDISCRETO d;
  for (int k = 0; k < 60; ++k) {
    const double h = pasos[k % 5];
    ASSERT_TRUE(DISCRETIZAR(2, 1, A, B, h, d));
    const double u0 = ua + ub * t, du = ub * h;
    double nx[2];
    for (int i = 0; i < 2; ++i) {
      nx[i] = d.GAMMA0[i] * u0 + d.GAMMA1[i] * du;
      integral[i] += d.LAMBDA0[i] * u0 + d.LAMBDA1[i] * du;
      for (int j = 0; j < 2; ++j) {
        nx[i] += d.PHI[i * 2 + j] * x[j];
        integral[i] += d.PSI[i * 2 + j] * x[j];
      }
    }
    x[0] = nx[0];
    x[1] = nx[1];
    t += h;
  }
  const LD tf = t, rc = c.R * c.C;
  const LD i0 = 0.5L - c.C * ub, v0 = -3.0L - (ua - rc * ub);
  LD i, v, ii, iv;
  c.Libre(tf, i0, v0, false, i, v);
  c.Libre(tf, i0, v0, true, ii, iv);
  const LD ref[4] = {c.C * ub + i, ua + ub * (tf - rc) + v, c.C * ub * tf + ii,
                     ua * tf + ub * (tf * tf / 2 - rc * tf) + iv};
  const double got[4] = {x[0], x[1], integral[0], integral[1]};
  const char* nombre[4] = {"i", "v", "integral of i", "integral of v"};
  for (int k = 0; k < 4; ++k) {
    // i ends small beside its swing (v / Z is about 9 A): its error is the
    // largest, about 3e-14; the others are near 3e-15.
    EXPECT_LE(ErrorRelativo(got[k], ref[k]), 2e-13) << nombre[k] << " " << got[k];
  }
}

TEST(exponencial, DiscretizarBordes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double a[4] = {-1.0, 2.0, -3.0, -4.0}, b[2] = {1.0, 0.5};
  TDISCRETO d;
  // h = 0: nothing moves and nothing accumulates.
  ASSERT_TRUE(DISCRETIZAR(2, 1, a, b, 0.0, d));
  EXPECT_EQ(d.PHI, (Mat{1.0, 0.0, 0.0, 1.0}));
  for (const Mat* m : {&d.GAMMA0, &d.GAMMA1, &d.PSI, &d.LAMBDA0, &d.LAMBDA1}) {
    for (const double x : *m) EXPECT_EQ(x, 0.0);
  }
  // No inputs: B is never read, and PHI is exp(A h).
  ASSERT_TRUE(DISCRETIZAR(2, 0, a, nullptr, 0.25, d));
  const Mat e = Expm(2, {-0.25, 0.5, -0.75, -1.0});
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(d.PHI[k], e[k], 4 * EPS);
  EXPECT_TRUE(d.GAMMA0.empty());
  EXPECT_EQ(d.PSI.size(), 4u);

  // B's scale is balanced out by a power of two before the exponential: an
  // input 2^40 times stronger changes nothing but GAMMA and LAMBDA, exactly.
  TDISCRETO f;
  ASSERT_TRUE(DISCRETIZAR(2, 1, a, b, 0.25, d));
  const double bg[2] = {std::ldexp(b[0], 40), std::ldexp(b[1], 40)};
  ASSERT_TRUE(DISCRETIZAR(2, 1, a, bg, 0.25, f));
  EXPECT_EQ(f.PHI, d.PHI);
  EXPECT_EQ(f.PSI, d.PSI);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(f.GAMMA0[k], std::ldexp(d.GAMMA0[k], 40));
    EXPECT_EQ(f.GAMMA1[k], std::ldexp(d.GAMMA1[k], 40));
    EXPECT_EQ(f.LAMBDA0[k], std::ldexp(d.LAMBDA0[k], 40));
    EXPECT_EQ(f.LAMBDA1[k], std::ldexp(d.LAMBDA1[k], 40));
  }

  EXPECT_FALSE(DISCRETIZAR(2, 1, a, b, nan, d));
  EXPECT_FALSE(DISCRETIZAR(2, 1, a, b, inf, d));
  const double an[4] = {-1.0, nan, -3.0, -4.0}, bi[2] = {1.0, -inf};
  EXPECT_FALSE(DISCRETIZAR(2, 1, an, b, 1.0, d));
  EXPECT_FALSE(DISCRETIZAR(2, 1, a, bi, 1.0, d));
  const double grande = 1000.0;  // e^1000 overflows
  EXPECT_FALSE(DISCRETIZAR(1, 1, &grande, b, 1.0, d));
}

}  // namespace
