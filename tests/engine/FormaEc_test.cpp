/*
 * Checks the engine's formulation against circuits solved by hand. Each test resets the engine in
 * SetUp, describes a network through its CIRT1 hook and an optional CIRT2 hook, formulates it and
 * then reads M. In M, rows 1..NN give node voltages and rows NN+1 onward give state derivatives,
 * with state coefficients in columns N+1..N+NX and the constant in column N+NX+1. Other tests run
 * the sizing pass alone, expect the named fatal reports, and check the cprocs pivot search and
 * scalar products directly.
 */
#include "engine/FormaEc.h"

#include <algorithm>
#include <cmath>

#include "banco.h"
#include "engine/cprocs.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul2.h"
#include "engine/variable.h"

namespace {

using lib_basi::C;
using lib_basi::IG;
using lib_basi::L;
using lib_basi::R;
using lib_basi::VG;
using lib_basi::Y;
using variable::M;
using variable::N;
using variable::NN;
using variable::NX;

class Formulation : public ::testing::Test {
 protected:
  void SetUp() override { banco::ReinicieMotor(); }
};

constexpr double E = 8.0, C1 = 0.5;
// CircuitoRC is passed as a hook that takes no arguments, so the resistance reaches it through
// this global, which the worked-example loop sets before each formulation.
double r1 = 4.0;

void CircuitoRC() {
  VG(0, 0, 1, E);
  R(1, 2, r1);
  C(2, 0, C1);
}

// Dyadic values keep every operation exact, whichever pivots are taken.
TEST_F(Formulation, WorkedExampleExactly) {
  for (double r : {4.0, 0.5}) {
    r1 = r;
    const double g = 1.0 / r;
    banco::Formule({2, 0, CircuitoRC});
    // Two nodes plus the one capacitor state, so column 4 holds the state coefficient and column 5
    // the constant.
    ASSERT_EQ(N, 3);
    EXPECT_EQ(M[1][4], 0.0);
    EXPECT_EQ(M[1][5], E);
    EXPECT_EQ(M[2][4], 1.0);
    EXPECT_EQ(M[2][5], 0.0);
    // Row 3 is dvC/dt = (E - vC)/(R1 C1). With R1 = 4, g = 0.25 gives -0.5 and 4; with R1 = 0.5, g
    // = 2 gives -4 and 32.
    EXPECT_EQ(M[3][4], -g / C1) << "R1 = " << r;
    EXPECT_EQ(M[3][5], g * E / C1) << "R1 = " << r;
    EXPECT_EQ(variable::REDUNDANCIA, 0);
  }
}

TEST_F(Formulation, CircuitWithoutStatesGivesNodeVoltages) {
  banco::Formule({2, 0, [] {
                    VG(0, 0, 1, 10.0);
                    R(1, 2, 1.0);
                    R(2, 0, 4.0);
                  }});
  EXPECT_EQ(NX, 0);
  // With no states, NM is N + 1 and column 3 is the constant column.
  EXPECT_EQ(variable::NM, 3);
  EXPECT_DOUBLE_EQ(M[1][3], 10.0);
  // The divider gives 10 V * 4 / (1 + 4) = 8 V.
  EXPECT_DOUBLE_EQ(M[2][3], 8.0);
}

// Derivative of the state held at position i, at the states x (by number).
double Derivada(int32_t i, const cytipos::TVECTESTREAL& x) {
  // Starts from the constant column and adds each coefficient times the state that INDX maps that
  // position to.
  double s = M[NN + i][N + NX + 1];
  for (int32_t j = 1; j <= NX; ++j) s += M[NN + i][N + j] * x[variable::INDX[j]];
  return s;
}

TEST_F(Formulation, ParallelCapacitorsShareTheSourceCurrent) {
  banco::Formule({1, 0, [] {
                    IG(0, 0, 1, 3.0);
                    C(1, 0, 1.0);
                    C(1, 0, 2.0);
                  }});
  EXPECT_EQ(variable::REDUNDANCIA, 0);
  // Both states are kept but their order is not fixed, so the positions are read through INDX
  // rather than assumed.
  EXPECT_TRUE(std::is_permutation(&variable::INDX[1], &variable::INDX[1] + 2,
                                  std::array<uint16_t, 2>{1, 2}.begin()));
  cytipos::TVECTESTREAL x{};
  x[1] = x[2] = 5.0;
  // 3 A into 1 F + 2 F raises the shared voltage at 1 V/s, and each position must show that; both
  // states are given the same 5 V.
  for (int32_t i = 1; i <= 2; ++i) EXPECT_NEAR(Derivada(i, x), 1.0, 1e-12) << "position " << i;
}

TEST_F(Formulation, SeriesInductorsCarryOneCurrent) {
  // E drives La, Lb and Rl in series: di/dt = (E - Rl*i) / (La + Lb).
  banco::Formule({3, 0, [] {
                    VG(0, 0, 1, 12.0);
                    L(1, 2, 0.25);
                    L(2, 3, 0.75);
                    R(3, 0, 2.0);
                  }});
  cytipos::TVECTESTREAL x{};
  x[1] = x[2] = 1.5;
  for (int32_t i = 1; i <= 2; ++i) {
    // With i = 1.5 A, (12 - 3) / (0.25 + 0.75) = 9 A/s for both inductors.
    EXPECT_NEAR(Derivada(i, x), (12.0 - 2.0 * 1.5) / 1.0, 1e-12) << "position " << i;
  }
}

TEST_F(Formulation, SizingPassCountsAndLeavesInicioValues) {
  filusr::GANCHOS.CIRT1 = [] {
    VG(1, 0, 1, 1.0);
    C(1, 2, 1.0);
    R(2, 0, 1.0);
    L(2, 3, 1.0);
    C(3, 0, 1.0);
    R(3, 0, 1.0);
  };
  filusr::GANCHOS.CIRT2 = [] {
    libep::LL2P(2, 4, 0, false);
    libep::LL2P(3, 5, 0, false);
  };
  filusr::GANCHOS.INICIO = [] {
    variable::NN = 5;
    variable::NINDEP = 1;
    variable::X0[1] = 1.0;
    variable::X0[2] = 2.0;
    variable::X0[3] = 3.0;
  };
  // Filling X0 with -7 makes any write to X0 by the sizing pass show up.
  for (double& x : variable::X0) x = -7.0;
  variable::X[1] = 99.0;  // what the first pass copies over X0[2..12]
  filusr::GANCHOS.INICIO();
  FormaEc::DIMENCIONE();
  // Two capacitors and one inductor give three states, the two LL2P calls give NDIODOS = 2, and N
  // is NN 5 plus NX 3.
  EXPECT_EQ(NX, 3);
  EXPECT_EQ(variable::NDIODOS, 2);
  EXPECT_EQ(N, 8);
  EXPECT_EQ(variable::NM, 8 + 3 + 1 + 1);
  // The values INICIO set must still be there after DIMENCIONE.
  EXPECT_EQ(variable::X0[1], 1.0);
  EXPECT_EQ(variable::X0[2], 2.0);
  EXPECT_EQ(variable::X0[3], 3.0);
}

TEST_F(Formulation, FatalConditions) {
  // A capacitor straight across a source that varies in time.
  EXPECT_FATAL(banco::Formule({1, 1,
                               [] {
                                 VG(1, 0, 1, 1.0);
                                 C(1, 0, 1.0);
                               }}),
               "FormaEc.EliminarRedundantes: SERIA NECESARIO DERIVAR UNA ENTRADA");
  // Node 3 is reached only through the open contact of the switch.
  EXPECT_FATAL(
      {
        variable::DX[1] = true;
        banco::Formule({3, 0,
                        [] {
                          VG(0, 0, 1, 1.0);
                          R(2, 0, 1.0);
                        },
                        [] { libep::LL2P(1, 2, 3, true); }});
      },
      "FormaEc.PruebaPivote: CIRCUITO INCONEXO");
  // An inductor of zero henries across a source: its current is free.
  EXPECT_FATAL(banco::Formule({1, 0,
                               [] {
                                 VG(0, 0, 1, 1.0);
                                 L(1, 0, 0.0);
                               }}),
               "FormaEc.escaler: NO PUEDO RESOLVER LA REDUNDANCIA.");
  // Pivots of exactly 1e-20 pass the forward test (>=) but not the back one (>).
  EXPECT_FATAL(banco::Formule({2, 0,
                               [] {
                                 Y(1, 0, 1e-20);
                                 Y(2, 0, 1e-20);
                                 IG(0, 0, 1, 1.0);
                                 IG(0, 0, 2, 1.0);
                               }}),
               "FormaEc.escaler, abs(piv)= 0 en ESCA2");
}

TEST(cprocs, PivotTiesGoToTheLowerRow) {
  cytipos::TMATSISTEMA a{};
  const double columna[] = {1.0, -3.0, 3.0, 2.0, -3.0};
  for (int k = 1; k <= 5; ++k) a[k][2] = columna[k - 1];
  // Rows 2, 3 and 5 tie at |3| and the lowest index, 2, wins. From row 3 the tie between rows 3
  // and 5 goes to 3, and a one-row range returns that row.
  EXPECT_EQ(cprocs::POINTMAXCOL(a, 1, 5, 2), 2);
  EXPECT_EQ(cprocs::POINTMAXCOL(a, 3, 5, 2), 3);
  EXPECT_EQ(cprocs::POINTMAXCOL(a, 4, 4, 2), 4);
}

TEST(cprocs, ScalarProductsAccumulateInOrder) {
  const double v1[] = {0.0, 1e16, 1.0, -1e16};
  const double v2[] = {0.0, 1.0, 1.0, 1.0};
  double res = 0.0;
  // Adds v1[k]*v2[k] for k = 1..3 onto res, from left to right.
  cprocs::PROESC(res, v1, 1, v2, 1, 3);
  EXPECT_EQ(res, 0.0);  // (1e16 + 1) - 1e16 in that order loses the 1
  const uint16_t indx[] = {0, 3, 2, 1};
  res = 0.5;
  cprocs::PROESCINDEX(res, v1, 1, v1, 1, 3, indx);  // v1[1]v1[3] + v1[2]v1[2] + v1[3]v1[1]
  EXPECT_EQ(res, 0.5 + 1e16 * -1e16 + 1.0 + -1e16 * 1e16);
  res = 2.0;
  // A count of zero leaves res as it was, which shows the products add to res rather than replace
  // it.
  cprocs::PROESC(res, v1, 1, v2, 1, 0);
  EXPECT_EQ(res, 2.0);
}

}  // namespace
