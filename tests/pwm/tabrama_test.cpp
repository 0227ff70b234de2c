// The switching-angle table: levels by quarter- and half-wave symmetry, the
// moving cursor, the mirror point and the shortest switching interval.
#include "pwm/tabrama.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using tabrama::TTABLARAMA;

TTABLARAMA Tabla(std::initializer_list<double> angulos) {
  TTABLARAMA t(static_cast<int32_t>(angulos.size()));
  int k = 1;
  for (double a : angulos) t.PV[k++] = a;
  return t;
}

TEST(Tabrama, CreateInitDim) {
  TTABLARAMA t(5);
  EXPECT_EQ(t.N, 5);
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(t.PV[k], 0.0);
  EXPECT_EQ(t.K1, 0);
  EXPECT_EQ(t.K2, 0);
  EXPECT_TRUE(t.SALIDA0);
}

TEST(Tabrama, LevelsAtTheListedPhases) {
  struct {
    double d;
    bool nivel;
  } casos[] = {{0.02, false}, {0.10, true}, {0.20, false}, {0.30, false},
               {0.40, true},  {0.52, true}, {0.60, false}};
  // In order, and each on a fresh table (the cursor must not matter).
  TTABLARAMA seguida = Tabla({0.05, 0.15});
  for (const auto& c : casos) {
    EXPECT_EQ(seguida.SALIDA(c.d), c.nivel) << c.d;
    TTABLARAMA nueva = Tabla({0.05, 0.15});
    EXPECT_EQ(nueva.SALIDA(c.d), c.nivel) << c.d;
  }
}

TEST(Tabrama, FirstQueryMovesPastPhaseZero) {
  TTABLARAMA t = Tabla({0.05, 0.15});
  EXPECT_FALSE(t.SALIDA(0.0));
  EXPECT_EQ(t.K1, 0);
  EXPECT_EQ(t.K2, 1);
  EXPECT_FALSE(t.SALIDA0);
}

TEST(Tabrama, MovesBackOverTwoAngles) {
  TTABLARAMA t = Tabla({0.05, 0.15});
  EXPECT_FALSE(t.SALIDA(0.20));
  EXPECT_EQ(t.K1, 2);
  EXPECT_EQ(t.K2, 3);
  EXPECT_FALSE(t.SALIDA(0.02));
  EXPECT_EQ(t.K1, 0);
  EXPECT_EQ(t.K2, 1);
}

TEST(Tabrama, MirrorPointGivesTheLevelOnBothSides) {
  TTABLARAMA t = Tabla({0.05, 0.15});
  EXPECT_FALSE(t.SALIDA(0.25));
  EXPECT_FALSE(t.SALIDA(0.2499));
  EXPECT_FALSE(t.SALIDA(0.2501));
  EXPECT_TRUE(t.SALIDA(0.75));  // through the half-wave inversion
  EXPECT_TRUE(t.SALIDA(0.7499));
  EXPECT_TRUE(t.SALIDA(0.7501));
}

TEST(Tabrama, PatternOverManyPeriodsMatchesItsDefinition) {
  // Quarter: false, then a change at every angle; mirror about 0.25; the
  // second half inverted. Phases advance steadily, then jump about.
  const double ang[] = {0.03, 0.07, 0.12, 0.2};
  TTABLARAMA t = Tabla({0.03, 0.07, 0.12, 0.2});
  auto ideal = [&](double D) {
    double d = D - std::floor(D);
    bool inv = d >= 0.5;
    if (inv) d -= 0.5;
    if (d > 0.25) d = 0.5 - d;
    int cambios = 0;
    for (double a : ang) cambios += (d >= a) ? 1 : 0;
    return (cambios % 2 == 1) != inv;
  };
  for (int i = 0; i < 20000; ++i) {
    const double d = i * 0.000317 + 1e-7;
    ASSERT_EQ(t.SALIDA(d), ideal(d)) << d;
  }
  for (int i = 0; i < 2000; ++i) {
    const double d = std::fmod(i * 0.618034, 7.0);
    ASSERT_EQ(t.SALIDA(d), ideal(d)) << d;
  }
}

TEST(Tabrama, NotANumberEndsWithoutHanging) {
  TTABLARAMA t = Tabla({0.05, 0.15});
  t.SALIDA(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(t.K2, 3);
  EXPECT_TRUE(t.SALIDA(0.10));  // and the cursor still works
}

TEST(Tabrama, ShortestIntervals) {
  const TTABLARAMA a = Tabla({0.05, 0.15, 0.24});
  EXPECT_NEAR(a.MINIMOTIEMPOENTRECONMUTACIONES(), 0.02, 1e-15);  // across the mirror point
  const TTABLARAMA b = Tabla({0.05, 0.15});
  EXPECT_EQ(b.MINIMOTIEMPOENTRECONMUTACIONES(), 0.05);
  const TTABLARAMA c = Tabla({0.01, 0.15});
  EXPECT_EQ(c.MINIMOTIEMPOENTRECONMUTACIONES(), 0.01);  // from phase 0
  const TTABLARAMA d = Tabla({0.05, 0.06, 0.2});
  EXPECT_NEAR(d.MINIMOTIEMPOENTRECONMUTACIONES(), 0.01, 1e-15);
  const TTABLARAMA e = Tabla({0.1, 0.05});  // out of order: negative
  EXPECT_LT(e.MINIMOTIEMPOENTRECONMUTACIONES(), 0.0);
}

}  // namespace
