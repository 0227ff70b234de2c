// The harmonic-elimination solver: modes, the equations and their
// derivatives, the Gauss-Jordan inversion, and the Newton iteration's worked
// cases.
#include "pwm/pwm_modo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace pwm_modo;
using std::numbers::pi;

// Every test leaves the module's globals as the program starts them.
class PwmModo : public ::testing::Test {
 protected:
  void SetUp() override { Restaurar(); }
  void TearDown() override { Restaurar(); }
  static void Restaurar() {
    DETERMINARMODO(2);
    EPS = 0.01;
    MAXINTERAC = 50;
    PASOMINIMO = 1e-10;
  }
};

FILA ImparesDesdeUno() {
  FILA n{};
  for (int k = 1; k <= MMAX; ++k) n[k] = 2 * k - 1;
  return n;
}

TEST_F(PwmModo, ProgramStartsInModeTwo) {
  EXPECT_EQ(MODO, 2);
  EXPECT_EQ(MULT, 2);
  EXPECT_EQ(TERMINO_IND, 1.0);
}

TEST_F(PwmModo, DeterminarModoSetsTheTableAndFourChangesModoOnly) {
  DETERMINARMODO(1);
  EXPECT_EQ(MODO, 1);
  EXPECT_EQ(MULT, -1);
  EXPECT_EQ(TERMINO_IND, 0.0);
  DETERMINARMODO(3);
  EXPECT_EQ(MODO, 3);
  EXPECT_EQ(MULT, 1);
  EXPECT_EQ(TERMINO_IND, 1.0);
  DETERMINARMODO(4);
  EXPECT_EQ(MODO, 4);
  EXPECT_EQ(MULT, 1);
  EXPECT_EQ(TERMINO_IND, 1.0);
  DETERMINARMODO(2);
  EXPECT_EQ(MULT, 2);
}

TEST_F(PwmModo, FiIsTheConstantPlusAlternatingCosines) {
  VECTOR a{};
  a[1] = 0.3;
  a[2] = 0.7;
  a[3] = 1.1;
  for (int modo = 1; modo <= 3; ++modo) {
    DETERMINARMODO(modo);
    for (int n : {1, 3, 5}) {
      const double esperado = TERMINO_IND - MULT * std::cos(n * 0.3) + MULT * std::cos(n * 0.7) -
                              MULT * std::cos(n * 1.1);
      EXPECT_NEAR(FI(n, 3, a), esperado, 1e-14) << "mode " << modo << " n " << n;
    }
  }
  // M = 1, mode 2: 1 - 2 cos(alpha).
  DETERMINARMODO(2);
  EXPECT_NEAR(FI(1, 1, a), 1.0 - 2.0 * std::cos(0.3), 1e-15);
  VECTOR f{};
  const FILA n = ImparesDesdeUno();
  CALCF(f, n, a, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f[i], FI(n[i], 3, a));
}

TEST_F(PwmModo, CalcGradIsTheDerivativeOfFi) {
  const FILA n = ImparesDesdeUno();
  VECTOR a{};
  for (int i = 1; i <= 5; ++i) a[i] = 0.2 * i + 0.05;
  for (int modo = 1; modo <= 3; ++modo) {
    DETERMINARMODO(modo);
    MATRIZ g;
    CALCGRAD(g, 5, a, n);
    for (int i = 1; i <= 5; ++i) {
      for (int j = 1; j <= 5; ++j) {
        VECTOR mas = a, menos = a;
        const double h = 1e-6;
        mas[j] += h;
        menos[j] -= h;
        const double numerica = (FI(n[i], 5, mas) - FI(n[i], 5, menos)) / (2 * h);
        EXPECT_NEAR(g[i][j], numerica, 1e-6 * (1 + std::fabs(numerica)))
            << "mode " << modo << " i " << i << " j " << j;
      }
    }
  }
}

