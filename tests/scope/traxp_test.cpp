#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/horrores.h"
#include "engine/variable.h"
#include "platform/surface.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/trazos.h"
#include "scope/traxp.h"

namespace {

using namespace traxp;

struct Rect {
    int x1, y1, x2, y2;
};

int contar(const Rect& r, int color) {
    int n = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) n += headless::Pixel(x, y) == color;
    return n;
}

std::string recorte(const Rect& r) {
    std::string s;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) s.push_back(static_cast<char>(headless::Pixel(x, y)));
    return s;
}

// The screen as it stands, the traces' unfinished columns on it.
void mirar() { trazos::ENTREGAR(); }

Rect pantalla() { return {0, 0, wingraph::GetMaxX(), wingraph::GetMaxY()}; }
Rect area(int c) { return {CANAL[c].XP1, CANAL[c].YP1, CANAL[c].XP2, CANAL[c].YP2}; }

// One 1024 x 768 headless screen for the whole suite; every test starts from
// the module's initial state on a black screen.
class Traxp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("KORVEL_VIDEO", "headless", 1);
        setenv("KORVEL_SCREEN", "1024x768", 1);
        INITIALIZE();
        INICIEGR();
    }

    void SetUp() override {
        ASSERT_TRUE(ESTADO);
        ASSERT_EQ(wingraph::GetMaxY(), 767);
        for (CUADRO& c : CANAL) c = CUADRO{};
        INITIALIZE();
        // The colour numbers below are the program's own palette's (grid and
        // border blue, background light grey).
        paleta::FIJAR(paleta::PROPIA);
        ESTADO = true;
        ACTIVO = 0;
        GRIDX = 10;
        GRIDY = 10;
        QUITA = 12;
        variable::T = 0.0;
        wingraph::SetViewPort(0, 0, wingraph::GetMaxX(), wingraph::GetMaxY(), false);
        wingraph::SetLineStyle(wingraph::SolidLn, 0xFFFF, wingraph::NormWidth);
        wingraph::SetBkColor(NEGRO);
        wingraph::ClearDevice();
    }

    // Channel 0 of a 2 x 2 layout (x 48..383, y 48..359) with x 0..10 and
    // y 0..10, its trace area black, trace colour yellow.
    void canalCero() {
        SUBPLOT(2, 2);
        DEFINAX(0, 0.0, 1.0);
        DEFINAY(0, 0.0, 1.0);
        BORRECANAL(0, NEGRO);
        DEFINACOLOR(0, AMARILLO);
        DESLIGUE(0);
    }
};

TEST_F(Traxp, SubplotDosPorDosDaLasAreasDelEjemplo) {
    XINICIAL = 0.0;
    XFINAL = 0.02;
    CANAL[1].INICIALIZADO = true;
    CANAL[2].HOLDSTATUS = true;
    SUBPLOT(2, 2);

    const Rect esperadas[4] = {{48, 48, 383, 359}, {48, 431, 383, 742}, {431, 48, 766, 359}, {431, 431, 766, 742}};
    for (int c = 0; c < 4; ++c) {
        const Rect r = area(c);
        EXPECT_EQ(r.x1, esperadas[c].x1) << c;
        EXPECT_EQ(r.y1, esperadas[c].y1) << c;
        EXPECT_EQ(r.x2, esperadas[c].x2) << c;
        EXPECT_EQ(r.y2, esperadas[c].y2) << c;
        EXPECT_DOUBLE_EQ(CANAL[c].X1, 0.0);
        EXPECT_DOUBLE_EQ(CANAL[c].X2, 0.02);
        EXPECT_DOUBLE_EQ(CANAL[c].Y1, 0.0);
        EXPECT_DOUBLE_EQ(CANAL[c].Y2, 10.0);
        EXPECT_EQ(CANAL[c].COLOR, AZUL);
        EXPECT_EQ(CANAL[c].FONDO, GRISCLARO);
        // Border in the auxiliary colour, inside cleared to the background.
        EXPECT_EQ(headless::Pixel(r.x1, (r.y1 + r.y2) / 2), AZUL);
        EXPECT_EQ(headless::Pixel(r.x2, r.y2), AZUL);
        EXPECT_EQ(headless::Pixel((r.x1 + r.x2) / 2, r.y1), AZUL);
        EXPECT_EQ(contar({r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1}, GRISCLARO),
                  (r.x2 - r.x1 - 1) * (r.y2 - r.y1 - 1));
    }
    EXPECT_EQ(CANAL[3].XFP1, 383);
    EXPECT_EQ(CANAL[3].XFP2, 766);
    EXPECT_EQ(CANAL[3].YFP1, 383);
    EXPECT_EQ(CANAL[3].YFP2, 766);
    EXPECT_EQ(ACTIVO, 3);
    EXPECT_EQ(CANAL[4].XP2, 0);  // overlay channels are left alone
    EXPECT_TRUE(CANAL[1].INICIALIZADO);
    EXPECT_TRUE(CANAL[2].HOLDSTATUS);
    // Outside the trace areas nothing was drawn.
    EXPECT_EQ(headless::Pixel(20, 20), NEGRO);
    EXPECT_EQ(headless::Pixel(400, 395), NEGRO);
    EXPECT_EQ(headless::Pixel(900, 300), NEGRO);
}

