/*
 * Checks that CALCEPS yields 2^-52, that INITIALIZE copies it into ASUMACERO, and that ESCERO
 * counts only magnitudes strictly below it as zero.
 */
#include "numeric/xmatdefs.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(xmatdefs, CalcepsIsTheIeeeDoubleEpsilonAndEscerosThresholdIsStrict) {
  const double eps = xmatdefs::CALCEPS();
  EXPECT_EQ(eps, std::ldexp(1.0, -52));
  xmatdefs::INITIALIZE();
  EXPECT_EQ(xmatdefs::ASUMACERO, eps);
  EXPECT_FALSE(xmatdefs::ESCERO(eps));
  EXPECT_FALSE(xmatdefs::ESCERO(-eps));
  EXPECT_TRUE(xmatdefs::ESCERO(eps / 2));
  EXPECT_TRUE(xmatdefs::ESCERO(-eps / 2));
  EXPECT_TRUE(xmatdefs::ESCERO(0.0));
  EXPECT_DOUBLE_EQ(xmatdefs::DOSPI, 6.283185307179586);
}

}  // namespace
