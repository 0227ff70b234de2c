#include "scope/trazos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace trazos {

namespace {

using traxp::CANAL;
using traxp::CUADRO;

constexpr std::uint64_t NUNCA = ~std::uint64_t{0};
// Offsets a column keeps: within 16 bits, so that no line the platform is
// given walks millions of pixels.
constexpr int32_t LIM16 = 32767;

// One channel's live trace: its mapping from values to trace-area offsets,
// taken from the channel when its frame, scale or colour last changed, and
// the column it is gathering.
struct TVIVO {
  std::uint64_t ESCALA = NUNCA;  // traxp's count of changes the mapping was taken at
  bool VALIDA = false;           // both spans usable
  double X1 = 0.0, Y2 = 0.0, ANCHOP = 0.0, ANCHOX = 0.0, ALTOP = 0.0, ALTOY = 0.0;
  wingraph::TraceArea AREA{};
  // The column: open while ABIERTA is traxp's count (the pen down in column
  // X, every offset within 16 bits). BAJO..ALTO are the rows reached there
  // since the column was last drawn, the pen's row then included. The pen's
  // own pixel is always on the screen already, so a run of one row has
  // nothing new.
  std::uint64_t ABIERTA = NUNCA;
  int32_t X = 0, BAJO = 0, ALTO = 0;
};

std::array<TVIVO, traxp::NCANALESMAX + 1> VIVOS;
// Channels that may have an open column (bit N for channel N): the ones a
// column was opened for since they were last found closed.
static_assert(traxp::NCANALESMAX < 64);
std::uint64_t ABIERTAS = 0;

std::uint64_t CUENTA() { return traxp::detail::cambios; }

bool DENTRO16(int32_t v) { return v >= -LIM16 && v <= LIM16; }

// Pixel offsets are kept in 32 bits; a value far off the scale saturates
// well beyond any screen instead of overflowing the conversion.
int32_t APIXEL(double v) {
  constexpr double limite = 1e9;
  if (v > limite) return static_cast<int32_t>(limite);
  if (v < -limite) return static_cast<int32_t>(-limite);
  return static_cast<int32_t>(v);  // toward zero
}

void ESCALAR(TVIVO& v, const CUADRO& c) {
  v.ESCALA = CUENTA();
  v.VALIDA = traxp::SPANVALIDO(c.X1, c.X2) && traxp::SPANVALIDO(c.Y1, c.Y2);
  v.X1 = c.X1;
  v.Y2 = c.Y2;
  v.ANCHOP = c.XP2 - c.XP1;
  v.ANCHOX = c.X2 - c.X1;
  v.ALTOP = c.YP2 - c.YP1;
  v.ALTOY = c.Y2 - c.Y1;
  v.AREA = wingraph::TraceArea{c.XP1, c.YP1, c.XP2, c.YP2};
}

int TINTADE(const CUADRO& c) { return paleta::TINTA(c.COLOR); }

// What the column gathered since it was last drawn, with no line onward.
void DIBUJARCOLUMNA(TVIVO& v, const CUADRO& c) {
  if (v.BAJO == v.ALTO) return;
  wingraph::TraceColumn(v.AREA, TINTADE(c), v.X, v.BAJO, v.ALTO, c.YP, v.X, c.YP);
  v.BAJO = v.ALTO = c.YP;
}

// The line between two points given in trace-area offsets. Offsets beyond
// 16 bits are first cut to a box just around the area; the visible part
// keeps its slope.
void SEGMENTO(TVIVO& v, const CUADRO& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (DENTRO16(x1) && DENTRO16(y1) && DENTRO16(x2) && DENTRO16(y2)) {
    wingraph::TraceColumn(v.AREA, TINTADE(c), x1, y1, y1, y1, x2, y2);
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
  const auto punto = [](double a, double t, double d) { return static_cast<int>(std::lround(a + t * d)); };
  const int ax = punto(x1, t0, dx), ay = punto(y1, t0, dy);
  wingraph::TraceColumn(v.AREA, TINTADE(c), ax, ay, ay, ay, punto(x1, t1, dx), punto(y1, t1, dy));
}

// The pen moves on to a new column: the finished one and the line over to
// the new point, in one call. Out of line, so a point that stays in its
// column saves no registers: 4.2 % (01), 5.3 % (05), 6.4 % (08), 6.0 % (09)
// fewer instructions per simulated ms with drawing.
[[gnu::noinline]] void SIGUIENTECOLUMNA(TVIVO& v, CUADRO& c, int32_t x, int32_t y) {
  if (wingraph::NullDrawing()) {
    // As GENERAL: no pen to move.
    c.INICIALIZADO = false;
    v.ABIERTA = NUNCA;
    return;
  }
  wingraph::TraceColumn(v.AREA, TINTADE(c), v.X, v.BAJO, v.ALTO, c.YP, x, y);
  v.X = x;
  v.BAJO = v.ALTO = y;
  c.XP = x;
  c.YP = y;
}

void CERRAR(int N) {
  TVIVO& v = VIVOS[N];
  if (v.ABIERTA == CUENTA()) DIBUJARCOLUMNA(v, CANAL[N]);
  v.ABIERTA = NUNCA;
}

// Every point the common way does not take: the first of a trace or of a
// changed channel, one far off the scale or with no position, every point
// when columns are not gathered, and no drawing at all. Out of line for the
// same reason: inlined, 6.6 % (01) more instructions per simulated ms.
[[gnu::noinline]] void GENERAL(int N, double X, double Y) {
  CUADRO& c = CANAL[N];
  TVIVO& v = VIVOS[N];
  if (wingraph::NullDrawing()) {
    // Timing the simulation alone: no pen to move. Drawing again starts a
    // new trace instead of a line over what was not drawn.
    traxp::ACTIVO = N;
    c.INICIALIZADO = false;
    v.ABIERTA = NUNCA;
    return;
  }
  if (v.ESCALA != CUENTA()) ESCALAR(v, c);
  if (!v.VALIDA) return;
  traxp::ACTIVO = N;
  const double fx = (X - v.X1) * v.ANCHOP / v.ANCHOX;
  const double fy = (v.Y2 - Y) * v.ALTOP / v.ALTOY;
  if (std::isnan(fx) || std::isnan(fy)) {
    // A point with no position breaks the trace instead of drawing a line
    // to an arbitrary place.
    CERRAR(N);
    c.INICIALIZADO = false;
    return;
  }
  const int32_t x = APIXEL(fx), y = APIXEL(fy);
  const bool abrir = traxp::DIEZMAR && DENTRO16(x) && DENTRO16(y);
  if (!c.INICIALIZADO) {
    // The first point: a line of no length, one pixel.
    c.INICIALIZADO = true;
    v.ABIERTA = NUNCA;
    SEGMENTO(v, c, x, y, x, y);
  } else {
    CERRAR(N);
    SEGMENTO(v, c, c.XP, c.YP, x, y);
  }
  c.XP = x;
  c.YP = y;
  if (!abrir) return;
  v.ABIERTA = CUENTA();
  v.X = x;
  v.BAJO = v.ALTO = y;
  ABIERTAS |= std::uint64_t{1} << N;
}

}  // namespace

void PUNTO(int N, double X, double Y) {
  TVIVO& v = VIVOS[N];
  if (v.ABIERTA == CUENTA()) {
    const double fx = (X - v.X1) * v.ANCHOP / v.ANCHOX;
    const double fy = (v.Y2 - Y) * v.ALTOP / v.ALTOY;
    // Not a number fails these tests too.
    if (std::fabs(fx) <= LIM16 && std::fabs(fy) <= LIM16) {
      const auto x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
      traxp::ACTIVO = N;
      CUADRO& c = CANAL[N];
      if (x != v.X) return SIGUIENTECOLUMNA(v, c, x, y);
      c.YP = y;
      v.BAJO = std::min(v.BAJO, y);
      v.ALTO = std::max(v.ALTO, y);
      return;
    }
  }
  GENERAL(N, X, Y);
}

void ENTREGAR() {
  for (std::uint64_t resto = ABIERTAS; resto != 0; resto &= resto - 1) {
    const int n = __builtin_ctzll(resto);
    TVIVO& v = VIVOS[n];
    if (v.ABIERTA == CUENTA())
      DIBUJARCOLUMNA(v, CANAL[n]);
    else
      ABIERTAS &= ~(std::uint64_t{1} << n);
  }
}

void LEVANTAR(int N) {
  CERRAR(N);
  CANAL[N].INICIALIZADO = false;
}

void OLVIDAR() {
  for (TVIVO& v : VIVOS) v.ABIERTA = NUNCA;
  ABIERTAS = 0;
}

}  // namespace trazos
