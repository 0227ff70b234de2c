/*
 * Checks rounding down and up to int64, log10 and 10^x, and ESCALA125N, which rewrites a range's
 * ends, step and division count in place for an axis scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/autoesca.h"

namespace {

using autoesca::ESCALA125N;

TEST(Autoesca, RedondeosHaciaAbajoYHaciaArriba) {
    const struct {
        double x;
        int64_t inf, sup;
    } casos[] = {{2.5, 2, 3}, {-2.5, -3, -2}, {3.0, 3, 3}, {-3.0, -3, -3}, {0.0, 0, 0},
                 {0.2, 0, 1}, {-0.2, -1, 0},  {1e300, INT64_MAX, INT64_MAX},
                 {-1e300, INT64_MIN, INT64_MIN}, {std::nan(""), 0, 0}};
    // For example, 2.5 rounds to 2 and 3 and -0.2 to -1 and 0. Values past the int64 range clamp
    // to its limits, and NaN gives zero.
    for (const auto& c : casos) {
        EXPECT_EQ(autoesca::INTINF(c.x), c.inf) << c.x;
        EXPECT_EQ(autoesca::INTSUP(c.x), c.sup) << c.x;
    }
    EXPECT_NEAR(autoesca::LOG(1000.0), 3.0, 1e-15);
    EXPECT_NEAR(autoesca::EXP10(-2.0), 0.01, 1e-17);
}

TEST(Autoesca, TablaDeEjemplosConOchoDivisiones) {
    const struct {
        double x1, x2, paso, y1, y2;
        int n;
    } casos[] = {
        {0, 7.3, 1, 0, 8, 8},    {0.5, 9.5, 2, 0, 10, 5}, {1.5, 17.5, 2, 0, 18, 9},
        {-3.2, 4.1, 1, -4, 5, 9}, {4.1, -3.2, 1, -4, 5, 9}, {0, 16, 2, 0, 16, 8},
        {0, 0.73, 0.1, 0, 0.8, 8}, {-730, 0, 100, -800, 0, 8},
    };
    for (const auto& c : casos) {
        // All four arguments are overwritten. 0..7.3 becomes 0..8 in 8 steps of 1, but 0.5..9.5
        // becomes 0..10 in 5 steps of 2, so n may come back below 8. Reversed ends come back in
        // order.
        double x1 = c.x1, x2 = c.x2, dx = -1;
        int32_t n = 8;
        ESCALA125N(x1, x2, dx, n, 1);
        EXPECT_NEAR(dx, c.paso, 1e-12 * c.paso) << c.x1 << ".." << c.x2;
        EXPECT_NEAR(x1, c.y1, 1e-9) << c.x1 << ".." << c.x2;
        EXPECT_NEAR(x2, c.y2, 1e-9) << c.x1 << ".." << c.x2;
        EXPECT_EQ(n, c.n) << c.x1 << ".." << c.x2;
    }
}

TEST(Autoesca, RangoNuloSeEnsanchaAntesDeElegirElPaso) {
    const struct {
        double x, desde, hasta, paso;
    } casos[] = {{5, 5, 5.5, 0.1}, {-5, -5.5, -5, 0.1}, {0, 0, 1e-10, 2e-11}, {1e-12, 1e-12, 1e-10, 2e-11}};
    for (const auto& c : casos) {
        // Equal ends are widened first, so 5 gives at least 5..5.5 at step 0.1. The checks allow
        // at most two extra steps, and the width must equal n steps.
        double x1 = c.x, x2 = c.x, dx = 0;
        int32_t n = 8;
        ESCALA125N(x1, x2, dx, n, 1);
        EXPECT_NEAR(dx, c.paso, 1e-9 * c.paso) << c.x;
        EXPECT_LE(x1, c.desde + 1e-9 * c.paso) << c.x;
        EXPECT_GE(x2, c.hasta - 1e-9 * c.paso) << c.x;
        EXPECT_LT(x2 - x1, c.hasta - c.desde + 2 * c.paso + 1e-9 * c.paso) << c.x;
        EXPECT_NEAR(n * dx, x2 - x1, 1e-9 * c.paso) << c.x;
    }
}

TEST(Autoesca, ExtremoNoFinitoNoDaEscala) {
    // With an infinite end, dx and n come back zero and x1 is left at 0.
    double x1 = 0, x2 = std::numeric_limits<double>::infinity(), dx = 3;
    int32_t n = 8;
    ESCALA125N(x1, x2, dx, n, 1);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(x1, 0.0);
}

}  // namespace
