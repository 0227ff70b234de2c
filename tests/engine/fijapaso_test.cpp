#include "engine/fijapaso.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "banco.h"
#include "engine/FormaEc.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "numeric/compol.h"
#include "numeric/math01.h"
#include "numeric/matreal.h"

namespace {

using variable::DTMAX;
using variable::DTMIN;

class StableStep : public ::testing::Test {
 protected:
  void SetUp() override {
    banco::ReinicieMotor();
    variable::PASODIVISOR = 10.0;
    variable::TMAXTMIN = 1000.0;
  }

  // Formulated equations whose state matrix is a (no nodes, no inputs).
  static void Estados(const std::vector<std::vector<double>>& a) {
    using namespace variable;
    NN = 0;
    NX = static_cast<int32_t>(a.size());
    N = NX;
    NINDEP = 0;
    NM = N + NX + 1;
    REDUNDANCIA = 0;
    for (int32_t k = 1; k <= NX; ++k) {
      for (int32_t j = 1; j <= NX; ++j) M[k][N + j] = a[k - 1][j - 1];
    }
  }

  static double Cota(double dtmax0) {
    DTMAX = dtmax0;
    fijapaso::PASOESTABLE(DTMAX);
    EXPECT_EQ(DTMIN, DTMAX / variable::TMAXTMIN);
    return DTMAX;
  }
};

TEST_F(StableStep, WithoutDynamicsTheBoundIsTheCircuitsOwn) {
  Estados({});
  EXPECT_EQ(Cota(1e-4), 1e-4);
  Estados({{0.0, 0.0}, {0.0, 0.0}});
  EXPECT_EQ(Cota(1e-4), 1e-4);
  variable::TMAXTMIN = 250.0;
  EXPECT_EQ(Cota(2e-3), 2e-3);
}

TEST_F(StableStep, OneDecayingState) {
  // dx/dt = -a x is stable for steps up to 2/a; the two bisections find it
  // within 10 %.
  for (double a : {1.0, 3.0, 1e4}) {
    Estados({{-a}});
    const double cota = Cota(1.0 / a);  // 2/a < PASODIVISOR * DTMAX0
    EXPECT_NEAR(cota, (2.0 / a) / 10.0, 0.1 * (2.0 / a) / 10.0) << "a = " << a;
  }
  // 2/a >= PASODIVISOR * DTMAX0: every step examined is stable.
  Estados({{-0.1}});
  EXPECT_EQ(Cota(1.0), 0.5);
  Estados({{-2.0}});
  EXPECT_EQ(Cota(0.1), 0.05);
}

TEST_F(StableStep, AStateWithoutDynamicsDoesNotLimitTheStep) {
  Estados({{-3.0}});
  const double sola = Cota(1.0);
  Estados({{-3.0, 0.0}, {0.0, 0.0}});
  EXPECT_EQ(Cota(1.0), sola);
}

TEST_F(StableStep, FastestModeSetsTheBound) {
  // Eigenvalues -1 and -100, coupled.
  Estados({{-1.0, 0.0}, {5.0, -100.0}});
  EXPECT_NEAR(Cota(1.0), 0.002, 0.0002);
  // An oscillation damped at -10 +- 10j: stable for h < 2*10/(10^2+10^2) = 0.1.
  Estados({{-10.0, 10.0}, {-10.0, -10.0}});
  EXPECT_NEAR(Cota(1.0), 0.01, 0.001);
}

// The bisections alone stop about three decades below the longest step they
// examine, at a step where Euler blows up; the bound must still be stable.
TEST_F(StableStep, StableStepFarBelowTheCircuitsBound) {
  for (double a : {1e5, 1e9}) {
    Estados({{-a}});
    EXPECT_NEAR(Cota(1.0), (2.0 / a) / 10.0, 0.1 * (2.0 / a) / 10.0) << "a = " << a;
  }
  // A fast state feeding a state without dynamics (found by the random
  // network of seed 1000178).
  Estados({{-8.9e14, 0.0, -8.9e14}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}});
  EXPECT_NEAR(Cota(9.6e-6), (2.0 / 8.9e14) / 10.0, 0.1 * (2.0 / 8.9e14) / 10.0);
}

