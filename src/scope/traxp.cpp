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

namespace traxp {

namespace {

bool valido(int c) { return c >= 0 && c <= NCANALESMAX; }

// A span of zero (or not a number) would divide by zero in every mapping.
bool spanValido(double desde, double hasta) {
    const double s = hasta - desde;
    return s != 0.0 && std::isfinite(s);
}

void salida() { TERMINEGR(); }

void registrarSalida() {
    static bool registrada = false;
    if (registrada) return;
    registrada = true;
    std::atexit(salida);
}

// Pixel offsets are kept in 32 bits; a value far off the scale saturates
// well beyond any screen instead of overflowing the conversion.
int32_t aPixel(double v) {
    constexpr double limite = 1e9;
    if (v > limite) return static_cast<int32_t>(limite);
    if (v < -limite) return static_cast<int32_t>(-limite);
    return static_cast<int32_t>(v);  // toward zero
}

// Between INICIOTRAZOS and FINTRAZOS, a step's live traces: their lines go
// straight onto the surface under one hold of the drawing lock, taken by the
// first and given back at FINTRAZOS (wingraph::TraceLine). The colour the
// last trace leaves set goes to the graphics state once, at FINTRAZOS,
// instead of at every trace.
struct TTRAZOS {
    bool abiertos = false;
    int color = -1;
    // The channel of the last point that took the short path: the active
    // channel, and the one whose colour is left set, once the general way
    // or FINTRAZOS comes (dejarUltimo), so that such a point writes one word.
    int32_t ultimo = -1;
};

TTRAZOS trazos;

void dejarUltimo() {
    if (trazos.ultimo < 0) return;
    ACTIVO = trazos.ultimo;
    trazos.color = CANAL[trazos.ultimo].COLOR;
    trazos.ultimo = -1;
}

// Counts every change of a channel's frame, scale or colour and every
// erasure (the functions below that make them count it; a channel is changed
// only through them). What was derived from a channel under one count
// holds while the count stays.
using detail::cambios;

// The count a channel's short path is keyed to: `cambios` while a step's
// traces are gathered (INICIOTRAZOS..FINTRAZOS) with decimation and drawing
// on, otherwise a value no channel ever holds. One comparison per point then
// says that nothing the short path relies on has changed.
constexpr std::uint64_t NUNCA = ~std::uint64_t{0};
std::uint64_t llave = NUNCA;

void cambiar() {
    ++cambios;
    if (llave != NUNCA) llave = cambios;
}

// The operands of a channel's mapping from values to trace-area offsets, the
// same numbers the mapping would compute again at every point.
struct TESCALA {
    std::uint64_t cambios = 0;
    bool valida = false;  // both spans valid
    bool enArea = false;  // the trace area has an inside (it can be a viewport)
    double X1 = 0.0, Y2 = 0.0;  // the channel's, as at that count
    double anchoP = 0.0, anchoX = 0.0, altoP = 0.0, altoY = 0.0;
    wingraph::TraceArea area{};  // the trace area, where its lines go
};

// What a live trace has drawn in the pixel column its pen is in: the span
// from its lowest to its highest level there, in trace-area offsets. A
// segment that stays inside that span in that column would only paint its
// own pixels again, so it is not drawn. The span holds while nothing changes
// the channel's frame or colour and nothing is erased.
struct TCOLUMNA {
    int32_t x = 0, ymin = 0, ymax = 0;
    std::uint64_t cambios = 0;
    // `cambios` when, besides the span, the channel's scale is valid with a
    // trace area that has an inside, its pen is down at (x, a level of the
    // span) and within 16 bits: what TRAZOXY's short path takes for granted.
    std::uint64_t corto = 0;

