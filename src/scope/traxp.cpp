/*
 * Implements the oscillograph: it opens and closes the graphics window, lays channel frames out as
 * cells of a grid measured in screen heights, sets their scales, draws their border, grid, zero
 * marks and labels, and plots whole vectors. Each function that draws calls trazos::ENTREGAR
 * first, so a live trace's pending column reaches the screen before anything paints over it. Every
 * change to a channel's frame, scale or colour, and every erasure, goes through cambiar. That
 * bumps detail::cambios, so trazos takes a fresh mapping at the next point. INITIALIZE sets the
 * palette's colour numbers that INICIEGR then uses.
 */
#include "scope/traxp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/horrores.h"
#include "numeric/autoesca.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/trazos.h"

namespace traxp {

namespace {

// Accepts 0..NCANALESMAX inclusive, the 55 entries of CANAL.
bool valido(int c) { return c >= 0 && c <= NCANALESMAX; }

void salida() { TERMINEGR(); }

// Registers salida with atexit at most once, whether INITIALIZE or INICIEGR calls first; TERMINEGR
// returns at once when no window is open.
void registrarSalida() {
    static bool registrada = false;
    if (registrada) return;
    registrada = true;
    std::atexit(salida);
}

// Counts every change of a channel's frame, scale or colour and every
// erasure (the functions below that make them count it; a channel is changed
// only through them). The live traces map their points with what they took
// from a channel under one count while the count stays; what they gathered
// goes onto the screen first, as the channel was.
using detail::cambios;

// Flushes before counting: once the count moves, an open column no longer matches it, and ENTREGAR
// would never draw what it gathered under the old mapping.
void cambiar() {
    trazos::ENTREGAR();
    ++cambios;
}

// Splits the screen height into DH columns and DV rows and takes cell (PH, PV), 1-based. With maxY
// 600, DH 2, PH 2 and QUITA 12: w = 300, cell 300..600, trace area 348..600. The spans cover GRIDX
// and GRIDY divisions of DX and DY. On a rejected argument nothing is flushed or changed.
bool definaCanal(int DH, int PH, int DV, int PV, double X0, double DX, double Y0, double DY,
                 uint16_t TINTA) {
    if (!valido(ACTIVO) || DH <= 0 || DV <= 0) return false;
    const double X2 = X0 + GRIDX * DX;
    const double Y2 = Y0 + GRIDY * DY;
    if (!SPANVALIDO(X0, X2) || !SPANVALIDO(Y0, Y2)) return false;
    cambiar();
    CUADRO& c = CANAL[ACTIVO];
    const double maxY = wingraph::GetMaxY();
    const auto w = static_cast<int32_t>(maxY / DH);
    c.XFP1 = (PH - 1) * w;
    c.XFP2 = PH * w;
    c.XP1 = c.XFP1 + 4 * QUITA;
    c.XP2 = c.XFP2;
    const auto h = static_cast<int32_t>(maxY / DV);
    c.YFP1 = (PV - 1) * h;
    c.YFP2 = PV * h;
    c.YP1 = c.YFP1 + 4 * QUITA;
    c.YP2 = c.YFP2 - 2 * QUITA;
    c.COLOR = TINTA;
    // The background is always the default one, whatever the caller's colours.
    c.FONDO = static_cast<uint16_t>(COLORDEFFONDO);
    c.X1 = X0;
    c.X2 = X2;
    c.Y1 = Y0;
    c.Y2 = Y2;
    return true;
}

// The scale per division as nine characters: sign (blank when positive),
// d.dE, exponent sign and three exponent digits.
std::string exponencial9(double M) {
    char base[32];
    std::snprintf(base, sizeof base, "%.1E", std::fabs(M));  // d.dE+xx
    const int exponente = std::atoi(base + 4);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%c%.3sE%c%03d", M < 0 ? '-' : ' ', base,
                  exponente < 0 ? '-' : '+', std::abs(exponente));
    return texto;
}

}  // namespace

