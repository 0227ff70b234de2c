// The cache of recent values of a function of two doubles: a kept value is
// returned only for the same two numbers to the last bit, the oldest pair
// goes first, and a value kept without looking is found like any other.
// The short fractional part of a double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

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

TEST(Recientes, KeptWithoutLooking) {
  bits::TRECIENTES<4> r;
  r.GUARDAR(1.0, 2.0, 5.0);
  r.GUARDAR(4.0, 2.0, 7.0);
  // Found by the ordinary lookup without calling the function.
  const auto noLlamar = [](double, double) -> double {
    ADD_FAILURE() << "computed again";
    return 0.0;
  };
  EXPECT_EQ(r(1.0, 2.0, noLlamar), 5.0);
  EXPECT_EQ(r(4.0, 2.0, noLlamar), 7.0);
}

}  // namespace

// The short fractional part must be x - trunc(x) to the bit everywhere,
// signed zeros, the edges of the short way, large and non-finite values
// included.
TEST(Bits, FraccionIsXMinusItsTruncationToTheBit) {
  const double dos52 = 4503599627370496.0;
  std::vector<double> casos = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.5, -2.5, 1e-310, -1e-310,
                               dos52 - 0.5, -(dos52 - 0.5), dos52, -dos52, dos52 * 2 + 2, 1e300, -1e300,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
  for (double x : {3.0, -7.0, 1e9, 123456.0}) {
    casos.push_back(std::nextafter(x, 0.0));
    casos.push_back(std::nextafter(x, 1e300));
  }
  std::mt19937_64 g(7);
  for (int i = 0; i < 10000; ++i) {
    const double x = std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 120) - 100);
    casos.push_back(i % 2 ? x : -x);
  }
  for (double x : casos) {
    const double esperado = x - std::trunc(x);
    const double f = bits::FRACCION(x);
    if (std::isnan(esperado)) {
      EXPECT_TRUE(std::isnan(f)) << x;
    } else {
      EXPECT_EQ(bits::BITS(f), bits::BITS(esperado)) << x;
    }
  }
}