TEST_F(Traxp, VentanaSeAbreUnaVezYSeCierraSoloSiEstaAbierta) {
    EXPECT_EQ(horrores::CloseGraphicsHook, &wingraph::CloseGraph);
    wingraph::PutPixel(5, 5, AMARILLO);
    INICIEGR();
    EXPECT_EQ(headless::Pixel(5, 5), AMARILLO);  // not cleared a second time

    ESTADO = false;
    TERMINEGR();
    EXPECT_TRUE(wingraph::GraphOpen());
    ESTADO = true;
}

TEST_F(Traxp, GridDibujaLasLineasInterioresYRestauraElTrazo) {
    const struct {
        int gridx, gridy, verticales, horizontales;
    } casos[] = {{10, 10, 9, 9}, {1, 10, 0, 9}, {4, 8, 3, 7}};
    for (const auto& caso : casos) {
        wingraph::ClearDevice();
        GRIDX = caso.gridx;
        GRIDY = caso.gridy;
        SUBPLOT(1, 1);
        BORRECANAL(0, NEGRO);
        wingraph::SetLineStyle(wingraph::DashedLn, 0x1234, wingraph::ThickWidth);
        GRID();
        wingraph::LineSettingsType despues;
        wingraph::GetLineSettings(despues);
        EXPECT_EQ(despues.linestyle, wingraph::DashedLn);
        EXPECT_EQ(despues.thickness, wingraph::ThickWidth);
        EXPECT_EQ(wingraph::GetColor(), COLORAUXILIAR);

        // A grid line fills a good part of its column or row; a crossing
        // line only adds a pixel or two.
        const Rect r = area(0);
        int verticales = 0, horizontales = 0;
        for (int x = r.x1 + 1; x < r.x2; ++x)
            verticales += contar({x, r.y1 + 1, x, r.y2 - 1}, AZUL) > (r.y2 - r.y1) / 4;
        for (int y = r.y1 + 1; y < r.y2; ++y)
            horizontales += contar({r.x1 + 1, y, r.x2 - 1, y}, AZUL) > (r.x2 - r.x1) / 4;
        EXPECT_EQ(verticales, caso.verticales) << caso.gridx;
        EXPECT_EQ(horizontales, caso.horizontales) << caso.gridy;
        // The first inner vertical line lies at XP1 + int(dx).
        const int x1 = r.x1 + static_cast<int>(static_cast<double>(r.x2 - r.x1) / caso.gridx);
        if (caso.verticales > 0) {
            EXPECT_GT(contar({x1, r.y1, x1, r.y2}, AZUL), (r.y2 - r.y1) / 4);
        }
    }
}

TEST_F(Traxp, Linea0MarcaElCeroSoloDentroDelArea) {
    const struct {
        double y0, dy;
        int fila;  // top row of the strokes, -1 for none
    } casos[] = {{-150, 30, 201}, {0, 1, 357}, {5, 1, -1}, {-10, 1, 46}};
    for (const auto& caso : casos) {
        wingraph::ClearDevice();
        SUBPLOT(2, 2);
        DEFINAY(0, caso.y0, caso.dy);
        BORRECANAL(0, NEGRO);
        wingraph::SetColor(AMARILLO);
        LINEA0();
        if (caso.fila < 0) {
            EXPECT_EQ(contar(pantalla(), AMARILLO), 0);
            continue;
        }
        EXPECT_EQ(contar(pantalla(), AMARILLO), 49 * 5) << caso.y0;
        const double d = (383 - 48) / 50.0;
        for (int K = 1; K <= 49; ++K) {
            const int x = static_cast<int>(48 + K * d);
            EXPECT_EQ(contar({x, caso.fila, x, caso.fila + 4}, AMARILLO), 5) << K;
        }
    }
}