TEST_F(PwmModo, NormaIsEuclidean) {
  VECTOR v{};
  v[1] = 3.0;
  v[2] = -4.0;
  v[3] = 100.0;  // beyond DIM
  EXPECT_EQ(NORMA(v, 2), 5.0);
}

TEST_F(PwmModo, InverInvertsWithPivoting) {
  // A zero in the first pivot position forces a row exchange.
  const double a0[4][4] = {{0, 2, 1, 3}, {1, 1, 0, 2}, {4, -1, 2, 0}, {2, 0, 5, 1}};
  MATRIZ a;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) a[i][j] = a0[i - 1][j - 1];
  INVER(a, 4);
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      double s = 0.0;
      for (int k = 1; k <= 4; ++k) s += a0[i - 1][k - 1] * a[k][j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13) << i << "," << j;
    }
  }
}

TEST_F(PwmModo, InverOfASingularMatrixLeavesItPartlyReduced) {
  // [[1, 2], [2, 4]]: rows exchanged, the second pivot becomes exactly 0.
  MATRIZ a;
  a[1][1] = 1;
  a[1][2] = 2;
  a[2][1] = 2;
  a[2][2] = 4;
  INVER(a, 2);
  EXPECT_EQ(a[1][1], 2.0);
  EXPECT_EQ(a[1][2], 4.0);
  EXPECT_EQ(a[2][1], 1.0);  // below the pivot nothing is cleared
  EXPECT_EQ(a[2][2], 0.0);
}

TEST_F(PwmModo, SistGivesMinusTheInverseTimesB) {
  MATRIZ a;
  a[1][1] = 2;
  a[1][2] = 1;
  a[2][1] = 1;
  a[2][2] = 3;
  VECTOR b{}, x{};
  b[1] = 3;  // A * (1, 1) = (3, 4)
  b[2] = 4;
  SIST(a, x, b, 2);
  EXPECT_NEAR(x[1], -1.0, 1e-15);
  EXPECT_NEAR(x[2], -1.0, 1e-15);
  EXPECT_NEAR(a[1][1], 0.6, 1e-15);  // A now holds its inverse
  EXPECT_NEAR(a[1][2], -0.2, 1e-15);
}

TEST_F(PwmModo, OneAngleMatchesArccos) {
  FILA n{};
  n[1] = 1;
  for (double f1 : {0.1, 0.3, 0.6, 0.75, 0.9}) {
    VECTOR a{};
    EXPECT_TRUE(CALCANG(n, 1, f1, a)) << f1;
    EXPECT_LE(std::fabs(1.0 - 2.0 * std::cos(a[1]) - f1), std::fabs(0.01 * f1)) << f1;
    const double exacto = std::acos((1.0 - f1) / 2.0);
    // A residual of 0.01*F1 moves the angle by at most that over 2 sin(alpha).
    EXPECT_NEAR(a[1], exacto, 0.01 * f1 / (2.0 * std::sin(exacto)) + 1e-12) << f1;
  }
}

TEST_F(PwmModo, FirstTrialOfAPassIsTheFullNewtonStep) {
  FILA n{};
  n[1] = 1;
  MAXINTERAC = 1;  // one pass
  VECTOR a{};
  EXPECT_FALSE(CALCANG(n, 1, 0.6, a));
  const double a0 = 1 * pi * 0.5 / 2;
  const double f0 = (1.0 - 2.0 * std::cos(a0)) - 0.6;
  const double g = std::sin(a0) * 2.0;
  const double paso = (-f0) * (1.0 / g);
  EXPECT_EQ(a[1], 1.0 * paso + a0);  // ordered, below pi/2, and better: taken at once
}

