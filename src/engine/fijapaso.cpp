#include "engine/fijapaso.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/variable.h"
#include "numeric/autovalores.h"
#include "numeric/math01.h"
#include "numeric/matreal.h"
#include "numeric/xmatdefs.h"

namespace fijapaso {

namespace {

void AsegureP(int32_t n) {
  if (!P || static_cast<int32_t>(P->A.size()) < n + 1) {
    P = std::make_unique<compol::TPOLIR>(n);
    R = std::make_unique<compol::TPOLIR>(n);
  }
}

// A state with no dynamics gives the state matrix an eigenvalue of exactly
// zero, but the characteristic polynomial computed from traces holds its
// low-order coefficients at the level of the rounding errors instead of zero.
// Such a root lies just off z = 0, so the shifted polynomial has a root just
// off the unit circle: Jury's test then flips between stable and unstable
// along the whole step range and the bisection can settle on a step far
// beyond the stable one. Coefficients that small are made exactly zero, so
// the scaling divides those roots out as it does for exact zeros.
void QUITERUIDO(compol::TPOLIR& p, int32_t n) {
  double mayor = 0.0;
  for (int32_t i = 0; i <= p.GR; ++i) mayor = std::max(mayor, std::fabs(p.A[i]));
  const double ruido = 16.0 * n * n * DBL_EPSILON * mayor;
  for (int32_t i = 0; i < p.GR && std::fabs(p.A[i]) <= ruido; ++i) p.A[i] = 0.0;
}

// The polynomial test: Jury on P scaled by t and shifted by -1.
double STABLEPOLINOMIO(double t) {
  R->GR = P->GR;
  for (int32_t i = 0; i <= P->GR; ++i) R->A[i] = P->A[i];
  R->HOMOTECIA(t);
  R->CAMBIOVAR(-1.0);
  return R->JURY() > 0 ? -1.0 : 1.0;
}

// The eigenvalues of the last normalised matrices: a switched circuit goes
// round the same few switch states, so the same matrix comes back.
struct TRECUERDO {
  int32_t N = 0;
  autovalores::TMATRIZ A{};
  int32_t NAUTOVALORES = 0;
  std::array<double, cytipos::QNX> RE{}, IM{};
};
constexpr int NRECUERDOS = 16;
std::array<TRECUERDO, NRECUERDOS> recuerdos;
int nrecuerdos = 0, siguienteRecuerdo = 0;

// The eigenvalues of the normalised matrix a (n x n) that limit the step;
// false when the iteration fails.
bool TOMEAUTOVALORES(int32_t n, const autovalores::TMATRIZ& a) {
  for (int i = 0; i < nrecuerdos; ++i) {
    const TRECUERDO& r = recuerdos[i];
    if (r.N == n && r.A == a) {
      NAUTOVALORES = r.NAUTOVALORES;
      AUTOVALORRE = r.RE;
      AUTOVALORIM = r.IM;
      return true;
    }
  }
  std::array<double, autovalores::MAXN> re{}, im{};
  autovalores::TMATRIZ copia = a;
  if (!autovalores::AUTOVALORES(n, copia, re.data(), im.data())) return false;
  NAUTOVALORES = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (std::hypot(re[i], im[i]) > UMBRALCERO) {
      AUTOVALORRE[NAUTOVALORES] = re[i];
      AUTOVALORIM[NAUTOVALORES] = im[i];
      ++NAUTOVALORES;
    }
  }
  TRECUERDO& r = recuerdos[siguienteRecuerdo];
  siguienteRecuerdo = (siguienteRecuerdo + 1) % NRECUERDOS;
  nrecuerdos = std::min(nrecuerdos + 1, NRECUERDOS);
  r.N = n;
  r.A = a;
  r.NAUTOVALORES = NAUTOVALORES;
  r.RE = AUTOVALORRE;
  r.IM = AUTOVALORIM;
  return true;
}

// The characteristic polynomial of the normalised matrix a, for the fallback test.
void FORMEPOLINOMIO(int32_t n, const autovalores::TMATRIZ& a) {
  matreal::TMATR m(n, n);
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t j = 1; j <= n; ++j) m.PON_E(k, j, a[(k - 1) * autovalores::MAXN + j - 1]);
  }
  AsegureP(n);
  m.POLINOMIOCARACTERISTICO(*P);
  QUITERUIDO(*P, n);
}

