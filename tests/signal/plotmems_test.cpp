/*
 * Tests for the spectrum plots, which draw harmonic values of a memory into channel 0 of a
 * headless screen. Each test builds memories from sines of known RMS value, plots them, and checks
 * the channel's scale and the colour of the pixels where points should fall. Two plots are
 * covered: one in signal units and one relative to the fundamental. Suite setup starts the
 * graphics once, and SetUp gives every test the same cleared 2×2 layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"
#include "signal/PlotMems.h"
#include "signal/memorias.h"

namespace {

using memorias::TMEMORIA;
using namespace traxp;

constexpr double kDosPi = 6.283185307179586;

// A 512-sample memory holding sines of the given RMS values, after its FFT.
TMEMORIA memoriaCon(const std::vector<std::pair<int, double>>& eficaces) {
    TMEMORIA m(1.0 / 25600, 512, 0.0, 0.0);
    for (int i = 1; i <= m.N; ++i) {
        double v = 0.0;
        // Scaling by √2 turns the RMS value into the peak amplitude, so a harmonic given as 2.0
        // has a peak of about 2.83.
        for (auto [k, rms] : eficaces) v += rms * std::sqrt(2.0) * std::sin(kDosPi * k * (i - 1) / m.N);
        m.PV[i] = v;
    }
    m.FFT();
    return m;
}

class PlotMems_ : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before INITIALIZE and INICIEGR, which run once for the whole suite.
        setenv("KORVEL_VIDEO", "headless", 1);
        setenv("KORVEL_SCREEN", "1024x768", 1);
        INITIALIZE();
        INICIEGR();
    }

    void SetUp() override {
        ASSERT_TRUE(ESTADO);
        // Resets every channel so scales left by an earlier test do not carry over.
        for (CUADRO& c : CANAL) c = CUADRO{};
        GRIDX = 10;
        GRIDY = 10;
        wingraph::SetViewPort(0, 0, wingraph::GetMaxX(), wingraph::GetMaxY(), false);
        wingraph::SetBkColor(NEGRO);
        wingraph::ClearDevice();
        SUBPLOT(2, 2);  // channel 0: x 48..383, y 48..359
        BORRECANAL(0, NEGRO);
        DEFINACOLOR(0, AMARILLO);
    }

    // Colour at the pixel where the channel's scale puts (x, y).
    static int pixelDe(double x, double y) {
        const CUADRO& c = CANAL[0];
        // Maps world coordinates onto the channel's pixel box; y is measured down from Y2 because
        // screen rows grow downward. For example, x = 2 with X1 = 1, X2 = 11 and a width of 335
        // gives px 33.
        const int px = static_cast<int>((x - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1));
        const int py = static_cast<int>((c.Y2 - y) * (c.YP2 - c.YP1) / (c.Y2 - c.Y1));
        return headless::Pixel(c.XP1 + px, c.YP1 + py);
    }
};

TEST_F(PlotMems_, EspectroEnUnidadesYRelativoAlFundamental) {
    const TMEMORIA m = memoriaCon({{1, 2.0}});

    PlotMems::PLOTMEM_ESPECTROUN(0, m, 0, 10);
    EXPECT_DOUBLE_EQ(CANAL[0].X1, 1.0);
    EXPECT_DOUBLE_EQ(CANAL[0].X2, 11.0);
    EXPECT_DOUBLE_EQ(CANAL[0].Y1, 0.0);
    EXPECT_GE(CANAL[0].Y2, 2.0);
    // Checks that the top of the scale lies between the peak 2.0 and 1.25 times it.
    EXPECT_LE(CANAL[0].Y2, 2.5 + 1e-12);
    EXPECT_EQ(pixelDe(2, 2.0), AMARILLO);  // harmonic 1 is the second point
    EXPECT_EQ(pixelDe(1, 0.0), AMARILLO);  // the mean, on the left edge
    EXPECT_EQ(pixelDe(7, 0.0), AMARILLO);
    EXPECT_EQ(pixelDe(11, 0.0), AMARILLO);

    BORRECANAL(0, NEGRO);
    PlotMems::PLOTMEM_ESPECTROUNU1(0, m, 0, 10);
    EXPECT_GE(CANAL[0].Y2, 1.0);
    EXPECT_LE(CANAL[0].Y2, 1.2 + 1e-12);
    EXPECT_EQ(pixelDe(2, 1.0), AMARILLO);
    EXPECT_EQ(pixelDe(11, 0.0), AMARILLO);

    // A range that starts above 0: harmonic 3 on the left edge.
    BORRECANAL(0, NEGRO);
    const TMEMORIA m3 = memoriaCon({{3, 1.0}, {5, 0.5}});
    PlotMems::PLOTMEM_ESPECTROUN(0, m3, 3, 5);
    // A range of 3 to 5 gives X2 = 3, so harmonic 3 sits at x = 1 and harmonic 5 at x = 3.
    EXPECT_DOUBLE_EQ(CANAL[0].X2, 3.0);
    EXPECT_EQ(pixelDe(1, 1.0), AMARILLO);
    EXPECT_EQ(pixelDe(3, 0.5), AMARILLO);
}

TEST_F(PlotMems_, SinSenalOSinFundamentalNoSeDibujaNada) {
    const std::string antes = headless::Snapshot();
    TMEMORIA ceros = memoriaCon({});
    PlotMems::PLOTMEM_ESPECTROUN(0, ceros, 0, 10);
    // An all-zero memory must leave the screen byte-for-byte unchanged.
    EXPECT_TRUE(headless::Snapshot() == antes);

    // A mean and a second harmonic but no fundamental at all.
    ceros.A0 = 0.5;
    ceros.AC[2] = 1.0;
    PlotMems::PLOTMEM_ESPECTROUNU1(0, ceros, 0, 10);
    EXPECT_TRUE(headless::Snapshot() == antes);
    EXPECT_EQ(GRIDY, 10);

    // The plot in units does draw this memory, because its mean is nonzero.
    PlotMems::PLOTMEM_ESPECTROUN(0, ceros, 0, 10);
    EXPECT_FALSE(headless::Snapshot() == antes);
}

TEST_F(PlotMems_, SegundoEspectroRetenidoSobreLaEscalaDelPrimero) {
    const TMEMORIA a = memoriaCon({{1, 2.0}});
    const TMEMORIA b = memoriaCon({{1, 1.0}, {3, 0.5}});
    PlotMems::PLOTMEM_ESPECTROUN(0, a, 0, 10);
    const double y2 = CANAL[0].Y2;
    HOLDON(0);
    DEFINACOLOR(0, ROJOCLARO);
    PlotMems::PLOTMEM_ESPECTROUN(0, b, 0, 10);
    HOLDOFF(0);
    // With HOLDON, the second plot keeps the first plot's Y scale instead of rescaling.
    EXPECT_EQ(CANAL[0].Y2, y2);
    EXPECT_EQ(pixelDe(2, 1.0), ROJOCLARO);
    EXPECT_EQ(pixelDe(4, 0.5), ROJOCLARO);
    EXPECT_EQ(pixelDe(2, 2.0), AMARILLO);
}

}  // namespace
