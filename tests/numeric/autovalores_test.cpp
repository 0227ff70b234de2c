/*
 * Checks autovalores::AUTOVALORES. It takes an order n and a flat matrix whose rows are MAXN
 * apart, fills separate arrays with the real and imaginary parts of the eigenvalues, and returns
 * false for entries that are not finite. Matriz builds matrices and Autovalores sorts the result,
 * so that tests can compare eigenvalues by position. The random test has no closed form to compare
 * against. It accepts each eigenvalue z when a - zI is nearly singular, and it checks that the
 * eigenvalues sum to the trace.
 */
#include "numeric/autovalores.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using autovalores::MAXN;
using autovalores::TMATRIZ;
using Complejo = std::complex<double>;

TMATRIZ Matriz(const std::vector<std::vector<double>>& filas) {
  // The braces zero every entry, so rows and columns beyond the ones given stay zero.
  TMATRIZ a{};
  for (size_t i = 0; i < filas.size(); ++i) {
    // Entry (i, j) sits at i*MAXN + j whatever the order n, so the row stride is always MAXN.
    for (size_t j = 0; j < filas[i].size(); ++j) a[i * MAXN + j] = filas[i][j];
  }
  return a;
}

// The eigenvalues sorted by real part, then imaginary part.
std::vector<Complejo> Autovalores(int32_t n, TMATRIZ a) {
  double re[MAXN], im[MAXN];
  EXPECT_TRUE(autovalores::AUTOVALORES(n, a, re, im));
  std::vector<Complejo> l;
  for (int32_t i = 0; i < n; ++i) l.emplace_back(re[i], im[i]);
  // A conjugate pair with equal real parts puts the negative imaginary part first: -10-10j comes
  // before -10+10j.
  std::sort(l.begin(), l.end(), [](Complejo x, Complejo y) {
    return x.real() != y.real() ? x.real() < y.real() : x.imag() < y.imag();
  });
  return l;
}

// Smallest pivot of the LU factors (partial pivoting) of a - lambda*I, over
// the largest entry of a: near zero when lambda is an eigenvalue.
double PivoteMinimo(int32_t n, const TMATRIZ& a, Complejo lambda) {
  std::vector<std::vector<Complejo>> m(n, std::vector<Complejo>(n));
  double escala = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      m[i][j] = a[i * MAXN + j] - (i == j ? lambda : 0.0);
      escala = std::max(escala, std::abs(a[i * MAXN + j]));
    }
  }
  double minimo = std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k < n; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i < n; ++i) {
      // Partial pivoting takes the row whose entry in column k has the largest modulus, which
      // keeps every multiplier f at most 1 in modulus.
      if (std::abs(m[i][k]) > std::abs(m[p][k])) p = i;
    }
    std::swap(m[p], m[k]);
    minimo = std::min(minimo, std::abs(m[k][k]));
    // A zero pivot leaves minimo at 0 already, and skipping the elimination avoids dividing by it.
    if (m[k][k] == 0.0) continue;
    for (int32_t i = k + 1; i < n; ++i) {
      const Complejo f = m[i][k] / m[k][k];
      for (int32_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
    }
  }
  // Dividing by the largest entry of a makes the test threshold independent of the matrix's scale.
  return minimo / escala;
}

TEST(autovalores, TwoByTwo) {
  // The characteristic polynomial is z^2 + 3z + 2, with roots -1 and -2, which sort as -2 then -1.
  auto l = Autovalores(2, Matriz({{0, 1}, {-2, -3}}));
  EXPECT_NEAR(l[0].real(), -2.0, 1e-15);
  EXPECT_NEAR(l[1].real(), -1.0, 1e-15);
  EXPECT_EQ(l[0].imag(), 0.0);
  // The characteristic polynomial is (z + 10)^2 + 100, with roots -10 +- 10j.
  l = Autovalores(2, Matriz({{-10, 10}, {-10, -10}}));
  EXPECT_NEAR(l[0].real(), -10.0, 1e-13);
  EXPECT_NEAR(l[0].imag(), -10.0, 1e-13);
  EXPECT_NEAR(l[1].imag(), 10.0, 1e-13);
}

