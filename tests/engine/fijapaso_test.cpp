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