// A row of zeros makes an eigenvalue of exactly zero, which the traces turn
// into a coefficient of about 1e-17: left in, it made Jury's test flip along
// the step range and the bound come out sixty times the stable step (the
// state matrix of the random network of seed 1000142).
TEST_F(StableStep, RoundingNoiseOfAZeroEigenvalueDoesNotLimitNorFreeTheStep) {
  Estados({{-5.345068611506985, 0.0, 54.371320560953862, 2.2310851660541097e-20},
           {0.0, 0.0, 0.0, 0.0},
           {-7173.2761667434615, 0.0, -18375124.864843894, 53.70425639629542},
           {0.0, 0.0, 58.338038610536856, -17029.238239437975}});
  // Within the second bisection's tolerance, a tenth of the step.
  const double estable = 2.0 / 18375124.864843894 / 10.0;
  const double cota = Cota(1e-4);
  EXPECT_LT(cota, 1.2 * estable);
  EXPECT_GT(cota, 0.8 * estable);
}

TEST_F(StableStep, StableIsRepeatable) {
  Estados({{-1.0}});
  Cota(1.0);  // leaves P = z + 1, the normalised -1
  EXPECT_EQ(fijapaso::STABLE(0.0), 1.0);
  EXPECT_EQ(fijapaso::STABLE(1.9), 1.0);
  EXPECT_EQ(fijapaso::STABLE(2.1), -1.0);
  EXPECT_EQ(fijapaso::STABLE(1.9), 1.0);
  EXPECT_EQ(fijapaso::STABLE(2.1), -1.0);
}

}  // namespace

// ---- The stable step against the eigenvalue bound -------------------------
//
// The reference is computed here without the engine's eigenvalue routine:
// the characteristic polynomial of the state matrix in long double
// (Faddeev-LeVerrier), its zeros by the Durand-Kerner iteration, and the
// forward-Euler bound min over lambda of 2*(-Re lambda)/|lambda|^2, divided
// by PASODIVISOR.

namespace {

using Matriz = std::vector<std::vector<double>>;
using ComplejoL = std::complex<long double>;

std::vector<ComplejoL> RaicesDeReferencia(const Matriz& a) {
  const size_t n = a.size();
  using Fila = std::vector<long double>;
  std::vector<Fila> m(n, Fila(n)), w(n, Fila(n));
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) m[i][j] = w[i][j] = a[i][j];
  }
  std::vector<long double> c(n + 1, 0.0L);  // c[k] multiplies z^k
  c[n] = 1.0L;
  for (size_t k = 1; k <= n; ++k) {
    if (k > 1) {
      std::vector<Fila> p(n, Fila(n, 0.0L));
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
          for (size_t l = 0; l < n; ++l) p[i][j] += m[i][l] * w[l][j];
        }
      }
      w = p;
    }
    long double traza = 0.0L;
    for (size_t i = 0; i < n; ++i) traza += w[i][i];
    c[n - k] = -traza / k;
    for (size_t i = 0; i < n; ++i) w[i][i] += c[n - k];
  }
  // Durand-Kerner from points on a circle of the polynomial's root radius.
  long double radio = 0.0L;
  for (size_t k = 0; k < n; ++k) radio = std::max(radio, std::pow(std::fabs(c[k]), 1.0L / (n - k)));
  std::vector<ComplejoL> z(n);
  for (size_t k = 0; k < n; ++k) z[k] = std::polar(2.0L * radio + 1e-30L, 0.4L + 2.0L * std::numbers::pi_v<long double> * k / n);
  for (int it = 0; it < 5000; ++it) {
    for (size_t k = 0; k < n; ++k) {
      ComplejoL p = 1.0L, d = 1.0L;
      for (size_t j = n; j-- > 0;) p = p * z[k] + c[j];
      for (size_t j = 0; j < n; ++j) {
        if (j != k) d *= z[k] - z[j];
      }
      z[k] -= p / d;
    }
  }
  return z;
}

double CotaDeReferencia(const Matriz& a, double pasodivisor) {
  long double h = std::numeric_limits<long double>::infinity();
  for (ComplejoL l : RaicesDeReferencia(a)) {
    if (std::abs(l) == 0.0L) continue;
    h = std::min(h, -2.0L * l.real() / std::norm(l));
  }
  return static_cast<double>(h) / pasodivisor;
}

