/*
 * Solves for harmonic-elimination switching angles. DETERMINARMODO sets the shared MULT and
 * TERMINO_IND that FI and CALCGRAD read, so it has to run before CALCANG. CALCF and CALCGRAD give
 * the residuals and the Jacobian, and CALCANG runs a damped Newton iteration on them. Each Newton
 * step goes through SIST, which replaces the Jacobian with its inverse by INVER. All arrays are
 * 1-based.
 */
#include "pwm/pwm_modo.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace pwm_modo {

namespace {

// The sign s_i of each angle's term: -1 for the first angle, then alternating.
inline int32_t SIGNO(int32_t i) { return (i % 2 == 1) ? -1 : 1; }

// Radians: the last angle must stay below the end of the quarter period.
constexpr double CUARTODEPERIODO = 1.5707963267948966;  // pi/2

}  // namespace

void DETERMINARMODO(int32_t MD) {
  MODO = MD;
  switch (MD) {
    case 1:
      TERMINO_IND = 0.0;
      MULT = -1;
      break;
    case 2:
      TERMINO_IND = 1.0;
      MULT = 2;
      break;
    case 3:
      TERMINO_IND = 1.0;
      MULT = 1;
      break;
    default:
      break;  // MULT and TERMINO_IND stay as they were
  }
}

double FI(int32_t NI, int32_t M, const VECTOR& ALFA) {
  double f = TERMINO_IND;
  for (int32_t i = 1; i <= M; ++i) {
    f += static_cast<double>(MULT * SIGNO(i)) * std::cos(NI * ALFA[i]);
  }
  return f;
}

void CALCF(VECTOR& F, const FILA& N, const VECTOR& ALFA, int32_t M) {
  for (int32_t i = 1; i <= M; ++i) F[i] = FI(N[i], M, ALFA);
}

void CALCGRAD(MATRIZ& GRADIENTE, int32_t M, const VECTOR& ALFA, const FILA& N) {
  for (int32_t i = 1; i <= M; ++i) {
    for (int32_t j = 1; j <= M; ++j) {
      GRADIENTE[i][j] = std::sin(N[i] * ALFA[j]) * static_cast<double>(N[i] * SIGNO(j) * (-MULT));
    }
  }
}

double NORMA(const VECTOR& V, int32_t DIM) {
  double s = 0.0;
  for (int32_t i = 1; i <= DIM; ++i) s += V[i] * V[i];
  return std::sqrt(s);
}

void INVER(MATRIZ& A, int32_t N) {
  MATRIZ I;  // only the N x N corner is used
  for (int32_t k = 1; k <= N; ++k) {
    for (int32_t c = 1; c <= N; ++c) I[k][c] = (k == c) ? 1.0 : 0.0;
  }
  double det = 1.0;
  // Forward elimination runs only to N - 1; the last pivot A[N][N] enters det afterwards, so a
  // zero there also stops the inversion.
  for (int32_t k = 1; k <= N - 1; ++k) {
    int32_t p = k;
    for (int32_t j = k + 1; j <= N; ++j) {
      if (std::fabs(A[j][k]) > std::fabs(A[p][k])) p = j;
    }
    if (p != k) {
      for (int32_t c = 1; c <= N; ++c) {
        std::swap(A[p][c], A[k][c]);
        std::swap(I[p][c], I[k][c]);
      }
      det = -det;
    }
    if (A[k][k] == 0.0) {
      det = 0.0;
      break;
    }
    det = det * A[k][k];
    for (int32_t j = k + 1; j <= N; ++j) {
      const double m = -A[j][k] / A[k][k];
      for (int32_t c = k + 1; c <= N; ++c) A[j][c] += m * A[k][c];
      for (int32_t c = 1; c <= N; ++c) I[j][c] += m * I[k][c];
    }
  }
  det = det * A[N][N];
  if (det == 0.0) return;  // A keeps its partly reduced contents
  for (int32_t k = 1; k <= N; ++k) {
    const double pivote = A[k][k];
    for (int32_t c = 1; c <= N; ++c) I[k][c] = I[k][c] / pivote;
    for (int32_t c = N; c >= k; --c) A[k][c] = A[k][c] / pivote;
  }
  for (int32_t k = N; k >= 2; --k) {
    for (int32_t j = k - 1; j >= 1; --j) {
      const double a = A[j][k];
      for (int32_t c = 1; c <= N; ++c) I[j][c] = I[j][c] - I[k][c] * a;
    }
  }
  for (int32_t k = 1; k <= N; ++k) {
    for (int32_t c = 1; c <= N; ++c) A[k][c] = I[k][c];
  }
}