TEST_F(Traxp, TrazoUnePuntosYEmpiezaConUnPixel) {
    canalCero();
    variable::T = 5.0;
    TRAZO(0, 5.0);
    mirar();
    EXPECT_EQ(contar(pantalla(), AMARILLO), 1);
    EXPECT_EQ(headless::Pixel(48 + 167, 48 + 155), AMARILLO);
    EXPECT_EQ(ACTIVO, 0);

    variable::T = 6.0;
    TRAZO(0, 5.0);
    mirar();
    EXPECT_EQ(contar({215, 203, 249, 203}, AMARILLO), 35);
    EXPECT_EQ(contar(pantalla(), AMARILLO), 35);

    DESLIGUE(0);
    variable::T = 8.0;
    TRAZO(0, 2.0);  // a new start: no line back to the last point
    mirar();
    EXPECT_EQ(contar(pantalla(), AMARILLO), 36);

    // Offsets are truncated toward zero: -0.67 pixel lands on the left edge.
    DESLIGUE(0);
    TRAZOXY(0, -0.02, 5.0);
    mirar();
    EXPECT_EQ(CANAL[0].XP, 0);
    EXPECT_EQ(headless::Pixel(48, 203), AMARILLO);

    // The viewport in force before is put back.
    wingraph::ViewPortType vp;
    wingraph::GetViewSettings(vp);
    EXPECT_EQ(vp.x2, wingraph::GetMaxX());
    EXPECT_FALSE(vp.clip);
}

TEST_F(Traxp, SinDibujoNoHayLapizYElTrazoRecomienza) {
    canalCero();
    TRAZOXY(0, 4.0, 5.0);
    mirar();
    wingraph::SetNullDrawing(true);
    TRAZOXY(0, 5.0, 5.0);
    TRAZOXY(0, 6.0, 5.0);
    wingraph::SetNullDrawing(false);
    mirar();
    EXPECT_EQ(contar(pantalla(), AMARILLO), 1);
    EXPECT_EQ(CANAL[0].XP, 134);  // the pen was not moved
    // Drawing again starts a new trace: no line over the stretch not drawn.
    TRAZOXY(0, 7.0, 5.0);
    mirar();
    EXPECT_EQ(contar(pantalla(), AMARILLO), 2);
    EXPECT_EQ(headless::Pixel(48 + 234, 203), AMARILLO);
}

// A dense trace, many points to a pixel column, rising, falling and jumping,
// with the frame erased halfway, points far off the scale (beyond 16 bits
// of pixels), points with no value and a change of colour: gathered column
// by column it paints the pixels that a line from every point to the next
// paints, and in both scales' directions.
TEST_F(Traxp, PorColumnasDibujaLoMismoQueSegmentoASegmento) {
    const auto dibujar = [this](bool diezmar, double y0, double dy) {
        canalCero();
        DEFINAY(0, y0, dy);
        DIEZMAR = diezmar;
        for (int i = 0; i <= 4000; ++i) {
            double y = 5.0 + 4.0 * std::sin(i * 0.05) + (i % 500 < 250 ? 0.0 : 0.7);
            if (i % 997 == 0 || i % 997 == 1) y = 3000.0;
            if (i % 1231 == 0) y = -3000.0;
            if (i == 1500) y = std::nan("");
            TRAZOXY(0, i * 0.0025, y);
            if (i == 2001) BORRECANAL(0, NEGRO);
            if (i == 3001) DEFINACOLOR(0, VERDE);
        }
        mirar();
        DIEZMAR = true;
        return recorte(area(0));
    };
    for (const auto& [y0, dy] : {std::pair{0.0, 1.0}, std::pair{10.0, -1.0}}) {
        SCOPED_TRACE(dy);
        const std::string segmentos = dibujar(false, y0, dy);
        const std::string columnas = dibujar(true, y0, dy);
        int distintos = 0;
        for (std::size_t i = 0; i < segmentos.size(); ++i) distintos += columnas[i] != segmentos[i];
        EXPECT_EQ(distintos, 0);
        EXPECT_GT(contar(area(0), AMARILLO), 300);
        EXPECT_GT(contar(area(0), VERDE), 100);
    }
}