// Clears ESTADO and resets the default axis, the pens and the hold flags.
void INITIALIZE() {
    ESTADO = false;
    registrarSalida();
    COLORDEFTRAZO = AZUL;
    paleta::FIJAR(paleta::ACTUAL());
    XINICIAL = 0.0;
    XFINAL = 100.0;
    INICIECANALES();
}

// Does nothing when the window is open. The window's failure ends the program with code 1.
void INICIEGR() {
    if (ESTADO) return;
    wingraph::InitGraph(wingraph::Palette16Driver, wingraph::FullScreenMode, "Korvel");
    if (wingraph::GraphResult() != wingraph::grOk) std::exit(1);
    // Lets horrores close the graphics window.
    horrores::CloseGraphicsHook = &wingraph::CloseGraph;
    registrarSalida();
    wingraph::SetBkColor(COLORDEFFONDO);
    wingraph::SetColor(COLORDEFTRAZO);
    wingraph::SetTextStyle(wingraph::ArialFont, wingraph::HorizDir, 2);
    ESTADO = true;
    wingraph::SetWriteMode(wingraph::CopyPut);
    // What the traces gathered belongs to the screen before.
    trazos::OLVIDAR();
    // The count moves so every trace re-derives its mapping on the new screen.
    wingraph::ClearViewPort();
    cambiar();
}

void TERMINEGR() {
    if (!ESTADO) return;
    wingraph::CloseGraph();
    ESTADO = false;
}

// Only pens and holds are reset; frames and scales stay. Gathered columns are dropped, not drawn.
void INICIECANALES() {
    for (CUADRO& c : CANAL) {
        c.INICIALIZADO = false;
        c.HOLDSTATUS = false;
    }
    trazos::OLVIDAR();
}

// Numbers channels from 0 down each column, then across. With KX 2 and KY 3, channel 0 is at
// (1,1), channel 2 at (1,3) and channel 3 at (2,1). It stops after NCANALESMAX. Each frame gets
// the x axis XINICIAL..XFINAL and y from 0 to GRIDY.
void SUBPLOT(int KX, int KY) {
    int n = 0;
    for (int K = 1; K <= KX; ++K) {
        for (int J = 1; J <= KY; ++J) {
            if (!valido(n)) return;
            ACTIVECANAL(n);
            ++n;
            if (!definaCanal(KX, K, KY, J, XINICIAL, (XFINAL - XINICIAL) / GRIDX, 0.0, 1.0,
                             static_cast<uint16_t>(COLORDEFTRAZO)))
                continue;
            BORRECANAL(ACTIVO, COLORDEFFONDO);
            BORDE();
        }
    }
}

void DEFINACANAL(int DH, int PH, int DV, int PV, double X0, double DX, double Y0, double DY,
                 uint16_t TINTA) {
    definaCanal(DH, PH, DV, PV, X0, DX, Y0, DY, TINTA);
}

// Copies the whole record, pen position and hold flag included, so C1 draws on C2's frame, scale
// and colour.
void SUPERPONGA(int C1, int C2) {
    if (!valido(C1) || !valido(C2)) return;
    cambiar();
    CANAL[C1] = CANAL[C2];
}

// X2 = X0 + GRIDX * DX. A rejected call leaves ACTIVO as it was; an accepted one makes C active.
void DEFINAX(int C, double X0, double DX) {
    const double X2 = X0 + GRIDX * DX;
    if (!valido(C) || !SPANVALIDO(X0, X2)) return;
    cambiar();
    ACTIVO = C;
    CANAL[C].X1 = X0;
    CANAL[C].X2 = X2;
}

void DEFINAY(int C, double Y0, double DY) {
    const double Y2 = Y0 + GRIDY * DY;
    if (!valido(C) || !SPANVALIDO(Y0, Y2)) return;
    cambiar();
    ACTIVO = C;
    CANAL[C].Y1 = Y0;
    CANAL[C].Y2 = Y2;
}

void ACTIVECANAL(int K) {
    if (valido(K)) ACTIVO = K;
}

// The number is not checked here; paleta::TINTA maps 0..15 and passes any other number through
// unchanged.
void DEFINACOLOR(int XCANAL, int XCOLOR) {
    if (!valido(XCANAL)) return;
    cambiar();
    CANAL[XCANAL].COLOR = static_cast<uint16_t>(XCOLOR);
}