// The formulated state matrix A, from M.
Matriz MatrizDeEstado() {
  using namespace variable;
  const int32_t n = NX - REDUNDANCIA;
  Matriz a(n, std::vector<double>(n));
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t j = 1; j <= n; ++j) a[k - 1][j - 1] = M[NN + k][N + j];
  }
  return a;
}

// The polynomial test as first written, for the comparison: Jury's test on the scaled and
// shifted characteristic polynomial of the normalised matrix, bisected twice.
compol::TPOLIR* polinomio = nullptr;
double StablePorJury(double t) {
  compol::TPOLIR r(polinomio->GR);
  r.GR = polinomio->GR;
  for (int32_t i = 0; i <= r.GR; ++i) r.A[i] = polinomio->A[i];
  r.HOMOTECIA(t);
  r.CAMBIOVAR(-1.0);
  return r.JURY() > 0 ? -1.0 : 1.0;
}
double CotaPorJury(const Matriz& a0, double tmax, double pasodivisor) {
  const int32_t n = static_cast<int32_t>(a0.size());
  double maxaux = 0.0;
  for (const auto& f : a0) {
    for (double x : f) maxaux = std::max(maxaux, std::fabs(x));
  }
  matreal::TMATR a(n, n);
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t j = 1; j <= n; ++j) a.PON_E(k, j, a0[k - 1][j - 1] / maxaux);
  }
  compol::TPOLIR p(n);
  a.POLINOMIOCARACTERISTICO(p);
  polinomio = &p;
  double paso = tmax * maxaux * pasodivisor, fat = 0.0;
  uint16_t its = 0;
  bool conv = false;
  math01::DICOT(StablePorJury, 0.0, paso, paso / 100.0, 1000, paso, fat, its, conv);
  math01::DICOT(StablePorJury, 0.0, 2.0 * paso, paso / 10.0, 1000, paso, fat, its, conv);
  polinomio = nullptr;
  return paso / maxaux / pasodivisor;
}

// ---- Circuit 10's network with its switch held ----------------

struct Filtro10 {
  double x, y, r0;
  bool alto;  // leg output on the upper rail
};
Filtro10 f10{1.0, 1.0, 10.0, true};

void Cirt1Filtro10() {
  using namespace lib_basi;
  const double w = 2.0 * std::numbers::pi * 50.0;
  VG(0, 0, 1, 100.0);
  VG(0, 2, 0, 100.0);
  R(1, 3, 0.001);
  R(4, 5, 0.001);
  C(5, 6, 1.0 / (f10.x * w));
  L(6, 7, f10.x / w);
  C(7, 0, f10.y / w);
  L(7, 0, 1.0 / (f10.y * w));
  R(7, 0, f10.r0);
}
void Cirt2Filtro10() { libep::LL2P(3, 4, 2, f10.alto); }

// The same filter written out by hand: states vC1, iL1, vC2, iL2, with the
// shunts in series (two with the upper rail, one with the lower).
Matriz MatrizFiltro10(const Filtro10& f) {
  const double w = 2.0 * std::numbers::pi * 50.0;
  const double c1 = 1.0 / (f.x * w), l1 = f.x / w, c2 = f.y / w, l2 = 1.0 / (f.y * w);
  const double rs = f.alto ? 0.002 : 0.001;
  return {{0.0, 1.0 / c1, 0.0, 0.0},
          {-1.0 / l1, -rs / l1, -1.0 / l1, 0.0},
          {0.0, 1.0 / c2, -1.0 / (f.r0 * c2), -1.0 / c2},
          {0.0, 0.0, 1.0 / l2, 0.0}};
}

// ---- Circuit 11's network with its switches held ---------------

struct Filtro11 {
  double l0, c0, r0;
  int estado;  // bit k: leg k + 1 on its upper rail
};
Filtro11 f11{0.01, 1e-5, 20.0, 0};

void Cirt1Filtro11() {
  using namespace lib_basi;
  VG(0, 0, 1, 100.0);
  VG(0, 2, 0, 100.0);
  R(1, 3, 0.001);
  R(3, 4, 0.001);
  R(5, 6, 0.001);
  L(6, 9, f11.l0);
  L(7, 10, f11.l0);
  L(8, 11, f11.l0);
  R(9, 12, f11.r0);
  R(10, 12, f11.r0);
  R(11, 12, f11.r0);
  C(9, 12, f11.c0);
  C(10, 12, f11.c0);
  C(11, 12, f11.c0);
  R(8, 11, 1000.0);
  R(7, 10, 1000.0);
  R(6, 9, 1000.0);
}
void Cirt2Filtro11() {
  libep::LL2P(4, 5, 2, (f11.estado & 1) != 0);
  libep::LL2P(3, 7, 2, (f11.estado & 2) != 0);
  libep::LL2P(3, 8, 2, (f11.estado & 4) != 0);
}

