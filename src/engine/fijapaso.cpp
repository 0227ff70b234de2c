#include "engine/fijapaso.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/variable.h"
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

// The bisections' tolerances are fractions of the longest step examined, so
// they cannot resolve a stable step more than about three decades shorter:
// their result is then a step at which the integration blows up. Only such a
// result is replaced: by the stable step found from it by halving, refined by
// a bisection whose tolerance is a fraction of that step. When halving finds
// no stable step at all (an undamped oscillation has none) the result stands.
double CORRIJAINESTABLE(double paso, double pasodivisor);

}  // namespace

double STABLE(double t) {
  R->GR = P->GR;
  for (int32_t i = 0; i <= P->GR; ++i) R->A[i] = P->A[i];
  R->HOMOTECIA(t);
  R->CAMBIOVAR(-1.0);
  return R->JURY() > 0 ? -1.0 : 1.0;
}

namespace {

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

void PASOESTABLE(double& tmax) {
  using namespace variable;
  const int32_t n = NX - REDUNDANCIA;
  double paso = tmax * PASODIVISOR;
  if (n > 0) {
    matreal::TMATR a(n, n);
    for (int32_t k = 1; k <= n; ++k) {
      for (int32_t j = 1; j <= n; ++j) a.PON_E(k, j, M[NN + k][N + j]);
    }
    double maxaux = std::fabs(a.E(1, 1));
    for (int32_t k = 1; k <= n; ++k) {
      for (int32_t j = 1; j <= n; ++j) {
        if (std::fabs(a.E(k, j)) > maxaux) maxaux = std::fabs(a.E(k, j));
      }
    }
    if (!xmatdefs::ESCERO(maxaux)) {
      for (int32_t k = 1; k <= n; ++k) {
        for (int32_t j = 1; j <= n; ++j) a.PON_E(k, j, a.E(k, j) / maxaux);
      }
      AsegureP(n);
      a.POLINOMIOCARACTERISTICO(*P);
      QUITERUIDO(*P, n);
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