// A trace's column not yet finished goes onto the screen before the
// oscillograph draws over its frame, and after a change of column without
// being asked; an erasure leaves nothing of it behind.
TEST_F(Traxp, LaColumnaSinTerminarVaAntesDeLoQueSeDibujaEncima) {
    canalCero();
    // x = 5.0 is column 167: three points there from row 155 up to row 124.
    for (double y : {5.0, 6.0, 5.5}) TRAZOXY(0, 5.0, y);
    LIN(48 + 167, 48 + 130, 48 + 167, 48 + 130, 0xFFFF, 1);  // in the grid's colour, over it
    mirar();
    EXPECT_EQ(contar({48 + 167, 48 + 124, 48 + 167, 48 + 155}, AMARILLO), 31);
    EXPECT_EQ(headless::Pixel(48 + 167, 48 + 130), COLORAUXILIAR);

    // A new column draws the one before at once.
    canalCero();
    for (double y : {5.0, 6.0}) TRAZOXY(0, 5.0, y);
    TRAZOXY(0, 6.0, 6.0);
    EXPECT_EQ(contar({48 + 167, 48 + 124, 48 + 167, 48 + 155}, AMARILLO), 32);

    // Erased with its column unfinished: nothing of the trace comes back.
    canalCero();
    for (double y : {5.0, 6.0}) TRAZOXY(0, 5.0, y);
    BORRECANAL(0, NEGRO);
    mirar();
    EXPECT_EQ(contar(area(0), AMARILLO), 0);
    // The pen stays down: the next point joins the last one.
    TRAZOXY(0, 5.0, 6.0);
    mirar();
    EXPECT_EQ(contar(area(0), AMARILLO), 1);
}

TEST_F(Traxp, TrazoFueraDelAreaSeRecortaYVuelveEnLaLineaCorrecta) {
    canalCero();
    TRAZOXY(0, 0.0, 5.0);
    TRAZOXY(0, 2.0, 20.0);  // well above the top edge
    EXPECT_EQ(CANAL[0].YP, -311);
    TRAZOXY(0, 4.0, 5.0);
    mirar();
    EXPECT_EQ(contar({0, 0, wingraph::GetMaxX(), 47}, AMARILLO), 0);
    // Leaving the area at x = 48 + 22, coming back on the line from the
    // stored point (115, -263) to (182, 203): at x = 48 + 112.
    EXPECT_GT(contar({67, 48, 73, 48}, AMARILLO), 0);
    EXPECT_GT(contar({157, 48, 163, 48}, AMARILLO), 0);
    EXPECT_EQ(contar({112, 48, 118, 48}, AMARILLO), 0);

    // Past the right edge: kept, not drawn.
    TRAZOXY(0, 12.0, 5.0);
    mirar();
    EXPECT_EQ(CANAL[0].XP, 402);
    EXPECT_EQ(contar({384, 0, wingraph::GetMaxX(), wingraph::GetMaxY()}, AMARILLO), 0);
    EXPECT_EQ(headless::Pixel(383, 203), AMARILLO);
}

TEST_F(Traxp, PuntosLejanosONoNumericosNoRompenElTrazo) {
    canalCero();
    TRAZOXY(0, 5.0, 5.0);
    TRAZOXY(0, 5.0, 1e30);
    TRAZOXY(0, 6.0, 5.0);
    mirar();
    EXPECT_EQ(contar({0, 0, wingraph::GetMaxX(), 47}, AMARILLO), 0);
    EXPECT_GT(contar({48, 48, 383, 359}, AMARILLO), 300);  // two near-vertical lines

    TRAZOXY(0, 7.0, std::nan(""));
    EXPECT_FALSE(CANAL[0].INICIALIZADO);
    TRAZOXY(0, 8.0, -1e300);
    TRAZOXY(0, 9.0, 5.0);
    mirar();
    EXPECT_EQ(contar({0, 360, wingraph::GetMaxX(), wingraph::GetMaxY()}, AMARILLO), 0);
}

