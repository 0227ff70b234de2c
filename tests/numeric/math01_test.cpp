/*
 * Checks the bisection root finder DICOT on f(x) = x - 1, whose only zero is 1. XMenosUno logs
 * every argument it receives, so the order of evaluation can be checked as well as the root, the
 * residual, the halving count and the success flag.
 */
#include "numeric/math01.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Arguments passed to XMenosUno, in call order. The vector is shared by all tests, so a test that
// reads it clears it first.
std::vector<double> llamadas;

double XMenosUno(double x) {
  llamadas.push_back(x);
  return x - 1.0;
}

TEST(math01, DicotBracketsTheZero) {
  double root = 0, fatroot = 0;
  uint16_t its = 0;
  bool ok = false;
  llamadas.clear();
  math01::DICOT(XMenosUno, 0.0, 4.0, 0.01, 1000, root, fatroot, its, ok);
  EXPECT_TRUE(ok);
  EXPECT_NEAR(root, 1.0, 0.005);
  EXPECT_EQ(fatroot, root - 1.0);
  // 4 / 2^9 is the first bracket width at most 0.01.
  EXPECT_EQ(its, 9);
  ASSERT_GE(llamadas.size(), 3u);
  EXPECT_EQ(llamadas[0], 0.0);  // lower end first, then the upper end
  EXPECT_EQ(llamadas[1], 4.0);
  EXPECT_EQ(llamadas[2], 2.0);
}

TEST(math01, DicotWithoutSignChangeReturnsTheMiddle) {
  double root = 0, fatroot = 0;
  uint16_t its = 7;
  bool ok = true;
  math01::DICOT(XMenosUno, 4.0, 2.0, 0.01, 1000, root, fatroot, its, ok);
  EXPECT_FALSE(ok);
  // f(4) = 3 and f(2) = 1 have the same sign, so nothing is bracketed: the result is the midpoint
  // (4 + 2) / 2 = 3, and the count is reset from 7 to 0.
  EXPECT_EQ(root, 3.0);
  EXPECT_EQ(its, 0);
}

TEST(math01, DicotStopsAtTheHalvingLimit) {
  double root = 0, fatroot = 0;
  uint16_t its = 0;
  bool ok = true;
  // A tolerance of 1e-300 is never reached, so only the limit of 5 halvings stops the search.
  math01::DICOT(XMenosUno, 0.0, 4.0, 1e-300, 5, root, fatroot, its, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(its, 5);
  // After 5 halvings the width-4 bracket is 4/32 = 0.125 wide, which bounds the distance to 1.
  EXPECT_NEAR(root, 1.0, 4.0 / 32);
  math01::DICOT(XMenosUno, 0.0, 4.0, 1e-300, 0, root, fatroot, its, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(its, 1);  // a limit of 0 does not run forever
}

}  // namespace
