// The cache of recent values of a function of two doubles: a kept value is
// returned only for the same two numbers to the last bit, the oldest pair
// goes first, and a value kept without looking is found like any other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/bits.h"

namespace {

TEST(Recientes, KeepsTheLastPairsAndTellsBitPatternsApart) {
  bits::TRECIENTES<2> r;
  int llamadas = 0;
  const auto f = [&llamadas](double a, double b) {
    ++llamadas;
    return a * 10.0 + b;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double a, b, valor;
    int llamadas;  // calls of f so far
  } pasos[] = {
      {1.0, 2.0, 12.0, 1},  {1.0, 2.0, 12.0, 1},  // kept
      {3.0, 2.0, 32.0, 2},  {1.0, 2.0, 12.0, 2},  // both kept
      {0.0, 1.0, 1.0, 3},                          // replaces (1, 2), the oldest
      {-0.0, 1.0, 1.0, 4},                         // -0.0 is another key: replaces (3, 2)
      {1.0, 2.0, 12.0, 5},  {3.0, 2.0, 32.0, 6},
  };
  for (const auto& p : pasos) {
    SCOPED_TRACE(testing::Message() << p.a << " " << p.b);
    EXPECT_EQ(r(p.a, p.b, f), p.valor);
    EXPECT_EQ(llamadas, p.llamadas);
  }
  EXPECT_TRUE(std::isnan(r(nan, 1.0, f)));
  EXPECT_EQ(llamadas, 7);
}

TEST(Recientes, LastAndKeptWithoutLooking) {
  bits::TRECIENTES<4> r;
  double v = 0.0;
  EXPECT_FALSE(r.ULTIMO(1.0, 2.0, v));  // nothing kept yet, not even zeros
  EXPECT_FALSE(r.ULTIMO(0.0, 0.0, v));
  r.GUARDAR(1.0, 2.0, 5.0);
  ASSERT_TRUE(r.ULTIMO(1.0, 2.0, v));
  EXPECT_EQ(v, 5.0);
  EXPECT_FALSE(r.ULTIMO(1.0, 3.0, v));
  r.GUARDAR(4.0, 2.0, 7.0);
  EXPECT_FALSE(r.ULTIMO(1.0, 2.0, v));  // kept, but no longer the last
  EXPECT_TRUE(r.ULTIMO(4.0, 2.0, v));
  EXPECT_EQ(v, 7.0);
  // Found by the ordinary lookup without calling the function.
  const auto noLlamar = [](double, double) -> double {
    ADD_FAILURE() << "computed again";
    return 0.0;
  };
  EXPECT_EQ(r(1.0, 2.0, noLlamar), 5.0);
  EXPECT_EQ(r(4.0, 2.0, noLlamar), 7.0);
}

}  // namespace
