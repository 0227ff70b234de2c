#include "pwm/libdig01.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pwm/modulacion.h"

namespace {

using libdig01::PULSOC;
using libdig01::TRIANGULAR;

TEST(Triangular, ShapeOverOnePeriodAndBeyond) {
  struct Caso {
    double d, esperado;
  } casos[] = {
      {0.0, 0.0},     {0.125, 0.5},   {0.25, 1.0},         {0.375, 0.5},  {0.5, 0.0},
      {0.6, -0.4},    {0.75, -1.0},   {0.9, -0.4},         {1.0, 0.0},    {1.25, 1.0},
      {7.75, -1.0},   {1e6 + 0.25, 1.0}, {1e6 + 0.6, -0.4}, {123456.5, 0.0},
  };
  for (const Caso& c : casos) {
    EXPECT_NEAR(TRIANGULAR(c.d), c.esperado, 1e-9) << "D = " << c.d;
  }
}

TEST(Triangular, StaysWithinPeaksAndMatchesClosedForm) {
  // 4f on [0, 0.25], 2 - 4f on (0.25, 0.75], 4f - 4 on (0.75, 1).
  for (int i = 0; i < 4000; ++i) {
    const double d = i * 0.00731;
    const double f = d - std::trunc(d);
    const double ideal = f <= 0.25 ? 4 * f : (f <= 0.75 ? 2 - 4 * f : 4 * f - 4);
    EXPECT_NEAR(TRIANGULAR(d), ideal, 1e-12) << d;
    EXPECT_LE(std::fabs(TRIANGULAR(d)), 1.0);
  }
}

TEST(Pulsoc, LevelsAtTheEdges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Caso {
    double t, t0, ton, periodo, ainf, asup, esperado;
  } casos[] = {
      {0.005, 0, 0.01, 0.02, -1, 1, 1},
      {0.015, 0, 0.01, 0.02, -1, 1, -1},
      {0.02, 0, 0.01, 0.02, -1, 1, 1},    // the next pulse starts exactly at the period
      {0.01, 0, 0.01, 0.02, -1, 1, -1},   // the pulse's end is outside it
      {0.002, 0.003333333333333333, 0.01, 0.02, 1, 0, 1},  // before the first pulse
      {0.004, 0.003333333333333333, 0.01, 0.02, 1, 0, 0},  // inverted train inside a pulse
      {0.014, 0.003333333333333333, 0.01, 0.02, 1, 0, 1},
      {1000.005, 0, 0.01, 0.02, -1, 1, 1},  // thousands of periods on
      {1000.015, 0, 0.01, 0.02, -1, 1, -1},
      {0.005, 0, 0.01, nan, -1, 1, -1},     // remainder not a number: outer level
      {nan, 0, 0.01, 0.02, -1, 1, -1},
      {1e300, 0, 0.01, 0.02, -1, 1, -1},    // no integer quotient exists
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(PULSOC(c.t, c.t0, c.ton, c.periodo, c.ainf, c.asup), c.esperado)
        << "T = " << c.t << " T0 = " << c.t0 << " PERIODO = " << c.periodo;
  }
}

TEST(Modulacion, ReferenceAndComparison) {
  EXPECT_NEAR(modulacion::REFERENCIA(0.005, 0.02, 0.6), 0.6, 1e-12);
  EXPECT_NEAR(modulacion::MENOSREFE(0.005, 0.02, 0.6), -0.6, 1e-12);
  // Carrier at a quarter of its period is +1: any reference below 1 is below it.
  const double per = 0.02 / 9;
  EXPECT_TRUE(modulacion::DEBAJO(0.99, per / 4, per));
  EXPECT_FALSE(modulacion::DEBAJO(0.99, 3 * per / 4, per));
  EXPECT_FALSE(modulacion::DEBAJO(std::numeric_limits<double>::quiet_NaN(), per / 4, per));
}

}  // namespace
