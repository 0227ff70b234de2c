#include "engine/fijapaso.h"

#include <vector>

#include "banco.h"
#include "engine/variable.h"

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
