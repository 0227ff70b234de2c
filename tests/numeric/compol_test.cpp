#include "numeric/compol.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Coefficients from the constant term up.
compol::TPOLIR Poli(const std::vector<double>& coef) {
  compol::TPOLIR p(static_cast<int32_t>(coef.size()) - 1);
  p.GR = static_cast<int32_t>(coef.size()) - 1;
  for (size_t i = 0; i < coef.size(); ++i) p.A[i] = coef[i];
  return p;
}

std::vector<double> Coef(const compol::TPOLIR& p) {
  return std::vector<double>(p.A.begin(), p.A.begin() + p.GR + 1);
}

TEST(compol, HomoteciaScalesTheVariableAndDividesOutZerosAtTheOrigin) {
  struct Caso {
    std::vector<double> antes;
    double b;
    std::vector<double> despues;
  };
  const Caso casos[] = {
      {{2, 3, 1}, 2.0, {2, 1.5, 0.25}},  // z^2+3z+2 -> p(z/2)
      {{2, 3, 1}, 0.0, {1}},             // the leading coefficient alone
      {{0, 1, 1}, 1.0, {1, 1}},          // z^2+z -> z+1
      {{0, 0, 5}, 1.0, {5}},             // every zero at the origin goes
      {{0, 0, 4}, 0.5, {16}},
  };
  for (const Caso& c : casos) {
    compol::TPOLIR p = Poli(c.antes);
    p.HOMOTECIA(c.b);
    EXPECT_EQ(Coef(p), c.despues) << "b = " << c.b;
  }
}

TEST(compol, CambiovarIsATaylorShift) {
  compol::TPOLIR p = Poli({1, 1});
  p.CAMBIOVAR(-1.0);
  EXPECT_EQ(Coef(p), (std::vector<double>{0, 1}));

  // (z+1)^3 shifted by -1 is z^3.
  compol::TPOLIR q = Poli({1, 3, 3, 1});
  q.CAMBIOVAR(-1.0);
  EXPECT_EQ(Coef(q), (std::vector<double>{0, 0, 0, 1}));

  // z^2 - 3z + 2 = (z-1)(z-2), shifted by +2: z^2 + z.
  compol::TPOLIR r = Poli({2, -3, 1});
  r.CAMBIOVAR(2.0);
  EXPECT_EQ(Coef(r), (std::vector<double>{0, 1, 1}));
}

// Monic polynomial with the given real zeros and complex pairs re +- j*im.
compol::TPOLIR DesdeCeros(const std::vector<double>& reales,
                          const std::vector<std::pair<double, double>>& pares) {
  std::vector<double> c{1.0};
  auto multiplique = [&c](const std::vector<double>& f) {
    std::vector<double> r(c.size() + f.size() - 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      for (size_t j = 0; j < f.size(); ++j) r[i + j] += c[i] * f[j];
    }
    c = r;
  };
  for (double z : reales) multiplique({-z, 1.0});
  for (auto [re, im] : pares) multiplique({re * re + im * im, -2.0 * re, 1.0});
  return Poli(c);
}

TEST(compol, JuryCountsZerosOutsideTheUnitCircle) {
  struct Caso {
    std::vector<double> reales;
    std::vector<std::pair<double, double>> pares;
    int32_t fuera;
  };
  const Caso casos[] = {
      {{0.5}, {}, 0},
      {{2.0}, {}, 1},
      {{2.0, -2.0}, {}, 2},
      {{-1.0}, {}, -1},  // a zero on the circle makes the test singular
      {{0.2, 0.3}, {}, 0},
      {{2.0, 3.0}, {}, 2},
      {{0.2, -3.0}, {}, 1},
      {{}, {{0.0, 0.5}}, 0},
      {{}, {{0.0, 2.0}}, 2},
      {{0.2, 0.3, -0.4}, {}, 0},
      {{1.1}, {{0.5, 0.5}}, 1},
      {{0.9}, {{0.3, 1.2}, {-0.1, 0.2}}, 2},
      {{-0.99, 0.5, 0.1}, {{0.6, 0.7}, {0.0, 0.9}}, 0},
  };
  for (const Caso& c : casos) {
    compol::TPOLIR p = DesdeCeros(c.reales, c.pares);
    const size_t grado = c.reales.size() + 2 * c.pares.size();
    EXPECT_EQ(p.JURY(), c.fuera) << "degree " << grado << ", first zero "
                                 << (c.reales.empty() ? c.pares[0].first : c.reales[0]);
  }
  // A negative leading coefficient is the same polynomial.
  compol::TPOLIR q = Poli({0.5, -1.0});
  EXPECT_EQ(q.JURY(), 0);
  compol::TPOLIR r = Poli({2.0, -1.0});
  EXPECT_EQ(r.JURY(), 1);
}

}  // namespace