// Formulates a network with its switches in the positions its CIRT2 gives,
// then runs the stable-step selection with the circuits' divisors.
double PasoDeLaRed(const banco::Red& red, double dtmax0) {
  banco::ReinicieMotor();
  banco::Estampe(red);
  FormaEc::CHEQUEO();  // DX := the positions CIRT2 asks for
  variable::DX0 = variable::DX;
  FormaEc::OBTENERECUACIONES();
  variable::PASODIVISOR = 6.0;
  variable::TMAXTMIN = 1000.0;
  variable::DTMAX = dtmax0;
  fijapaso::PASOESTABLE(variable::DTMAX);
  EXPECT_EQ(variable::DTMIN, variable::DTMAX / 1000.0);
  return variable::DTMAX;
}

constexpr double DTMAX0_10 = 0.02 / 9.0 / 200.0;  // PER_TRI / 200 with P = 9
constexpr double DTMAX0_11 = 0.02 / 9.0 / 100.0;  // PER_TRI / 100 with P = 9

}  // namespace

TEST_F(StableStep, LightlyDampedFiltersGetTheEigenvalueBound) {
  // Circuit 10 with R = 100: X = Y = 5, and X = 0.1, Y = 5. A probe
  // of the polynomial test gave 1.36e-9 s and 6.8e-9 s with the leg on the lower
  // rail (one shunt in series, the less damped state), against the
  // eigenvalue bounds 5.26e-7 s and 1.35e-6 s.
  struct Caso {
    Filtro10 f;
    double verdadera;  // the eigenvalue bound, s (0: not given)
  };
  for (const Caso& c : {Caso{{5.0, 5.0, 100.0, false}, 5.26e-7},
                        Caso{{0.1, 5.0, 100.0, false}, 1.35e-6},
                        Caso{{5.0, 5.0, 100.0, true}, 0.0},
                        Caso{{0.1, 5.0, 100.0, true}, 0.0}}) {
    f10 = c.f;
    const double referencia = CotaDeReferencia(MatrizFiltro10(c.f), 6.0);
    if (c.verdadera > 0.0) {
      EXPECT_NEAR(referencia, c.verdadera, 0.005 * c.verdadera);
    }
    const double paso = PasoDeLaRed({7, 0, Cirt1Filtro10, Cirt2Filtro10}, DTMAX0_10);
    // The bisections leave the step within their tolerance below or above.
    EXPECT_GT(paso, 0.9 * referencia) << "X = " << c.f.x << ", alto = " << c.f.alto;
    EXPECT_LT(paso, 1.05 * referencia) << "X = " << c.f.x << ", alto = " << c.f.alto;
    // The formulated matrix has the same bound as the one written by hand.
    EXPECT_NEAR(CotaDeReferencia(MatrizDeEstado(), 6.0), referencia, 1e-6 * referencia);
    // The polynomial test on the same matrix collapses.
    if (c.verdadera > 0.0) {
      EXPECT_LT(CotaPorJury(MatrizDeEstado(), DTMAX0_10, 6.0), 0.02 * referencia);
    }
  }
}

TEST_F(StableStep, FilterCircuitsAtStartKeepThePartsBound) {
  // Circuit 10 at start: every step up to PASODIVISOR * DTMAX0 is stable,
  // so the bound is DTMAX0 / 2 (5.56 us).
  for (bool alto : {true, false}) {
    f10 = {1.0, 1.0, 10.0, alto};
    const double paso = PasoDeLaRed({7, 0, Cirt1Filtro10, Cirt2Filtro10}, DTMAX0_10);
    EXPECT_DOUBLE_EQ(paso, DTMAX0_10 / 2.0);
    EXPECT_EQ(paso, CotaPorJury(MatrizDeEstado(), DTMAX0_10, 6.0));
  }
  // Circuit 11 at start, all eight switch states: the common-mode inductor
  // current's time constant L / 1000 ohm sets 3.33 us; the bisections give
  // 3.28 us, the same as the polynomial test.
  for (int estado = 0; estado < 8; ++estado) {
    f11 = {0.01, 1e-5, 20.0, estado};
    const double paso = PasoDeLaRed({12, 0, Cirt1Filtro11, Cirt2Filtro11}, DTMAX0_11);
    const double referencia = CotaDeReferencia(MatrizDeEstado(), 6.0);
    EXPECT_NEAR(referencia, 2.0 * 0.01 / 1000.0 / 6.0, 1e-3 * referencia) << estado;
    EXPECT_NEAR(paso, 3.28e-6, 0.005e-6) << estado;
    EXPECT_DOUBLE_EQ(paso, CotaPorJury(MatrizDeEstado(), DTMAX0_11, 6.0)) << estado;
  }
}