void SIST(MATRIZ& A, VECTOR& X, const VECTOR& B, int32_t DIM) {
  INVER(A, DIM);
  for (int32_t k = 1; k <= DIM; ++k) {
    double s = 0.0;
    for (int32_t i = 1; i <= DIM; ++i) s += (-B[i]) * A[k][i];
    X[k] = s;
  }
}

bool CALCANG(const FILA& N, int32_t M, double F1, VECTOR& ALFA) {
  VECTOR alfa0{}, f0{}, dalfa{}, prueba{};
  MATRIZ grad;
  // Equally spaced start angles i*pi/(2(M+1)). For example, M = 3 gives pi/8, pi/4 and 3pi/8,
  // which are increasing and inside (0, pi/2), so the ordering test holds at the start.
  for (int32_t i = 1; i <= M; ++i) alfa0[i] = i * std::numbers::pi * 0.5 / (M + 1);

  int32_t cuenta = 0;
  bool converge = true;
  bool terminado = false;

  CALCF(f0, N, alfa0, M);
  // Only the first equation has a nonzero target, F1; the others must vanish.
  f0[1] = f0[1] - F1;
  double r = NORMA(f0, M);

  while (!terminado && converge) {
    // Stops once the residual norm is within |EPS*F1|. For example, F1 = 0.8 and EPS = 0.01 give
    // 0.008.
    if (std::fabs(EPS * F1) >= r) {
      terminado = true;
    } else {
      double fraccion = 1.0;
      CALCGRAD(grad, M, alfa0, N);
      SIST(grad, dalfa, f0, M);
      double rnuevo;
      bool ordenado;
      // Tries the full step, then half, a quarter and so on. It takes the first trial that lowers
      // the residual and keeps the angles positive, strictly increasing and below pi/2. Once the
      // fraction drops under PASOMINIMO, the last trial is taken even if it is worse.
      do {
        for (int32_t i = 1; i <= M; ++i) prueba[i] = fraccion * dalfa[i] + alfa0[i];
        CALCF(f0, N, prueba, M);
        f0[1] = f0[1] - F1;
        // Halved before the exit test, so the test sees the fraction of the next trial: after the
        // full step it is 0.5.
        fraccion = fraccion * 0.5;
        ordenado = true;
        double anterior = 0.0;
        for (int32_t i = 1; i <= M; ++i) {
          if (!(prueba[i] > anterior)) ordenado = false;
          anterior = prueba[i];
        }
        ordenado = ordenado && prueba[M] < CUARTODEPERIODO;
        rnuevo = NORMA(f0, M);
        // fraccion == 0 only guards a PASOMINIMO set to zero or below.
      } while (!((rnuevo < r && ordenado) || fraccion < PASOMINIMO || fraccion == 0.0));
      for (int32_t i = 1; i <= M; ++i) alfa0[i] = prueba[i];
      r = rnuevo;
    }
    // The pass that finds convergence is counted too, so convergence found on pass MAXINTERAC
    // still returns false.
    cuenta = cuenta + 1;
    // >= rather than =: a MAXINTERAC set below 1 ends after one pass instead of never.
    if (cuenta >= MAXINTERAC) converge = false;
  }

  // The angles are written even when the solve did not converge.
  for (int32_t i = 1; i <= M; ++i) ALFA[i] = alfa0[i];
  return converge;
}

}  // namespace pwm_modo