TEST(autovalores, OneByOneAndEmpty) {
  auto l = Autovalores(1, Matriz({{-7.5}}));
  EXPECT_EQ(l[0], Complejo(-7.5, 0.0));
  TMATRIZ a{};
  double re[1], im[1];
  // Order 0 is accepted and still reports success.
  EXPECT_TRUE(autovalores::AUTOVALORES(0, a, re, im));
}

TEST(autovalores, CompanionMatrixOfKnownRoots) {
  // (z + 1)(z + 2)...(z + 6), and a product of damped oscillations.
  std::vector<double> c = {1.0};  // coefficients, highest first
  // Each pass multiplies the coefficients by (z + r). From {1}, r = 1 gives {1, 1} and r = 2 gives
  // {1, 3, 2}.
  for (int r = 1; r <= 6; ++r) {
    std::vector<double> d(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      d[i] += c[i];
      d[i + 1] += c[i] * r;
    }
    c = d;
  }
  const int32_t n = 6;
  TMATRIZ a{};
  // This is the companion matrix: -c[1..n] in the first row and ones below the diagonal. Its
  // eigenvalues are -1 to -6.
  for (int32_t j = 0; j < n; ++j) a[j] = -c[j + 1];
  for (int32_t i = 1; i < n; ++i) a[i * MAXN + i - 1] = 1.0;
  auto l = Autovalores(n, a);
  for (int32_t i = 0; i < n; ++i) {
    // In ascending order l[i] is -(n - i), so l[0] is -6. The tolerance grows with the root's
    // size.
    EXPECT_NEAR(l[i].real(), -(n - i), 1e-9 * (n - i));
    EXPECT_EQ(l[i].imag(), 0.0);
  }
}

TEST(autovalores, ZeroAndNilpotent) {
  for (Complejo z : Autovalores(3, Matriz({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}))) {
    EXPECT_EQ(z, Complejo(0.0, 0.0));
  }
  // Comparing the modulus lets a zero of either sign pass.
  for (Complejo z : Autovalores(2, Matriz({{0, 1}, {0, 0}}))) EXPECT_EQ(std::abs(z), 0.0);
}

TEST(autovalores, RandomMatricesUpToTwelve) {
  std::mt19937 g(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t n = 1; n <= MAXN; ++n) {
    for (int rep = 0; rep < 20; ++rep) {
      TMATRIZ a{};
      double traza = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
          // Badly scaled rows and columns, as an engine state matrix has.
          a[i * MAXN + j] = u(g) * std::pow(10.0, (i - j) % 4);
        }
        traza += a[i * MAXN + i];
      }
      auto l = Autovalores(n, a);
      Complejo suma = 0.0;
      for (Complejo z : l) {
        suma += z;
        EXPECT_LT(PivoteMinimo(n, a, z), 1e-9) << "n = " << n << ", " << z;
      }
      // The trace equals the sum of the eigenvalues, and the imaginary parts of conjugate pairs
      // cancel.
      EXPECT_NEAR(suma.real(), traza, 1e-10 * (1.0 + std::fabs(traza)));
      EXPECT_NEAR(suma.imag(), 0.0, 1e-10);
    }
  }
}

TEST(autovalores, EntriesThatAreNotFiniteFail) {
  TMATRIZ a = Matriz({{1, NAN}, {0, 1}});
  double re[2], im[2];
  EXPECT_FALSE(autovalores::AUTOVALORES(2, a, re, im));
  a = Matriz({{1, INFINITY}, {0, 1}});
  EXPECT_FALSE(autovalores::AUTOVALORES(2, a, re, im));
}

}  // namespace
