/*
 * Draws a --vary chart with the oscillograph. Up to NCANALESMAX + 1 displays are laid out as a
 * near-square grid of channels. The finite range of X is found once and that of each display per
 * channel, and ESCALA125N rounds both ranges to 1-2-5 divisions. Each channel is then framed and
 * labelled, traced with breaks at non-finite points, and marked with a cross on every point.
 */
#include "grafico.h"

#include <algorithm>
#include <cmath>

#include "numeric/autoesca.h"
#include "panel/ajuste.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace grafico {

namespace {

using ajuste::NUMERO;

// The oscillograph's scale label: nine characters, " 2.0E-002".
std::string EXPONENCIAL(double v) { return ucntrl::FORMATOREAL(v, 8, -1); }

}  // namespace

void DIBUJARGRAFICO(const TGRAFICO& g) {
  const int n = static_cast<int>(std::min<std::size_t>(g.Y.size(), traxp::NCANALESMAX + 1));
  if (n == 0) return;
  traxp::INICIEGR();
  wingraph::SetViewPort(0, 0, wingraph::GetMaxX(), wingraph::GetMaxY(), true);
  // The screen's ground as the panel paints it around the frames.
  wingraph::SetBkColor(traxp::MARRON);
  wingraph::ClearViewPort();
  wingraph::SetBkColor(traxp::COLORDEFFONDO);
  // Rows are ceil(sqrt(n)) and columns ceil(n / rows): for n = 5, 3 rows and (5 + 2) / 3 = 2
  // columns.
  const int filas = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int columnas = (n + filas - 1) / filas;

  double xmin = NAN, xmax = NAN;
  for (double x : g.X) {
    if (!std::isfinite(x)) continue;
    // A comparison with NaN is false, so the first finite value sets both bounds.
    if (!(x >= xmin)) xmin = x;
    if (!(x <= xmax)) xmax = x;
  }
  // With no finite X the range collapses to zero.
  if (std::isnan(xmin)) xmin = xmax = 0.0;

  for (int k = 0; k < n; ++k) {
    const std::vector<double>& y = g.Y[k];
    double ymin = NAN, ymax = NAN;
    for (double v : y) {
      if (!std::isfinite(v)) continue;
      if (!(v >= ymin)) ymin = v;
      if (!(v <= ymax)) ymax = v;
    }
    if (std::isnan(ymin)) ymin = ymax = 0.0;
    const double resolucion = k < static_cast<int>(g.RESOLUCION.size()) ? g.RESOLUCION[k] : 0.0;
    // Example: resolution 0.01 and values 1.00 to 1.02 span less than 0.08, so the frame becomes
    // 0.97 to 1.05 around 1.01.
    if (ymax - ymin < 8.0 * resolucion) {
      const double centro = 0.5 * (ymin + ymax);
      ymin = centro - 4.0 * resolucion;
      ymax = centro + 4.0 * resolucion;
    }
    double x1 = xmin, x2 = xmax, dx = 0.0;
    int32_t nx = 10;
    autoesca::ESCALA125N(x1, x2, dx, nx, 1);
    double y1 = ymin, y2 = ymax, dy = 0.0;
    int32_t ny = 8;
    autoesca::ESCALA125N(y1, y2, dy, ny, 1);

    // Channel k in column k / filas, row k % filas, numbered as SUBPLOT numbers them.
    traxp::GRIDX = nx;
    traxp::GRIDY = ny;
    traxp::ACTIVECANAL(k);
    traxp::DEFINACANAL(columnas, k / filas + 1, filas, k % filas + 1, x1, dx, y1, dy, COLORCURVA);
    traxp::BORRECANAL(k, traxp::NEGRO);
    traxp::DESLIGUE(k);
    traxp::GRID();
    traxp::BORDE();
    traxp::TITULO(k < static_cast<int>(g.NOMBRES.size()) ? g.NOMBRES[k] : "");
    traxp::XLABEL(g.NOMBREX + ":" + EXPONENCIAL(dx) + "/DIV " + textos::TR("desde") + " " + NUMERO(x1));
    traxp::YLABEL(EXPONENCIAL(dy) + "/DIV " + textos::TR("desde") + " " + NUMERO(y1));

    const std::size_t m = std::min(g.X.size(), y.size());
    for (std::size_t i = 0; i < m; ++i) {
      if (std::isfinite(g.X[i]) && std::isfinite(y[i])) {
        traxp::TRAZOXY(k, g.X[i], y[i]);
      } else {
        // A non-finite point lifts the pen, so the curve breaks instead of joining across it.
        traxp::DESLIGUE(k);
      }
    }
    // A cross of 7 pixels on every point.
    const traxp::CUADRO& c = traxp::CANAL[k];
    // Three pixels in data units, for arms of ±3 pixels around the centre; max(1, ...) avoids
    // dividing by zero on a frame without width.
    const double px = 3.0 * (c.X2 - c.X1) / std::max(1, c.XP2 - c.XP1);
    const double py = 3.0 * (c.Y2 - c.Y1) / std::max(1, c.YP2 - c.YP1);
    for (std::size_t i = 0; i < m; ++i) {
      if (!std::isfinite(g.X[i]) || !std::isfinite(y[i])) continue;
      // Lifting the pen keeps each arm from being joined to the previous stroke.
      traxp::DESLIGUE(k);
      traxp::TRAZOXY(k, g.X[i] - px, y[i]);
      traxp::TRAZOXY(k, g.X[i] + px, y[i]);
      traxp::DESLIGUE(k);
      traxp::TRAZOXY(k, g.X[i], y[i] - py);
      traxp::TRAZOXY(k, g.X[i], y[i] + py);
    }
    traxp::DESLIGUE(k);
  }
  // The grid counts set per channel are put back to 10.
  traxp::GRIDX = 10;
  traxp::GRIDY = 10;
}

}  // namespace grafico
