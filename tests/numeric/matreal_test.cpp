/*
 * Exercises the real vector and matrix types: 1-based element access, the binary layout written by
 * STORE, products whose destination is also an operand, trace, column copy and the characteristic
 * polynomial. Test matrices are built from nested brace lists by Matriz.
 */
#include "numeric/matreal.h"

#include <cstring>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds an nf x nc matrix through the 1-based PON_E. The column count is taken from the first
// row, so the list must not be empty and every row must have that length.
matreal::TMATR Matriz(std::initializer_list<std::initializer_list<double>> filas) {
  const int32_t nf = static_cast<int32_t>(filas.size());
  const int32_t nc = static_cast<int32_t>(filas.begin()->size());
  matreal::TMATR m(nf, nc);
  int32_t k = 1;
  for (const auto& f : filas) {
    int32_t j = 1;
    for (double x : f) m.PON_E(k, j++, x);
    ++k;
  }
  return m;
}

TEST(matreal, VectorBasics) {
  matreal::TVECTR v(3);
  EXPECT_EQ(v.N, 3);
  // A vector of 3 holds 4 doubles: slot 0 is unused and elements sit at 1..N.
  ASSERT_EQ(v.PV.size(), 4u);
  for (double x : v.PV) EXPECT_EQ(x, 0.0);
  v.UNOS();
  EXPECT_EQ(v.PV[0], 0.0);  // PV[0] is not an element
  v.PON_E(2, 4.0);
  matreal::TVECTR w(3);
  w.IGUAL(v);
  EXPECT_EQ(w.E(2), 4.0);
  // After UNOS and PON_E, v is (1, 4, 1), so its dot product with the copy is 1 + 16 + 1 = 18.
  EXPECT_EQ(v.PEV(w), 1.0 + 16.0 + 1.0);
  v.CEROS();
  EXPECT_EQ(v.E(1), 0.0);
  EXPECT_EQ(v.E(2), 0.0);
}

TEST(matreal, StoreWritesCountThenElementsInMachineOrder) {
  matreal::TVECTR v(2);
  v.PON_E(1, 1.5);
  v.PON_E(2, -2.0);
  std::ostringstream s;
  v.STORE(s);
  const std::string b = s.str();
  // A 4-byte int32 count followed by two 8-byte doubles, with nothing before or between them.
  ASSERT_EQ(b.size(), 4u + 16u);
  int32_t n;
  double x[2];
  std::memcpy(&n, b.data(), 4);
  std::memcpy(x, b.data() + 4, 16);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x[0], 1.5);
  EXPECT_EQ(x[1], -2.0);
}

TEST(matreal, MultMayOverwriteItsLeftOperand) {
  matreal::TMATR a = Matriz({{1, 2}, {3, 4}});
  const matreal::TMATR b = Matriz({{0, 1}, {1, 0}});
  matreal::TMATR c(2, 2);
  c.MULT(a, b);
  // Same product written into a itself; it must match c, which was computed into a separate
  // matrix.
  a.MULT(a, b);
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t j = 1; j <= 2; ++j) EXPECT_EQ(a.E(k, j), c.E(k, j));
  }
  // Right-multiplying by the swap matrix exchanges the columns: (1 2; 3 4) becomes (2 1; 4 3).
  EXPECT_EQ(a.E(1, 1), 2.0);
  EXPECT_EQ(a.E(1, 2), 1.0);
  EXPECT_EQ(a.E(2, 1), 4.0);
  EXPECT_EQ(a.E(2, 2), 3.0);

  // Non-square: (2x3)(3x1).
  const matreal::TMATR p = Matriz({{1, 2, 3}, {4, 5, 6}});
  const matreal::TMATR q = Matriz({{1}, {0}, {-1}});
  matreal::TMATR r(2, 1);
  r.MULT(p, q);
  // Row products 1 + 0 - 3 = -2 and 4 + 0 - 6 = -2.
  EXPECT_EQ(r.E(1, 1), -2.0);
  EXPECT_EQ(r.E(2, 1), -2.0);
  // ACUM_E adds to the stored -2, giving 3.
  r.ACUM_E(2, 1, 5.0);
  EXPECT_EQ(r.E(2, 1), 3.0);
}

TEST(matreal, CharacteristicPolynomial) {
  struct Caso {
    matreal::TMATR m;
    std::vector<double> coef;  // from the constant term up
  };
  const Caso casos[] = {
      {Matriz({{0, 1}, {-2, -3}}), {2, 3, 1}},
      {Matriz({{-5}}), {5, 1}},
      // Upper triangular: zeros 1, 2, 3 -> z^3 - 6z^2 + 11z - 6.
      {Matriz({{1, 7, -2}, {0, 2, 4}, {0, 0, 3}}), {-6, 11, -6, 1}},
      // Companion matrix of z^3 + 2z^2 - z + 5.
      {Matriz({{0, 1, 0}, {0, 0, 1}, {-5, 1, -2}}), {5, -1, 2, 1}},
  };
  for (const Caso& c : casos) {
    // Sized to the matrix order. The resulting degree must equal that order, and coefficients are
    // stored from A[0], the constant term, with a leading 1.
    compol::TPOLIR p(c.m.NF);
    c.m.POLINOMIOCARACTERISTICO(p);
    ASSERT_EQ(p.GR, c.m.NF);
    for (int32_t i = 0; i <= p.GR; ++i) {
      EXPECT_DOUBLE_EQ(p.A[i], c.coef[i]) << "coefficient " << i << " of degree " << p.GR;
    }
  }
}

TEST(matreal, TrazaAndColumnCopy) {
  const matreal::TMATR m = Matriz({{1, 2}, {3, 4}});
  // 1 + 4 along the diagonal.
  EXPECT_EQ(m.TRAZA(), 5.0);
  matreal::TVECTR col(2);
  m.COPYCOLVECT(col, 2);
  EXPECT_EQ(col.E(1), 2.0);
  EXPECT_EQ(col.E(2), 4.0);
}

}  // namespace