TEST_F(PwmModo, APassThatCannotImproveEndsWithTheTwoToMinus33Trial) {
  // Harmonic 4 at the start angle pi/4: the derivative sin(pi) is ~1e-16,
  // so every trial lands far below 0 and none is ordered; the last one,
  // with fraction 2^-33, is taken anyway.
  FILA n{};
  n[1] = 4;
  const double f1 = 0.5;
  const double a0 = 1 * pi * 0.5 / 2;
  const double f0 = (1.0 - 2.0 * std::cos(4 * a0)) - f1;
  const double g = std::sin(4 * a0) * 8.0;
  const double paso = (-f0) * (1.0 / g);
  ASSERT_LT(paso, -1e12);

  MAXINTERAC = 1;
  VECTOR a{};
  EXPECT_FALSE(CALCANG(n, 1, f1, a));
  EXPECT_EQ(a[1], std::ldexp(1.0, -33) * paso + a0);
  EXPECT_LT(a[1], 0.0);  // out of order, yet written back

  MAXINTERAC = 50;
  EXPECT_FALSE(CALCANG(n, 1, f1, a));  // the pass limit ends it
}

TEST_F(PwmModo, ZeroAmplitudeNeverConverges) {
  // |EPS*0| >= r needs a residual of exactly 0: false after 50 passes, the
  // angles written back all the same.
  const FILA n = ImparesDesdeUno();
  VECTOR a{};
  EXPECT_FALSE(CALCANG(n, 3, 0.0, a));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(std::isfinite(a[i]));
    EXPECT_NE(a[i], i * pi * 0.5 / 4) << "angle " << i << " still the start value";
  }
  EXPECT_LE(NORMA(
                [&] {
                  VECTOR f{};
                  CALCF(f, n, a, 3);
                  return f;
                }(),
                3),
            1e-6);  // it did get close
}

TEST_F(PwmModo, CircuitStartCaseEliminatesThreeToTwentyOne) {
  const FILA n = ImparesDesdeUno();
  VECTOR a{};
  EXPECT_TRUE(CALCANG(n, 11, 0.6, a));
  VECTOR f{};
  CALCF(f, n, a, 11);
  f[1] -= 0.6;
  EXPECT_LE(NORMA(f, 11), 0.006);
  double anterior = 0.0;
  for (int i = 1; i <= 11; ++i) {
    EXPECT_GT(a[i], anterior);
    anterior = a[i];
  }
  EXPECT_LT(anterior, pi / 2);
}

TEST_F(PwmModo, EveryPanelSettingOfCircuit07ConvergesToOrderedAngles) {
  const FILA n = ImparesDesdeUno();
  int convergidos = 0;
  for (int modo = 1; modo <= 3; ++modo) {
    for (int m = 2; m <= 19; ++m) {
      for (int k = 0; k <= 13; ++k) {
        const double f1 = (10 + 5 * k) / 100.0;
        DETERMINARMODO(modo);
        VECTOR a{};
        convergidos += CALCANG(n, m, f1, a) ? 1 : 0;
        double anterior = 0.0;
        bool ordenado = true;
        for (int i = 1; i <= m; ++i) {
          ordenado = ordenado && a[i] > anterior;
          anterior = a[i];
        }
        EXPECT_TRUE(ordenado && anterior < pi / 2) << "mode " << modo << " M " << m << " F1 " << f1;
      }
    }
  }
  EXPECT_EQ(convergidos, 756);
}

TEST_F(PwmModo, WithoutStepHalvingSomeSettingsLeaveUnorderedAngles) {
  // PASOMINIMO above 1 takes every full Newton step: the failed solve the
  // circuit must survive. Mode 1, M = 6, F1 = 0.75 even "converges" so.
  PASOMINIMO = 2.0;
  const FILA n = ImparesDesdeUno();
  DETERMINARMODO(1);
  VECTOR a{};
  CALCANG(n, 6, 0.75, a);
  bool ordenado = true;
  double anterior = 0.0;
  for (int i = 1; i <= 6; ++i) {
    ordenado = ordenado && a[i] > anterior;
    anterior = a[i];
  }
  EXPECT_FALSE(ordenado && anterior < pi / 2);
}

}  // namespace