TEST_F(StableStep, WellConditionedMatricesKeepThePartsBound) {
  const std::vector<Matriz> casos = {
      {{-1.0}},
      {{-1.0, 0.0}, {5.0, -100.0}},
      {{-10.0, 10.0}, {-10.0, -10.0}},
      {{-3.0, 1.0, 0.0}, {-1.0, -3.0, 2.0}, {0.0, -2.0, -0.5}},
      {{0.0, 1.0}, {-2.0, -3.0}},
  };
  for (const Matriz& a : casos) {
    Estados(a);
    for (double dtmax0 : {0.001, 0.01, 0.1, 1.0}) {
      EXPECT_DOUBLE_EQ(Cota(dtmax0), CotaPorJury(a, dtmax0, 10.0)) << "DTMAX0 = " << dtmax0;
    }
  }
}

TEST_F(StableStep, ARoundOffEigenvalueDoesNotLimitTheStep) {
  // S * diag(-1, -4 +- 3j, e) * S^-1 with e = +-1e-12: a state that should
  // have no dynamics. The bound is that of -4 +- 3j, 2*4/25 = 0.32.
  for (double e : {1e-12, -1e-12}) {
    const Matriz d = {{-1.0, 0.0, 0.0, 0.0},
                      {0.0, -4.0, 3.0, 0.0},
                      {0.0, -3.0, -4.0, 0.0},
                      {0.0, 0.0, 0.0, e}};
    // S = I + u v^T with u = (1, 2, -1, 1), v = (0.5, -1, 0.25, 1): S^-1 =
    // I - u v^T / (1 + v.u), v.u = 0.5 - 2 - 0.25 + 1 = -0.75.
    const double u[4] = {1.0, 2.0, -1.0, 1.0}, v[4] = {0.5, -1.0, 0.25, 1.0};
    Matriz s(4, std::vector<double>(4)), si = s, a = s, t = s;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        s[i][j] = (i == j) + u[i] * v[j];
        si[i][j] = (i == j) - u[i] * v[j] / 0.25;
      }
    }
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) t[i][j] += s[i][k] * d[k][j];
      }
    }
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) a[i][j] += t[i][k] * si[k][j];
      }
    }
    Estados(a);
    const double cota = Cota(1.0);
    EXPECT_NEAR(cota, 0.032, 0.0032) << "e = " << e;
    Estados(d);
    EXPECT_NEAR(cota, Cota(1.0), 1e-12) << "e = " << e;
  }
  // The positive one collapses the polynomial test: no step is stable there.
  Estados({{-1.0}});
  const double sola = Cota(1.0);
  Estados({{-1.0, 0.0}, {0.0, 1e-12}});
  EXPECT_EQ(Cota(1.0), sola);  // the bound of -1 alone
  EXPECT_NEAR(sola, 0.2, 0.02);
  EXPECT_LT(CotaPorJury({{-1.0, 0.0}, {0.0, 1e-12}}, 1.0, 10.0), 0.01);
}

TEST_F(StableStep, AnUndampedOrGrowingModeAllowsNoStep) {
  // Every positive step is unstable: the bisections run towards zero, as
  // with the polynomial test.
  for (const Matriz& a : {Matriz{{0.0, 1.0}, {-1.0, 0.0}}, Matriz{{0.5}}}) {
    Estados(a);
    const double cota = Cota(1.0);
    EXPECT_GT(cota, 0.0);
    EXPECT_LT(cota, 1e-3);
    EXPECT_DOUBLE_EQ(cota, CotaPorJury(a, 1.0, 10.0));
  }
}
