#include "pwm/libdig01.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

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

// The comparison that works the sine out only when the carrier does not
// decide alone gives DEBAJO's answer everywhere: across carrier periods,
// where the carrier crosses +-|k| exactly, for both signs of k, and for
// arguments that are not numbers.
TEST(Modulacion, ComparisonWithoutTheSineAgreesWithTheFullOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double periodo = 0.02;
  for (double k : {0.3, 0.6, 0.95, -0.3, -0.95, 0.0, 1.0, nan, inf}) {
    for (int p : {3, 9, 31}) {
      const double per = periodo / p;
      for (int i = 0; i <= 4000; ++i) {
        const double x = i * (periodo / 4000);
        const bool completo = modulacion::DEBAJO(std::sin((2.0 * 3.141592653589793 * x) / periodo) * k, x, per);
        ASSERT_EQ(modulacion::DEBAJOSENO(x, periodo, k, per), completo)
            << "k " << k << " P " << p << " x " << x;
        // Both legs at once: each answer as the full comparison gives it.
        const modulacion::TPAR par = modulacion::DEBAJOPAR(x, periodo, k, per);
        ASSERT_EQ(par.MAS, completo) << "k " << k << " P " << p << " x " << x;
        ASSERT_EQ(par.MENOS, modulacion::DEBAJO(std::sin((2.0 * 3.141592653589793 * x) / periodo) * -k, x, per))
            << "k " << k << " P " << p << " x " << x;
      }
    }
    // The carrier exactly at the reference's reach: 0.25 of a carrier period
    // gives +1, 0.75 gives -1.
    const double per = periodo / 9;
    for (double x : {per / 4, 3 * per / 4}) {
      const bool completo = modulacion::DEBAJO(modulacion::REFERENCIA(x, periodo, k), x, per);
      EXPECT_EQ(modulacion::DEBAJOSENO(x, periodo, k, per), completo) << "k " << k << " x " << x;
    }
  }
  EXPECT_FALSE(modulacion::DEBAJOSENO(nan, periodo, 0.6, periodo / 9));
  EXPECT_FALSE(modulacion::DEBAJOSENO(0.001, 0.0, 0.6, periodo / 9));  // no sine: not below
  EXPECT_FALSE(modulacion::DEBAJOSENO(inf, periodo, 0.6, periodo / 9));
}

// The switching laws ask in patterns: both legs of a bridge at one instant
// (k and -k), three phases a third of a period apart, the reference trace at
// the instant just evaluated, a retried instant. Every answer is the one the
// full comparison gives for that call alone.
TEST(Modulacion, PatternsOfCallsAgreeWithTheFullComparison) {
  const double periodo = 0.02, per = periodo / 9, k = 0.8;
  const auto seno = [&](double x) { return std::sin((2.0 * 3.141592653589793 * x) / periodo); };
  const auto completo = [&](double x, double kk) { return modulacion::DEBAJO(seno(x) * kk, x, per); };
  for (int i = 0; i <= 2000; ++i) {
    const double t = i * (periodo / 2000);
    SCOPED_TRACE(t);
    ASSERT_EQ(modulacion::DEBAJOSENO(t, periodo, -k, per), completo(t, -k));
    ASSERT_EQ(modulacion::DEBAJOSENO(t, periodo, k, per), completo(t, k));
    const modulacion::TPAR par = modulacion::DEBAJOPAR(t, periodo, k, per);
    ASSERT_EQ(par.MENOS, completo(t, -k));
    ASSERT_EQ(par.MAS, completo(t, k));
    for (double x : {t + 0.013333333333333334, t + 0.006666666666666667, t})
      ASSERT_EQ(modulacion::DEBAJOSENO(x, periodo, k, per), completo(x, k));
    ASSERT_EQ(modulacion::REFERENCIA(t, periodo, k), seno(t) * k);
    ASSERT_EQ(modulacion::MENOSREFE(t, periodo, k), seno(t) * -k);
    ASSERT_EQ(modulacion::DEBAJOSENO(t, periodo, k, per), completo(t, k));
  }
}

// A switching instant is closed in on by halving the step: the law is asked
// ever closer to the instant where carrier and reference meet, where the
// answer turns on the last bits of the sine. Asked so from both sides, with
// the three phases in turn and late in a long run (large arguments), every
// answer is still the full comparison's.
TEST(Modulacion, HalvingsTowardACrossingAgreeWithTheFullComparison) {
  const double periodo = 0.02, per = periodo / 15;
  const auto completo = [&](double x, double kk) {
    return modulacion::DEBAJO(std::sin((2.0 * 3.141592653589793 * x) / periodo) * kk, x, per);
  };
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
                ASSERT_EQ(modulacion::DEBAJOSENO(t + f, periodo, k, per), completo(t + f, k))
                    << "k " << k << " t " << t << " f " << f;
              }
            }
          }
        }
      }
    }
  }
}

// A reference's window holds: at every instant inside it the reference (as
// libm's sine gives it, the trace's value) has risen by less than `subir` and
// fallen by less than `bajar`. Across the period, near peaks and zero
// crossings, for both signs of m, at small and large times. It is also worth
// having: where the reference climbs, the window reaches at least half way
// to the instant the reference actually rises by `subir`.
TEST(Modulacion, AReferencesWindowKeepsItWithinItsDistances) {
  const double periodo = 0.02;
  const auto ref = [&](double t, double m) {
    return std::sin((2.0 * 3.141592653589793 * t) / periodo) * m;
  };
  int utiles = 0, casos = 0;
  for (double m : {0.6, -0.6, 0.95, 0.3}) {
    for (double inicio : {0.0, 1000.0}) {
      for (int i = 0; i < 100; ++i) {
        const double x = inicio + i * (periodo / 100) + 1.234e-5;
        const double valor = ref(x, m);
        for (const auto& [subir, bajar] : {std::pair{1e-3, 1e-3}, {0.05, 1e-4}, {1e-5, 0.02}}) {
          const double t = modulacion::VENTANA(valor, subir, bajar, x, periodo, m);
          ASSERT_GE(t, 0.0);
          for (int k = 1; k <= 200; ++k) {
            const double v = ref(x + t * k / 200, m);
            ASSERT_LT(v - valor, subir) << "m " << m << " x " << x << " k " << k;
            ASSERT_LT(valor - v, bajar) << "m " << m << " x " << x << " k " << k;
          }
          // Where it climbs steadily, how far it gets before rising by subir.
          const double pendiente = m * std::cos((2.0 * 3.141592653589793 * x) / periodo);
          if (pendiente > 0.3 && subir < bajar) {
            ++casos;
            double fin = x;
            while (ref(fin, m) - valor < subir) fin += 1e-8;
            utiles += t >= 0.5 * (fin - x);
          }
        }
      }
    }
  }
  EXPECT_GT(casos, 50);
  EXPECT_EQ(utiles, casos);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(modulacion::VENTANA(0.0, 1e-3, 1e-3, 0.001, periodo, 0.0), 0.0);
  EXPECT_EQ(modulacion::VENTANA(nan, 1e-3, 1e-3, 0.001, periodo, 0.6), 0.0);
  EXPECT_EQ(modulacion::VENTANA(0.1, 0.0, 1e-3, 0.001, periodo, 0.6), 0.0);
}

}  // namespace