TEST_F(Traxp, CanalInvalidoOEscalaNulaSeRechazan) {
    SUBPLOT(2, 2);
    ACTIVECANAL(2);
    const std::string antes = headless::Snapshot();
    const CUADRO c0 = CANAL[0];

    TRAZOXY(55, 1.0, 1.0);
    TRAZOXY(-1, 1.0, 1.0);
    DESLIGUE(55);
    BORRECANAL(-3, NEGRO);
    ACTIVECANAL(60);
    DEFINAY(0, 3.0, 0.0);
    DEFINAX(0, 1.0, 0.0);
    SUPERPONGA(55, 0);
    SUPERPONGA(0, 70);
    DEFINACOLOR(99, ROJO);
    HOLDON(55);
    TRAZOXY(7, 1.0, 1.0);  // never defined: zero spans
    PLOTREALVECT(77, 3, std::vector<double>{0, 1, 2, 3}.data());

    EXPECT_EQ(ACTIVO, 2);
    EXPECT_TRUE(headless::Snapshot() == antes);
    EXPECT_DOUBLE_EQ(CANAL[0].Y2, c0.Y2);
    EXPECT_DOUBLE_EQ(CANAL[0].X2, c0.X2);
    EXPECT_EQ(CANAL[0].COLOR, c0.COLOR);
    EXPECT_FALSE(CANAL[7].INICIALIZADO);
    EXPECT_FALSE(CHANELHOLDSTATUS(55));

    // A layout wider than the table stops at the last channel.
    SUBPLOT(8, 8);
    EXPECT_EQ(ACTIVO, NCANALESMAX);
}

TEST_F(Traxp, SuperpongaCopiaElCanalYDefinacolorSoloCambiaElColor) {
    SUBPLOT(2, 2);
    DEFINAY(1, -5.0, 1.0);
    CANAL[1].INICIALIZADO = true;
    ACTIVECANAL(0);
    SUPERPONGA(4, 1);
    DEFINACOLOR(4, ROJO);
    EXPECT_EQ(ACTIVO, 0);
    const Rect r4 = area(4), r1 = area(1);
    EXPECT_EQ(r4.x1, r1.x1);
    EXPECT_EQ(r4.y2, r1.y2);
    EXPECT_DOUBLE_EQ(CANAL[4].Y1, -5.0);
    EXPECT_DOUBLE_EQ(CANAL[4].Y2, 5.0);
    EXPECT_TRUE(CANAL[4].INICIALIZADO);
    EXPECT_EQ(CANAL[4].COLOR, ROJO);
    EXPECT_EQ(CANAL[1].COLOR, AZUL);
}

TEST_F(Traxp, TextosDelMarcoEnSusBandas) {
    SUBPLOT(2, 2);
    ACTIVECANAL(0);
    wingraph::SetTextJustify(wingraph::CenterText, wingraph::BaselineText);
    // The texts go in the labels' colour and leave the drawing colour alone.
    COLORROTULOS = BLANCO;
    wingraph::SetColor(AMARILLO);
    TITULO("Vac (Azul) - Iac (Rojo)");
    XLABEL("1n/DIV");
    YLABEL("Tensi\xA2n");
    EXPECT_EQ(wingraph::GetColor(), AMARILLO);
    COLORROTULOS = AZUL;

    wingraph::TextSettingsType ts;
    wingraph::GetTextSettings(ts);
    EXPECT_EQ(ts.font, wingraph::ArialFont);
    EXPECT_EQ(ts.direction, wingraph::HorizDir);
    EXPECT_EQ(ts.charsize, 2);
    EXPECT_EQ(ts.horiz, wingraph::CenterText);
    EXPECT_EQ(ts.vert, wingraph::BaselineText);

    // Title: bottom 2 pixels above the trace area, starting 2 right of it.
    EXPECT_GT(contar({50, 48 - 22, 383, 46}, BLANCO), 20);
    EXPECT_EQ(contar({0, 47, 1023, 47}, BLANCO), 0);
    EXPECT_EQ(contar({0, 0, 49, 46}, BLANCO), 0);
    // X label: top 2 pixels below the trace area.
    EXPECT_GT(contar({50, 361, 383, 361 + 22}, BLANCO), 10);
    EXPECT_EQ(contar({0, 360, 1023, 360}, BLANCO), 0);
    // Y label: upward, in the strip ending 2 pixels left of the area.
    EXPECT_GT(contar({48 - 20, 48, 46, 357}, BLANCO), 10);
    EXPECT_EQ(contar({47, 48, 47, 359}, BLANCO), 0);
    EXPECT_EQ(contar({0, 358, 46, 359}, BLANCO), 0);
}