// Leaves COLORAUXILIAR as the current colour.
void BORDE() {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    wingraph::SetColor(COLORAUXILIAR);
    wingraph::Rectangle(c.XP1, c.YP1, c.XP2, c.YP2);
}

// Draws only the inner lines. With a width of 552 and GRIDX 10, dx = 55.2 and the lines fall at
// offsets 55, 110, 165 and so on.
void GRID() {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    const double dx = static_cast<double>(c.XP2 - c.XP1) / GRIDX;
    const double dy = static_cast<double>(c.YP2 - c.YP1) / GRIDY;
    wingraph::SetColor(COLORAUXILIAR);
    for (int K = 1; K <= GRIDX - 1; ++K) {
        const int x = c.XP1 + static_cast<int>(K * dx);
        LIN(x, c.YP1, x, c.YP2, 0x2222, 1);
    }
    for (int K = 1; K <= GRIDY - 1; ++K) {
        const int y = c.YP1 + static_cast<int>(K * dy);
        LIN(c.XP1, y, c.XP2, y, 0x2222, 1);
    }
}

// Restores the caller's line settings after drawing with PATTERN and GRUESO.
void LIN(int X1, int Y1, int X2, int Y2, uint16_t PATTERN, uint16_t GRUESO) {
    trazos::ENTREGAR();
    wingraph::LineSettingsType antes;
    wingraph::GetLineSettings(antes);
    wingraph::SetLineStyle(wingraph::DashDotDotLn, PATTERN, GRUESO);
    wingraph::Line(X1, Y1, X2, Y2);
    wingraph::SetLineStyle(antes.linestyle, antes.pattern, antes.thickness);
}

namespace {

// Where LINEA0 marks zero in a channel: false when it marks nothing.
bool alturaCero(const CUADRO& c, double& z) {
    // Y2 lies at YP1, so zero's row is YP1 + height * Y2 / (Y2 - Y1). With Y from -4 to 4 and rows
    // 48..576: 48 + 528 * 4 / 8 = 312.
    if (!SPANVALIDO(c.Y1, c.Y2)) return false;
    z = c.YP1 + (c.YP2 - c.YP1) * c.Y2 / (c.Y2 - c.Y1);
    return !(c.YP2 < z || c.YP1 > z);
}

}  // namespace

bool LINEA0ENAREA(int C) {
    if (!valido(C)) return false;
    const CUADRO& c = CANAL[C];
    double z = 0.0;
    // Zero is outside the area, so LINEA0 draws nothing there at all.
    if (!alturaCero(c, z)) return true;
    return static_cast<int>(z - 2) >= c.YP1 && static_cast<int>(z + 2) <= c.YP2;
}

// Draws 49 ticks at fiftieths of the width, each 4 pixels tall around zero, in whatever colour is
// current.
void LINEA0() {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    double z = 0.0;
    if (!alturaCero(c, z)) return;
    const double d = (c.XP2 - c.XP1) / 50.0;
    for (int K = 1; K <= 49; ++K) {
        const int x = static_cast<int>(c.XP1 + K * d);
        wingraph::Line(x, static_cast<int>(z + 2), x, static_cast<int>(z - 2));
    }
}

// Bottom-justified just above the trace area. The caller's colour and justification are restored.
void TITULO(const std::string& X) {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    wingraph::TextSettingsType antes;
    wingraph::GetTextSettings(antes);
    wingraph::SetTextStyle(wingraph::ArialFont, wingraph::HorizDir, 2);
    wingraph::SetTextJustify(wingraph::LeftText, wingraph::BottomText);
    const int color = wingraph::GetColor();
    wingraph::SetColor(COLORROTULOS);
    wingraph::OutTextXY(c.XP1 + 2, c.YP1 - 2, X);
    wingraph::SetColor(color);
    wingraph::SetTextJustify(antes.horiz, antes.vert);
}

