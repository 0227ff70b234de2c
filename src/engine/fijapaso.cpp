#include "engine/fijapaso.h"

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

}  // namespace

double STABLE(double t) {
  R->GR = P->GR;
  for (int32_t i = 0; i <= P->GR; ++i) R->A[i] = P->A[i];
  R->HOMOTECIA(t);
  R->CAMBIOVAR(-1.0);
  return R->JURY() > 0 ? -1.0 : 1.0;
}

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
      double fatroot = 0.0;
      uint16_t its = 0;
      bool converged = false;
      paso = tmax * maxaux * PASODIVISOR;
      math01::DICOT(STABLE, 0.0, paso, paso / 100.0, 1000, paso, fatroot, its, converged);
      math01::DICOT(STABLE, 0.0, 2.0 * paso, paso / 10.0, 1000, paso, fatroot, its, converged);
      paso = paso / maxaux;
    }
  }
  tmax = paso / PASODIVISOR;
  DTMIN = tmax / TMAXTMIN;
}

}  // namespace fijapaso