// The bisections' tolerances are fractions of the longest step examined, so
// they cannot resolve a stable step more than about three decades shorter:
// their result is then a step at which the integration blows up. Only such a
// result is replaced: by the stable step found from it by halving, refined by
// a bisection whose tolerance is a fraction of that step. When halving finds
// no stable step at all (an undamped oscillation has none) the result stands.
double CORRIJAINESTABLE(double paso, double pasodivisor) {
  if (STABLE(paso / pasodivisor) > 0.0) return paso;
  double h = paso;
  for (int i = 0; i < 200 && STABLE(h) < 0.0; ++i) h *= 0.5;
  if (STABLE(h) < 0.0) return paso;
  double raiz = h, fatroot = 0.0;
  uint16_t its = 0;
  bool converged = false;
  math01::DICOT(STABLE, h, 2.0 * h, h / 100.0, 1000, raiz, fatroot, its, converged);
  return raiz;
}

}  // namespace

double STABLE(double t) {
  if (!CONAUTOVALORES) return STABLEPOLINOMIO(t);
  for (int32_t i = 0; i < NAUTOVALORES; ++i) {
    const double re = AUTOVALORRE[i];
    const double im = AUTOVALORIM[i];
    // |1 + t*mu|^2 - 1 = t*(2*Re(mu) + t*|mu|^2).
    if (t * (2.0 * re + t * (re * re + im * im)) > 0.0) return -1.0;
  }
  return 1.0;
}

void PASOESTABLE(double& tmax) {
  using namespace variable;
  const int32_t n = NX - REDUNDANCIA;
  double paso = tmax * PASODIVISOR;
  NAUTOVALORES = 0;
  if (n > 0) {
    autovalores::TMATRIZ a{};
    auto e = [&a](int32_t k, int32_t j) -> double& {
      return a[(k - 1) * autovalores::MAXN + j - 1];
    };
    for (int32_t k = 1; k <= n; ++k) {
      for (int32_t j = 1; j <= n; ++j) e(k, j) = M[NN + k][N + j];
    }
    double maxaux = std::fabs(e(1, 1));
    for (int32_t k = 1; k <= n; ++k) {
      for (int32_t j = 1; j <= n; ++j) {
        if (std::fabs(e(k, j)) > maxaux) maxaux = std::fabs(e(k, j));
      }
    }
    if (!xmatdefs::ESCERO(maxaux)) {
      for (int32_t k = 1; k <= n; ++k) {
        for (int32_t j = 1; j <= n; ++j) e(k, j) = e(k, j) / maxaux;
      }
      ESCALAAUTOVALORES = maxaux;
      CONAUTOVALORES = TOMEAUTOVALORES(n, a);
      if (!CONAUTOVALORES) FORMEPOLINOMIO(n, a);
      double fatroot = 0.0;
      uint16_t its = 0;
      bool converged = false;
      paso = tmax * maxaux * PASODIVISOR;
      math01::DICOT(STABLE, 0.0, paso, paso / 100.0, 1000, paso, fatroot, its, converged);
      math01::DICOT(STABLE, 0.0, 2.0 * paso, paso / 10.0, 1000, paso, fatroot, its, converged);
      paso = CORRIJAINESTABLE(paso, PASODIVISOR);
      paso = paso / maxaux;
    }
  }
  tmax = paso / PASODIVISOR;
  DTMIN = tmax / TMAXTMIN;
}

}  // namespace fijapaso
