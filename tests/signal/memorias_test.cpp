#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "signal/memorias.h"

namespace {

using memorias::TMEMORIA;

constexpr double kDosPi = 6.283185307179586;

// Fills the window with one period of the given harmonic amplitudes
// (cosine at index 0 as the mean) and computes its coefficients.
void llenar(TMEMORIA& m, double media, const std::vector<std::pair<int, double>>& senos) {
    for (int i = 1; i <= m.N; ++i) {
        double v = media;
        for (auto [k, amp] : senos) v += amp * std::sin(kDosPi * k * (i - 1) / m.N);
        m.PV[i] = v;
    }
    m.FFT();
}

TEST(Memoria, ConstruccionGuardaLaPrimeraMuestra) {
    TMEMORIA m(1.0 / 25600, 512, 0.0, 0.0);
    EXPECT_EQ(m.N, 512);
    EXPECT_EQ(m.PV[1], 0.0);
    EXPECT_EQ(m.IS_, 2);
    EXPECT_DOUBLE_EQ(m.TS, 1.0 / 25600);
    EXPECT_DOUBLE_EQ(m.LONGBARRIDO, 0.02);
    EXPECT_FALSE(m.SF_INICIALIZADA);

    TMEMORIA uno(0.5, 1, 2.0, 7.0);  // a ring of one element wraps at once
    EXPECT_EQ(uno.PV[1], 7.0);
    EXPECT_EQ(uno.IS_, 1);
}

// What a memory of period 1 constructed at (0, 0) is fed, and the samples it
// must have taken in order: each the mean over its interval of the straight
// lines through the fed points, worked out by hand. A negative time in the
// feed is a clock shift by that amount.
TEST(Memoria, CadaMuestraEsLaMediaDeSuIntervalo) {
    struct TPUNTO {
        double t, x;
    };
    const struct {
        const char* caso;
        std::vector<TPUNTO> puntos;
        std::vector<double> muestras;
    } casos[] = {
        {"ramp x = 2t fed every half", {{0.5, 1}, {1, 2}, {1.5, 3}, {2, 4}, {3, 6}, {4, 8}},
         {1, 3, 5, 7}},
        {"step inside an interval", {{1, 0}, {1.2, 0}, {1.3, 10}, {3, 10}}, {0, 7.5, 10}},
        {"step exactly at an instant, the same time fed twice",
         {{1, 0}, {1, 10}, {2, 10}, {2, -10}, {3, -10}},
         {0, 10, -10}},
        {"several points in one interval", {{0.2, 5}, {0.5, 5}, {0.7, -5}, {1, -5}}, {0.5}},
        {"a long step over several intervals", {{0.5, 0}, {3.5, 30}}, {1.25, 10, 20}},
        {"the first point before the first instant", {{0.4, 4}, {2.5, 25}}, {5, 15}},
        {"a clock shift inside an interval", {{2, 10}, {2.5, 10}, {-2, 0}, {1, 20}},
         {2.5, 7.5, 12.5}},
    };
    for (const auto& c : casos) {
        TMEMORIA m(1.0, 16, 0.0, 0.0);
        for (const TPUNTO& p : c.puntos) {
            if (p.t < 0) {
                m.RETROCESOBARRIDO(-p.t);
            } else {
                m.TIC(p.t, p.x);
            }
        }
        ASSERT_EQ(m.IS_, 2 + static_cast<int>(c.muestras.size())) << c.caso;
        for (std::size_t k = 0; k < c.muestras.size(); ++k) {
            EXPECT_NEAR(m.PV[2 + k], c.muestras[k], 1e-12) << c.caso << ", sample " << k + 1;
        }
    }
}

TEST(Memoria, ElAnilloSobrescribeLaMuestraMasAntigua) {
    TMEMORIA m(1.0, 4, 0.0, 100.0);
    for (int t = 1; t <= 5; ++t) m.TIC(t, t);
    // Means 50.5, 1.5, 2.5, 3.5, 4.5 after the first sample 100, into a ring
    // of four: 3.5 and 4.5 overwrote 100 and 50.5.
    EXPECT_EQ(m.PV, (std::vector<double>{0.0, 3.5, 4.5, 1.5, 2.5}));
    EXPECT_EQ(m.IS_, 3);
}

TEST(Memoria, SaltoLargoSoloRecorreLaUltimaVentana) {
    TMEMORIA m(1.0, 4, 0.0, 0.0);
    m.TIC(1e12 + 0.5, 2e12 + 1.0);  // the line x = 2 t, sampled up to 1e12
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(m.PV[i], 2e12, 20.0) << i;
    EXPECT_EQ(m.TS, 1e12 + 1.0);
    m.TIC(std::nan(""), 1.0);
    m.TIC(INFINITY, 1.0);
    EXPECT_EQ(m.TS, 1e12 + 1.0);
}

TEST(Memoria, PotenciasYDistorsion) {
    const struct {
        double media;
        std::vector<std::pair<int, double>> senos;
        double p0, p1, p3, distorsion;
    } casos[] = {
        {0.0, {{1, 1.0}, {3, 1.0}}, 0.0, 0.5, 0.5, std::sqrt(0.5)},
        {0.0, {{1, 1.0}}, 0.0, 0.5, 0.0, 0.0},
        {3.0, {}, 9.0, 0.0, 0.0, 0.0},            // no harmonic at all: 0, not 0/0
        {0.0, {{1, 1.0}, {30, 1.0}}, 0.0, 0.5, 0.0, 0.0},  // beyond the 25th is left out
        {0.0, {{1, 2.0}, {25, 2.0}}, 0.0, 2.0, 0.0, std::sqrt(0.5)},
    };
    for (const auto& c : casos) {
        TMEMORIA m(1.0 / 25600, 512, 0.0, 0.0);
        llenar(m, c.media, c.senos);
        EXPECT_NEAR(m.POTENCIAARMONICA(0), c.p0, 1e-12);
        EXPECT_NEAR(m.POTENCIAARMONICA(1), c.p1, 1e-12);
        EXPECT_NEAR(m.POTENCIAARMONICA(3), c.p3, 1e-12);
        EXPECT_NEAR(m.DISTORSIONARMONICA_25(), c.distorsion, 1e-9);
    }
}

TEST(Memoria, RotacionDelAnilloNoCambiaLasPotencias) {
    TMEMORIA m(1.0 / 256, 256, 0.0, 0.0);
    double t = 0.0;
    // Uneven engine steps over 1.3 windows of 2 sin(wt) + 0.5 cos(5wt).
    const auto x = [](double tt) { return 2 * std::sin(kDosPi * tt) + 0.5 * std::cos(5 * kDosPi * tt); };
    for (int paso = 0; t < 1.3; ++paso) {
        t += (paso % 3 + 1) * 0.0007;
        m.TIC(t, x(t));
    }
    m.FFT();
    EXPECT_NEAR(m.POTENCIAARMONICA(1), 2.0, 1e-3);
    EXPECT_NEAR(m.POTENCIAARMONICA(5), 0.125, 1e-3);
    EXPECT_NEAR(m.DISTORSIONARMONICA_25(), std::sqrt(0.125 / 2.125), 1e-3);
}

TEST(Memoria, AntesDelPrimerFftLasMedidasSonCero) {
    TMEMORIA m(1.0, 16, 0.0, 5.0);
    EXPECT_EQ(m.POTENCIAARMONICA(0), 0.0);
    EXPECT_EQ(m.POTENCIAARMONICA(8), 0.0);
    EXPECT_EQ(m.DISTORSIONARMONICA_25(), 0.0);
    m.FFT();
    EXPECT_TRUE(m.SF_INICIALIZADA);
    EXPECT_EQ(m.AC.size(), 9u);
    EXPECT_NEAR(m.POTENCIAARMONICA(0), 25.0 / 256, 1e-15);  // 5 in one of 16 samples
}

// The fatal report goes to standard output and waits for a line: feed it
// end of input and show its output on the stream the death test reads.
void sinEntradaYSalidaAErrores() {
    std::freopen("/dev/null", "r", stdin);
    dup2(2, 1);
}

TEST(MemoriaDeathTest, ArmonicaFueraDeRangoTerminaElPrograma) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TMEMORIA m(1.0 / 25600, 512, 0.0, 0.0);
    m.FFT();
    EXPECT_NO_FATAL_FAILURE(m.POTENCIAARMONICA(256));
    for (int an : {257, -1}) {
        EXPECT_EXIT(
            {
                sinEntradaYSalidaAErrores();
                m.POTENCIAARMONICA(an);
            },
            ::testing::ExitedWithCode(1), "indice de arm\xC3\xB3nica fuera de rango");
    }
}

TEST(MemoriaDeathTest, MemoriaSinDatosOPeriodoNoValidoEsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        double periodo;
        int datos;
    } casos[] = {{1.0, 0}, {0.0, 512}, {-1.0, 512}, {NAN, 512}};
    for (const auto& c : casos) {
        EXPECT_EXIT(
            {
                sinEntradaYSalidaAErrores();
                TMEMORIA m(c.periodo, c.datos, 0.0, 0.0);
            },
            ::testing::ExitedWithCode(1), "memorias");
    }
}

}  // namespace