TEST_F(Traxp, PlotrealvectEscalaEtiquetaYTraza) {
    SUBPLOT(2, 2);
    BORRECANAL(0, NEGRO);
    DEFINACOLOR(0, AMARILLO);
    const std::vector<double> y = {0, 0, 7.3, 1, 2, 3, 4, 5, 6, 7, 0.5, 0.25};
    PLOTREALVECT(0, 11, y.data());

    EXPECT_DOUBLE_EQ(CANAL[0].X1, 1.0);
    EXPECT_DOUBLE_EQ(CANAL[0].X2, 11.0);
    EXPECT_DOUBLE_EQ(CANAL[0].Y1, 0.0);
    EXPECT_DOUBLE_EQ(CANAL[0].Y2, 8.0);
    EXPECT_EQ(GRIDY, 8);
    EXPECT_EQ(ACTIVO, 0);
    EXPECT_TRUE(CANAL[0].INICIALIZADO);
    // Point 2 (7.3) and the last point (0.25) of the polyline.
    EXPECT_EQ(headless::Pixel(48 + 33, 48 + 27), AMARILLO);
    EXPECT_EQ(headless::Pixel(383, 48 + 301), AMARILLO);

    // The label is " 1.0E+000/DIV", drawn by YLABEL in the labels' colour.
    const Rect franja = {0, 0, 47, 767};
    const std::string dibujada = recorte(franja);
    EXPECT_GT(contar(franja, AZUL), 20);
    wingraph::SetFillStyle(wingraph::SolidFill, NEGRO);
    wingraph::Bar(franja.x1, franja.y1, franja.x2, franja.y2);
    YLABEL(" 1.0E+000/DIV");
    EXPECT_TRUE(recorte(franja) == dibujada);
}

TEST_F(Traxp, PlotrealvectDeValoresIgualesNoDibujaNada) {
    SUBPLOT(2, 2);
    DESLIGUE(0);
    GRIDY = 10;
    const std::string antes = headless::Snapshot();
    const std::vector<double> iguales = {0, 3, 3, 3, 3};
    PLOTREALVECT(0, 4, iguales.data());
    PLOTREALVECT(0, 1, iguales.data());
    EXPECT_TRUE(headless::Snapshot() == antes);
    EXPECT_EQ(GRIDY, 10);
    EXPECT_FALSE(CANAL[0].INICIALIZADO);
}

TEST_F(Traxp, PlotrealvectRetenidoUsaLaEscalaDelPrimero) {
    SUBPLOT(2, 2);
    BORRECANAL(0, NEGRO);
    DEFINACOLOR(0, AMARILLO);
    const std::vector<double> primero = {0, 0, 7.3, 1, 2, 3, 4, 5, 6, 7, 0.5, 0.25};
    PLOTREALVECT(0, 11, primero.data());
    const std::string etiqueta = recorte({0, 0, 47, 767});
    HOLDON(0);
    EXPECT_TRUE(CHANELHOLDSTATUS(0));
    GRIDY = 10;
    DEFINACOLOR(0, ROJOCLARO);
    const std::vector<double> segundo = {0, 0, 0.5, 1, 1.5, 2, 1, 0, 0, 0, 0, 0};
    PLOTREALVECT(0, 11, segundo.data());
    HOLDOFF(0);

    EXPECT_FALSE(CHANELHOLDSTATUS(0));
    EXPECT_EQ(GRIDY, 10);
    EXPECT_DOUBLE_EQ(CANAL[0].Y2, 8.0);
    EXPECT_TRUE(recorte({0, 0, 47, 767}) == etiqueta);
    // Value 2 at point 5 on the 0..8 scale, not at the top of a 0..2 one.
    EXPECT_EQ(headless::Pixel(48 + 134, 48 + 233), ROJOCLARO);
    EXPECT_EQ(contar({48, 48, 383, 100}, ROJOCLARO), 0);
}

// Opening the window fails: the program ends with exit code 1. Runs in a
// fresh process without the headless surface of the suite above.
TEST(TraxpSinVentana, InicieGrSinVideoTerminaConCodigoUno) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("KORVEL_VIDEO");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "korvel-no-such-driver", 1);
            ESTADO = false;
            INICIEGR();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
