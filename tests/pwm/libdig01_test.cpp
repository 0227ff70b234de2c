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
  // A phase that is not a number has no level; it must not fold forever.
  EXPECT_TRUE(std::isnan(TRIANGULAR(std::numeric_limits<double>::quiet_NaN())));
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

// The reference's sines are kept for the instants asked for last: asked in
// any order, more instants than are kept, and with the index changing in
// between, each answer is still the sine of its own arguments.
TEST(Modulacion, KeptSinesBelongToTheirOwnArguments) {
  const double periodo = 0.02;
  const double xs[] = {0.001, 0.0133, 0.0067, 0.001, 0.019, 0.004, 0.0133, 0.001, -0.0, 0.0};
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    for (double m : {0.3, 0.95}) {
      for (double x : xs) {
        const double s = std::sin((2.0 * 3.141592653589793 * x) / periodo);
        EXPECT_EQ(modulacion::REFERENCIA(x, periodo, m), s * m) << x;
        EXPECT_EQ(modulacion::MENOSREFE(x, periodo, m), s * (-m)) << x;
        EXPECT_EQ(std::signbit(modulacion::REFERENCIA(x, 0.01, m)),
                  std::signbit(std::sin((2.0 * 3.141592653589793 * x) / 0.01) * m));
      }
    }
  }
}

// The full comparisons DEBAJOSENO must agree with: sin(2*pi*x/periodo) times
// -k and times k against the carrier.
modulacion::TPAR COMPLETO(double x, double periodo, double k, double per) {
  const double s = std::sin((2.0 * 3.141592653589793 * x) / periodo);
  return {modulacion::DEBAJO(s * -k, x, per), modulacion::DEBAJO(s * k, x, per)};
}

// DEBAJOSENO works the sine out only when neither the carrier's height nor
// an anchor decides, and still gives both legs' full answers everywhere:
// across carrier periods, where the carrier meets +-|k| exactly, for both
// signs of k, and for a k, a time or a period that leaves no number.
TEST(Modulacion, ComparisonWithoutTheSineAgreesWithTheFullOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double periodo = 0.02;
  const auto comprobar = [](double x, double per_seno, double k, double per) {
    const modulacion::TPAR par = modulacion::DEBAJOSENO(x, per_seno, k, per);
    const modulacion::TPAR completo = COMPLETO(x, per_seno, k, per);
    EXPECT_EQ(par.MENOS, completo.MENOS) << "-k, k " << k << " x " << x << " periodo " << per_seno;
    EXPECT_EQ(par.MAS, completo.MAS) << "k " << k << " x " << x << " periodo " << per_seno;
    return par.MENOS == completo.MENOS && par.MAS == completo.MAS;
  };
  for (double k : {0.3, 0.6, 0.95, -0.3, -0.95, 0.0, 1.0, nan, inf}) {
    for (int p : {3, 9, 31}) {
      const double per = periodo / p;
      for (int i = 0; i <= 4000; ++i) {
        ASSERT_TRUE(comprobar(i * (periodo / 4000), periodo, k, per)) << "P " << p;
      }
    }
    // The carrier exactly at the reference's reach: 0.25 of a carrier period
    // gives +1, 0.75 gives -1.
    const double per = periodo / 9;
    for (double x : {per / 4, 3 * per / 4}) comprobar(x, periodo, k, per);
  }
  // Not a number anywhere: neither reference lies below the carrier.
  const struct {
    double x, periodo;
  } sinnumero[] = {{nan, periodo}, {0.001, 0.0}, {inf, periodo}, {-inf, periodo}, {0.001, nan}};
  for (const auto& c : sinnumero) {
    const modulacion::TPAR par = modulacion::DEBAJOSENO(c.x, c.periodo, 0.6, periodo / 9);
    EXPECT_FALSE(par.MENOS) << "x " << c.x << " periodo " << c.periodo;
    EXPECT_FALSE(par.MAS) << "x " << c.x << " periodo " << c.periodo;
  }
}

// The switching laws ask in patterns: both legs of a bridge at one instant,
// three phases a third of a period apart, the reference trace at the instant
// just evaluated, a retried instant. Every answer is the one the full
// comparison gives for that call alone.
TEST(Modulacion, PatternsOfCallsAgreeWithTheFullComparison) {
  const double periodo = 0.02, per = periodo / 9, k = 0.8;
  const auto seno = [&](double x) { return std::sin((2.0 * 3.141592653589793 * x) / periodo); };
  const auto igual = [](modulacion::TPAR a, modulacion::TPAR b) { return a.MENOS == b.MENOS && a.MAS == b.MAS; };
  for (int i = 0; i <= 2000; ++i) {
    const double t = i * (periodo / 2000);
    SCOPED_TRACE(t);
    for (double kk : {k, -k})
      ASSERT_TRUE(igual(modulacion::DEBAJOSENO(t, periodo, kk, per), COMPLETO(t, periodo, kk, per)));
    for (double x : {t + 0.013333333333333334, t + 0.006666666666666667, t})
      ASSERT_EQ(modulacion::DEBAJOSENO(x, periodo, k, per).MAS, COMPLETO(x, periodo, k, per).MAS);
    ASSERT_EQ(modulacion::REFERENCIA(t, periodo, k), seno(t) * k);
    ASSERT_EQ(modulacion::MENOSREFE(t, periodo, k), seno(t) * -k);
    ASSERT_TRUE(igual(modulacion::DEBAJOSENO(t, periodo, k, per), COMPLETO(t, periodo, k, per)));
  }
}

// A switching instant is closed in on by halving the step: the law is asked
// ever closer to the instant where carrier and reference meet, where the
// answer turns on the last bits of the sine. Asked so from both sides, with
// the three phases in turn and late in a long run (large arguments), both
// answers are still the full comparison's.
TEST(Modulacion, HalvingsTowardACrossingAgreeWithTheFullComparison) {
  const double periodo = 0.02, per = periodo / 15;
  const auto completo = [&](double x, double kk) { return COMPLETO(x, periodo, kk, per).MAS; };
  const double fases[] = {0.013333333333333334, 0.006666666666666667, 0.0};
  for (double k : {0.8, -0.45, 1.0}) {
    for (double inicio : {0.0, 1000.0}) {
      for (int i = 0; i < 400; ++i) {
        double a = inicio + i * (periodo / 400), b = a + periodo / 400;
        if (completo(a, k) == completo(b, k)) continue;
        // The crossing between a and b, to the last representable instant.
        while (true) {
          const double m = a + (b - a) * 0.5;
          if (m <= a || m >= b) break;
          (completo(m, k) == completo(a, k) ? a : b) = m;
        }
        for (double lado : {a, b}) {
          for (double paso = per / 50; paso > 0.0 && lado + paso != lado; paso *= 0.5) {
            for (double t : {lado + paso, lado - paso, lado}) {
              for (double f : fases) {
                const modulacion::TPAR par = modulacion::DEBAJOSENO(t + f, periodo, k, per);
                ASSERT_EQ(par.MAS, completo(t + f, k)) << "k " << k << " t " << t << " f " << f;
                ASSERT_EQ(par.MENOS, completo(t + f, -k)) << "-k, k " << k << " t " << t << " f " << f;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