void XLABEL(const std::string& X) {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    wingraph::TextSettingsType antes;
    wingraph::GetTextSettings(antes);
    wingraph::SetTextJustify(wingraph::LeftText, wingraph::TopText);
    const int color = wingraph::GetColor();
    wingraph::SetColor(COLORROTULOS);
    wingraph::OutTextXY(c.XP1 + 2, c.YP2 + 2, X);
    wingraph::SetColor(color);
    wingraph::SetTextJustify(antes.horiz, antes.vert);
}

// Vertical text in the current font and size, starting near the area's bottom-left corner, outside
// it.
void YLABEL(const std::string& X) {
    trazos::ENTREGAR();
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    wingraph::TextSettingsType antes;
    wingraph::GetTextSettings(antes);
    wingraph::SetTextStyle(antes.font, wingraph::VertDir, antes.charsize);
    wingraph::SetTextJustify(wingraph::LeftText, wingraph::BottomText);
    const int color = wingraph::GetColor();
    wingraph::SetColor(COLORROTULOS);
    wingraph::OutTextXY(c.XP1 - 2, c.YP2 - 2, X);
    wingraph::SetColor(color);
    wingraph::SetTextStyle(antes.font, antes.direction, antes.charsize);
    wingraph::SetTextJustify(antes.horiz, antes.vert);
}

// Makes N active and lifts its pen: its column is drawn, and its next point starts a new trace.
void DESLIGUE(int N) {
    if (!valido(N)) return;
    ACTIVO = N;
    trazos::LEVANTAR(N);
}

void BORRECANAL(int KANAL, int COLORFONDO) {
    if (!valido(KANAL)) return;
    ACTIVO = KANAL;
    const CUADRO& c = CANAL[KANAL];
    // Runs before the fill, so pending points are painted first and then erased rather than
    // painted over the cleared area.
    cambiar();
    wingraph::SetFillStyle(wingraph::SolidFill, COLORFONDO);
    wingraph::Bar(c.XP1, c.YP1, c.XP2, c.YP2);
}

void HOLDON(int KANAL) {
    if (valido(KANAL)) CANAL[KANAL].HOLDSTATUS = true;
}

void HOLDOFF(int KANAL) {
    if (valido(KANAL)) CANAL[KANAL].HOLDSTATUS = false;
}

bool CHANELHOLDSTATUS(int KANAL) { return valido(KANAL) && CANAL[KANAL].HOLDSTATUS; }

// Without a hold, the vector is rescaled and a grid and a y label are drawn; flat data or data
// that is not finite draws nothing. NP 1 counts as flat.
void PLOTREALVECT(int KANAL, int NP, const double Y[]) {
    if (!valido(KANAL) || NP < 1) return;
    if (!CANAL[KANAL].HOLDSTATUS) {
        double MA = Y[1];
        double MI = Y[1];
        for (int K = 2; K <= NP; ++K) {
            if (Y[K] > MA) MA = Y[K];
            if (Y[K] < MI) MI = Y[K];
        }
        if (MA == MI) return;
        // Values with no finite range have no scale to draw them on.
        if (!std::isfinite(MA) || !std::isfinite(MI)) return;
        // Sets the shared division count, which every channel's later DEFINAY and GRID use.
        GRIDY = 8;
        double M = 0.0;
        autoesca::ESCALA125N(MI, MA, M, GRIDY, 1);
        // X runs from 1 to NP: with NP 11 and GRIDX 10, DX = 1, so the right edge is 11.
        DEFINAX(KANAL, 1.0, static_cast<double>(NP - 1) / GRIDX);
        DEFINAY(KANAL, MI, M);
        // DEFINAX and DEFINAY made KANAL active, so GRID and YLABEL draw in it.
        GRID();
        YLABEL(exponencial9(M) + "/DIV");
    }
    // Lifting the pen first keeps the polyline from joining the channel's previous trace.
    DESLIGUE(KANAL);
    for (int K = 1; K <= NP; ++K) TRAZOXY(KANAL, K, Y[K]);
    // The whole polyline is on the screen when it returns.
    trazos::ENTREGAR();
}

}  // namespace traxp