    bool vigente() const { return cambios == traxp::cambios; }
    bool cubre(int32_t xx, int32_t y) const { return xx == x && y >= ymin && y <= ymax; }
};

// A channel's live-trace state, its scale's operands next to its column, so
// that a point finds both from one place.
struct TVIVO {
    TESCALA escala;
    TCOLUMNA columna;
    CUADRO* canal = nullptr;  // CANAL[N], one load away
};

std::array<TVIVO, NCANALESMAX + 1> vivos = [] {
    std::array<TVIVO, NCANALESMAX + 1> v;
    for (int n = 0; n <= NCANALESMAX; ++n) v[n].canal = &CANAL[n];
    return v;
}();

TESCALA& escalaDe(int N, const CUADRO& c) {
    TESCALA& e = vivos[N].escala;
    if (e.cambios != cambios) {
        e.cambios = cambios;
        e.valida = spanValido(c.X1, c.X2) && spanValido(c.Y1, c.Y2);
        e.enArea = c.XP1 <= c.XP2 && c.YP1 <= c.YP2;
        e.X1 = c.X1;
        e.Y2 = c.Y2;
        e.anchoP = c.XP2 - c.XP1;
        e.anchoX = c.X2 - c.X1;
        e.altoP = c.YP2 - c.YP1;
        e.altoY = c.Y2 - c.Y1;
        e.area = wingraph::TraceArea{c.XP1, c.YP1, c.XP2, c.YP2};
    }
    return e;
}

constexpr int32_t LIM16 = 32767;

// The pen moves to (x, y) after a segment drawn from where it was. A
// vertical segment from inside the column's span extends it; any other ends
// in a new column at its last point. ENAREA: the channel's trace area has an
// inside (its scale being valid), which with a span and a column within 16
// bits lets the next points take the short path.
inline void moverPluma(CUADRO& c, TCOLUMNA& k, bool enArea, int32_t x, int32_t y) {
    if (c.XP == x && k.vigente() && k.cubre(c.XP, c.YP)) {
        k.ymin = std::min(k.ymin, y);
        k.ymax = std::max(k.ymax, y);
    } else if (c.XP == x) {
        k = TCOLUMNA{x, std::min(c.YP, y), std::max(c.YP, y), cambios};
    } else {
        k = TCOLUMNA{x, y, y, cambios};
    }
    const bool en16 = x >= -LIM16 && x <= LIM16 && k.ymin >= -LIM16 && k.ymax <= LIM16;
    k.corto = enArea && en16 ? cambios : 0;
    c.XP = x;
    c.YP = y;
}

// A line in the channel's trace area: drawn there without switching the
// viewport back and forth, or, when the area has no inside and so cannot
// become the viewport, in the present viewport.
void linea(const CUADRO& c, wingraph::TraceArea& area, bool enArea, int x1, int y1, int x2,
           int y2) {
    if (enArea) {
        wingraph::TraceLine(area, paleta::TINTA(c.COLOR), x1, y1, x2, y2);
        if (!trazos.abiertos) wingraph::EndTraceLines();
        return;
    }
    wingraph::SetColor(paleta::TINTA(c.COLOR));
    wingraph::Line(x1, y1, x2, y2);
}

// Draws a segment given in trace-area offsets. Offsets beyond 16 bits are
// first cut to a box just around the area, so the platform never has to
// walk a line millions of pixels long; the visible part keeps its slope.
void segmento(const CUADRO& c, wingraph::TraceArea& area, bool enArea, int32_t x1, int32_t y1,
              int32_t x2, int32_t y2) {
    const auto dentro16 = [](int32_t v) { return v >= -LIM16 && v <= LIM16; };
    if (dentro16(x1) && dentro16(y1) && dentro16(x2) && dentro16(y2)) {
        linea(c, area, enArea, x1, y1, x2, y2);
        return;
    }
    const int32_t ancho = c.XP2 - c.XP1, alto = c.YP2 - c.YP1;
    // Liang-Barsky against [-2, ancho + 2] x [-2, alto + 2].
    const double xmin = -2, ymin = -2, xmax = ancho + 2.0, ymax = alto + 2.0;
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return;
            if (r < t1) t1 = r;
        }
    }
    linea(c, area, enArea, static_cast<int>(std::lround(x1 + t0 * dx)),
          static_cast<int>(std::lround(y1 + t0 * dy)), static_cast<int>(std::lround(x1 + t1 * dx)),
          static_cast<int>(std::lround(y1 + t1 * dy)));
}

bool definaCanal(int DH, int PH, int DV, int PV, double X0, double DX, double Y0, double DY,
                 uint16_t TINTA) {
    if (!valido(ACTIVO) || DH <= 0 || DV <= 0) return false;
    const double X2 = X0 + GRIDX * DX;
    const double Y2 = Y0 + GRIDY * DY;
    if (!spanValido(X0, X2) || !spanValido(Y0, Y2)) return false;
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

void INITIALIZE() {
    ESTADO = false;
    registrarSalida();
    COLORDEFTRAZO = AZUL;
    paleta::FIJAR(paleta::ACTUAL());
    TINICIAL = 0.0;
    TFINAL = 100.0;
    INICIECANALES();
}

void INICIEGR() {
    if (ESTADO) return;
    wingraph::InitGraph(wingraph::Palette16Driver, wingraph::FullScreenMode, "Korvel");
    if (wingraph::GraphResult() != wingraph::grOk) std::exit(1);
    horrores::CloseGraphicsHook = &wingraph::CloseGraph;
    registrarSalida();
    wingraph::SetBkColor(COLORDEFFONDO);
    wingraph::SetColor(COLORDEFTRAZO);
    wingraph::SetTextStyle(wingraph::ArialFont, wingraph::HorizDir, 2);
    ESTADO = true;
    wingraph::SetWriteMode(wingraph::CopyPut);
    wingraph::ClearViewPort();
    cambiar();
}

void TERMINEGR() {
    if (!ESTADO) return;
    wingraph::CloseGraph();
    ESTADO = false;
}

void INICIECANALES() {
    for (CUADRO& c : CANAL) {
        c.INICIALIZADO = false;
        c.HOLDSTATUS = false;
    }
    for (TVIVO& v : vivos) v.columna.corto = 0;
}

void SUBPLOT(int KX, int KY) {
    int n = 0;
    for (int K = 1; K <= KX; ++K) {
        for (int J = 1; J <= KY; ++J) {
            if (!valido(n)) return;
            ACTIVECANAL(n);
            ++n;
            if (!definaCanal(KX, K, KY, J, TINICIAL, (TFINAL - TINICIAL) / GRIDX, 0.0, 1.0,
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

void SUPERPONGA(int C1, int C2) {
    if (!valido(C1) || !valido(C2)) return;
    cambiar();
    CANAL[C1] = CANAL[C2];
}

void DEFINAX(int C, double X0, double DX) {
    const double X2 = X0 + GRIDX * DX;
    if (!valido(C) || !spanValido(X0, X2)) return;
    cambiar();
    ACTIVO = C;
    CANAL[C].X1 = X0;
    CANAL[C].X2 = X2;
}

void DEFINAY(int C, double Y0, double DY) {
    const double Y2 = Y0 + GRIDY * DY;
    if (!valido(C) || !spanValido(Y0, Y2)) return;
    cambiar();
    ACTIVO = C;
    CANAL[C].Y1 = Y0;
    CANAL[C].Y2 = Y2;
}

void ACTIVECANAL(int K) {
    if (valido(K)) ACTIVO = K;
}

void DEFINACOLOR(int XCANAL, int XCOLOR) {
    if (!valido(XCANAL)) return;
    cambiar();
    CANAL[XCANAL].COLOR = static_cast<uint16_t>(XCOLOR);
}

void BORDE() {
    if (!valido(ACTIVO)) return;
    const CUADRO& c = CANAL[ACTIVO];
    wingraph::SetColor(COLORAUXILIAR);
    wingraph::Rectangle(c.XP1, c.YP1, c.XP2, c.YP2);
}

void GRID() {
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

void LIN(int X1, int Y1, int X2, int Y2, uint16_t PATTERN, uint16_t GRUESO) {
    wingraph::LineSettingsType antes;
    wingraph::GetLineSettings(antes);
    wingraph::SetLineStyle(wingraph::DashDotDotLn, PATTERN, GRUESO);
    wingraph::Line(X1, Y1, X2, Y2);
    wingraph::SetLineStyle(antes.linestyle, antes.pattern, antes.thickness);
}

namespace {

// Where LINEA0 marks zero in a channel: false when it marks nothing.
bool alturaCero(const CUADRO& c, double& z) {
    if (!spanValido(c.Y1, c.Y2)) return false;
    z = c.YP1 + (c.YP2 - c.YP1) * c.Y2 / (c.Y2 - c.Y1);
    return !(c.YP2 < z || c.YP1 > z);
}

}  // namespace

bool LINEA0ENAREA(int C) {
    if (!valido(C)) return false;
    const CUADRO& c = CANAL[C];
    double z = 0.0;
    if (!alturaCero(c, z)) return true;
    return static_cast<int>(z - 2) >= c.YP1 && static_cast<int>(z + 2) <= c.YP2;
}

void LINEA0() {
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

void TITULO(const std::string& X) {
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

void YLABEL(const std::string& X) {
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

namespace {

// The segment goes into the trace area without making it the viewport, so
// nothing has to be restored afterwards. An area with no inside is refused
// as a viewport: the segment then goes into the present one.
[[gnu::noinline]] void dibujar(CUADRO& c, TCOLUMNA& k, TESCALA& e, int32_t x, int32_t y) {
    const bool enArea = c.XP1 <= c.XP2 && c.YP1 <= c.YP2;
    if (!enArea) wingraph::SetViewPort(c.XP1, c.YP1, c.XP2, c.YP2, true);
    segmento(c, e.area, enArea, c.XP, c.YP, x, y);
    moverPluma(c, k, enArea, x, y);
}

// Any point that is not the common case: the first of a trace, a new
// column, a level outside the column's span, a changed channel, a point
// outside a step's traces or with no position, or no drawing at all.
[[gnu::noinline]] void trazoGeneral(int N, double X, double Y) {
    dejarUltimo();
    CUADRO& c = CANAL[N];
    if (wingraph::NullDrawing()) {
        // Timing the simulation alone: no pen to move. Drawing again starts
        // a new trace instead of a line over what was not drawn.
        ACTIVO = N;
        c.INICIALIZADO = false;
        vivos[N].columna.corto = 0;
        return;
    }
    TESCALA& e = escalaDe(N, c);
    if (!e.valida) return;
    ACTIVO = N;
    const double fx = (X - c.X1) * e.anchoP / e.anchoX;
    const double fy = (c.Y2 - Y) * e.altoP / e.altoY;
    if (std::isnan(fx) || std::isnan(fy)) {
        // A point with no position breaks the trace instead of drawing a
        // line to an arbitrary place.
        c.INICIALIZADO = false;
        vivos[N].columna.corto = 0;
        return;
    }
    const int32_t x = aPixel(fx);
    const int32_t y = aPixel(fy);
    TCOLUMNA& k = vivos[N].columna;
    if (!c.INICIALIZADO) {
        c.XP = x;
        c.YP = y;
        c.INICIALIZADO = true;
        k.cambios = 0;
        k.corto = 0;
    }
    // The colour stays the trace's as if the segment had been drawn.
    if (trazos.abiertos)
        trazos.color = c.COLOR;
    else
        wingraph::SetColor(paleta::TINTA(c.COLOR));
    if (DIEZMAR && k.cubre(x, y) && k.cubre(c.XP, c.YP) && k.vigente()) {
        c.YP = y;
        return;
    }
    dibujar(c, k, e, x, y);
}

// The short path's segment: what dibujar does for a segment segmento would
// not cut. Out of line, so that the points that draw nothing need no frame.
// The pen is down in the column's span with everything within 16 bits (what
// `corto` says), so moving it is simpler than moverPluma: a vertical segment
// extends the span, any other begins a new column, and the short path holds
// on. It moves before the line is drawn, so that the drawing comes last.
[[gnu::noinline]] void segmentoCorto(CUADRO& c, TCOLUMNA& k, TESCALA& e, int32_t x, int32_t y) {
    const int32_t x0 = c.XP, y0 = c.YP;
    c.XP = x;
    c.YP = y;
    if (x == k.x) {
        k.ymin = std::min(k.ymin, y);
        k.ymax = std::max(k.ymax, y);
        wingraph::TraceVertical(e.area, paleta::TINTA(c.COLOR), x, y0, y);
        return;
    }
    k = TCOLUMNA{x, y, y, cambios, cambios};
    wingraph::TraceLine(e.area, paleta::TINTA(c.COLOR), x0, y0, x, y);
}

}  // namespace

// Runs for every live signal after every step. The common cases, a point of
// a step's traces that stays within what its pixel column already shows or
// that moves the pen by a line of ordinary length inside the trace area,
// take a short path; everything else goes the general way, which maps the
// point again (to the same offsets).
namespace {

// The short path's point once its row y is known (the offset of fy toward
// zero, fy within 16 bits); false when the short path does not apply.
inline bool puntoCorto(int N, TVIVO& v, double X, int32_t y) {
    TCOLUMNA& k = v.columna;
    TESCALA& e = v.escala;
    const double fx = (X - e.X1) * e.anchoP / e.anchoX;
    // Not a number fails this test too.
    if (!(std::fabs(fx) <= LIM16)) return false;
    const auto x = static_cast<int32_t>(fx);
    CUADRO& c = *v.canal;
    trazos.ultimo = N;
    // The pen is in the column's span (what `corto` says).
    if (x == k.x && y >= k.ymin && y <= k.ymax) {
        c.YP = y;
        return true;
    }
    segmentoCorto(c, k, e, x, y);
    return true;
}

}  // namespace

void TRAZOCANAL(int N, double X, double Y) {
    TVIVO& v = vivos[N];
    if (v.columna.corto == llave) {
        const TESCALA& e = v.escala;
        const double fy = (e.Y2 - Y) * e.altoP / e.altoY;
        // Not a number fails this test too.
        if (std::fabs(fy) <= LIM16 && puntoCorto(N, v, X, static_cast<int32_t>(fy))) return;
    }
    trazoGeneral(N, X, Y);
}

void TRAZOFILA(int N, double X, double Y, int32_t FILA) {
    TVIVO& v = vivos[N];
    if (v.columna.corto == llave && puntoCorto(N, v, X, FILA)) return;
    trazoGeneral(N, X, Y);
}

void INICIOTRAZOS() {
    // The colour and the last channel are unset between steps' traces:
    // only a step's points set them, and FINTRAZOS unsets them.
    trazos.abiertos = true;
    llave = DIEZMAR && !wingraph::NullDrawing() ? cambios : NUNCA;
}

void FINTRAZOS() {
    llave = NUNCA;
    wingraph::EndTraceLines();
    trazos.abiertos = false;
    dejarUltimo();
    if (trazos.color >= 0) wingraph::SetColor(paleta::TINTA(trazos.color));
    trazos.color = -1;
}

bool HOLGURAFILA(int N, double Y, double& SUBIR, double& BAJAR, int32_t& FILA) {
    SUBIR = BAJAR = 0.0;
    if (!valido(N)) return false;
    const TESCALA& e = escalaDe(N, CANAL[N]);
    if (!e.valida) return false;
    const double fy = (e.Y2 - Y) * e.altoP / e.altoY;
    if (!(std::fabs(fy) <= LIM16)) return false;
    // Strictly between two whole offsets the row (the offset toward zero)
    // is one. The margin covers the roundings of the mapping, a few units in
    // the last place of the heights and offsets involved, many times over.
    const double pixelesPorAltura = e.altoP / e.altoY;
    const double escala = std::fabs(pixelesPorAltura);
    const double margen = 1e-6 + 1e-13 * (std::fabs(Y) + std::fabs(e.Y2)) * escala;
    // fy is within 16 bits: its floor through an integer.
    double piso = static_cast<double>(static_cast<int32_t>(fy));
    if (piso > fy) piso -= 1.0;
    const double haciaPiso = (fy - piso - margen) / escala;
    const double haciaTecho = (piso + 1.0 - fy - margen) / escala;
    if (!(haciaPiso > 0.0) || !(haciaTecho > 0.0)) return false;
    // A higher value lies toward the top, the smaller offsets, when the
    // scale runs the usual way round.
    SUBIR = pixelesPorAltura > 0.0 ? haciaPiso : haciaTecho;
    BAJAR = pixelesPorAltura > 0.0 ? haciaTecho : haciaPiso;
    FILA = static_cast<int32_t>(fy);
    return true;
}

void DESLIGUE(int N) {
    if (!valido(N)) return;
    ACTIVO = N;
    CANAL[N].INICIALIZADO = false;
    vivos[N].columna.corto = 0;
}

void BORRECANAL(int KANAL, int COLORFONDO) {
    if (!valido(KANAL)) return;
    ACTIVO = KANAL;
    const CUADRO& c = CANAL[KANAL];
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
        GRIDY = 8;
        double M = 0.0;
        autoesca::ESCALA125N(MI, MA, M, GRIDY, 1);
        DEFINAX(KANAL, 1.0, static_cast<double>(NP - 1) / GRIDX);
        DEFINAY(KANAL, MI, M);
        GRID();
        YLABEL(exponencial9(M) + "/DIV");
    }
    DESLIGUE(KANAL);
    // The polyline's segments are drawn together, as a step's traces are.
    const bool propio = !trazos.abiertos;
    if (propio) INICIOTRAZOS();
    for (int K = 1; K <= NP; ++K) TRAZOXY(KANAL, K, Y[K]);
    if (propio) FINTRAZOS();
}

}  // namespace traxp
