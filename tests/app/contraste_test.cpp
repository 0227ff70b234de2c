// Readable by default: every circuit's screen from korvel-batch --png with no
// palette chosen, measured on its pixels. The frames' trace areas are found
// by their borders in the grid's colour; every trace colour in them is
// measured against the area's background and against the grid, and every
// glyph-sized mark outside them (the letters of titles, labels, panel lines
// and captions) against the colour around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "proceso.h"
#include "xwd.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

const std::string LOTE = KORVEL_BATCH_BIN;

// The image as colour numbers of the palette; empty when a pixel is none.
std::vector<int> LEERNUMEROS(const std::string& archivo, int& ancho, int& alto) {
  xwd::TIMAGEN imagen;
  if (!xwd::LEERPNG(archivo, imagen)) return {};
  ancho = imagen.ANCHO;
  alto = imagen.ALTO;
  std::vector<int> numeros(imagen.RGB.size(), -1);
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    for (int c = 0; c < 16; ++c) {
      const wingraph::RGB rgb = paleta::COLOR(paleta::PORDEFECTO, c);
      if ((std::uint32_t(rgb.r) << 16 | std::uint32_t(rgb.g) << 8 | rgb.b) == imagen.RGB[i]) numeros[i] = c;
    }
    if (numeros[i] < 0) return {};
  }
  return numeros;
}

double LUMINANCIA(int color) {
  const wingraph::RGB c = paleta::COLOR(paleta::PORDEFECTO, color);
  const auto lineal = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineal(c.r) + 0.7152 * lineal(c.g) + 0.0722 * lineal(c.b);
}

// The WCAG contrast ratio of two colour numbers.
double CONTRASTE(int a, int b) {
  const double la = LUMINANCIA(a), lb = LUMINANCIA(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TAREA {
  int x1, y1, x2, y2;  // the border, included
};

// The trace areas: rectangles bordered in the grid's colour (the grid
// inside is dotted), in the square left of the panel. A trace can cover one
// border (a spectrum runs along the bottom, a square wave along the left),
// so an area is found from any corner where a horizontal and a vertical run
// of the border meet; the corners of one area give one rectangle.
std::vector<TAREA> AREAS(const std::vector<int>& p, int ancho, int alto, int rejilla) {
  struct TTRAMO {
    int fijo, a, b;  // row (or column), first and last pixel along it
  };
  // Runs along each row (vertical: column), pieces split by a crossing
  // trace joined when closer than a glyph's height; the grid's dots are
  // single pixels, so pieces of 8 and more are the border's.
  const auto tramos = [&](bool vertical) {
    std::vector<TTRAMO> t;
    const int lado = std::min(ancho, alto);
    for (int f = 0; f < lado; ++f) {
      std::vector<TTRAMO> aqui;
      for (int i = 0; i < lado;) {
        int j = i;
        while (j < lado && p[vertical ? static_cast<std::size_t>(j) * ancho + f
                                      : static_cast<std::size_t>(f) * ancho + j] == rejilla)
          ++j;
        if (j - i >= 8) {
          if (!aqui.empty() && i - aqui.back().b <= 24)
            aqui.back().b = j - 1;
          else
            aqui.push_back({f, i, j - 1});
        }
        i = j + 1;
      }
      for (const TTRAMO& r : aqui)
        if (r.b - r.a >= 100) t.push_back(r);
    }
    return t;
  };
  const std::vector<TTRAMO> filas = tramos(false), columnas = tramos(true);
  const auto cerca = [](int a, int b) { return std::abs(a - b) <= 4; };
  std::vector<TAREA> areas;
  for (const TTRAMO& h : filas) {
    for (const TTRAMO& v : columnas) {
      if (!cerca(v.fijo, h.a) && !cerca(v.fijo, h.b)) continue;
      TAREA r{h.a, 0, h.b, 0};
      if (cerca(v.fijo, h.a)) r.x1 = std::min(h.a, v.fijo);
      if (cerca(v.fijo, h.b)) r.x2 = std::max(h.b, v.fijo);
      if (cerca(v.a, h.fijo)) {
        r.y1 = h.fijo, r.y2 = v.b;
      } else if (cerca(v.b, h.fijo)) {
        r.y1 = v.a, r.y2 = h.fijo;
      } else {
        continue;
      }
      bool unida = false;
      for (TAREA& a : areas) {
        if (r.x1 > a.x2 || a.x1 > r.x2 || r.y1 > a.y2 || a.y1 > r.y2) continue;
        a = {std::min(a.x1, r.x1), std::min(a.y1, r.y1), std::max(a.x2, r.x2), std::max(a.y2, r.y2)};
        unida = true;
      }
      if (!unida) areas.push_back(r);
    }
  }
  // Frames side by side share their top and bottom, frames one above the
  // other their left and right: a border a trace covered near a corner
  // (a spectrum along the bottom) is taken from its neighbour's.
  for (TAREA& a : areas)
    for (const TAREA& b : areas) {
      if (std::abs(a.y1 - b.y1) <= 8) a.y1 = std::min(a.y1, b.y1);
      if (std::abs(a.y2 - b.y2) <= 8) a.y2 = std::max(a.y2, b.y2);
      if (std::abs(a.x1 - b.x1) <= 8) a.x1 = std::min(a.x1, b.x1);
      if (std::abs(a.x2 - b.x2) <= 8) a.x2 = std::max(a.x2, b.x2);
    }
  return areas;
}

struct TCIFRAS {
  double trazoFondo = 1e9, trazoRejilla = 1e9, texto = 1e9;
  std::string peorTexto;
};

// Measures one screen; every figure below the target is a failure naming
// where it is.
TCIFRAS MEDIR(const std::vector<int>& p, int ancho, int alto, const std::string& circuito) {
  paleta::FIJAR(paleta::PORDEFECTO);
  const int rejilla = traxp::COLORAUXILIAR;
  const auto en = [&](int x, int y) { return p[static_cast<std::size_t>(y) * ancho + x]; };
  TCIFRAS cifras;
  const std::vector<TAREA> areas = AREAS(p, ancho, alto, rejilla);
  EXPECT_GE(areas.size(), 2u) << circuito;
  std::vector<bool> fuera(p.size(), true);  // outside every area and its border
  int trazos = 0;
  for (const TAREA& a : areas) {
    std::array<int, 16> n{};
    for (int y = a.y1; y <= a.y2; ++y)
      for (int x = a.x1; x <= a.x2; ++x) fuera[static_cast<std::size_t>(y) * ancho + x] = false;
    for (int y = a.y1 + 1; y < a.y2; ++y)
      for (int x = a.x1 + 1; x < a.x2; ++x) ++n[en(x, y)];
    const int fondo = static_cast<int>(std::max_element(n.begin(), n.end()) - n.begin());
    for (int c = 0; c < 16; ++c) {
      if (n[c] == 0 || c == fondo || c == rejilla) continue;
      ++trazos;
      const double f = CONTRASTE(c, fondo), r = CONTRASTE(c, rejilla);
      cifras.trazoFondo = std::min(cifras.trazoFondo, f);
      cifras.trazoRejilla = std::min(cifras.trazoRejilla, r);
      EXPECT_GE(f, 4.5) << circuito << ": trace colour " << c << " on " << fondo << " in the area at " << a.x1
                        << "," << a.y1;
      EXPECT_GE(r, 3.0) << circuito << ": trace colour " << c << " against the grid " << rejilla
                        << " in the area at " << a.x1 << "," << a.y1;
    }
  }
  EXPECT_GT(trazos, 0) << circuito;

  // Same-colour marks, eight-connected, outside the areas.
  std::vector<int> marca(p.size(), -1);
  struct TMARCA {
    int color, x1, y1, x2, y2;
    std::vector<int> pixeles;
  };
  std::vector<TMARCA> marcas;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!fuera[i] || marca[i] >= 0) continue;
    TMARCA m{p[i], ancho, alto, -1, -1, {}};
    std::vector<int> pila = {static_cast<int>(i)};
    marca[i] = static_cast<int>(marcas.size());
    while (!pila.empty()) {
      const int k = pila.back();
      pila.pop_back();
      m.pixeles.push_back(k);
      const int x = k % ancho, y = k / ancho;
      m.x1 = std::min(m.x1, x), m.x2 = std::max(m.x2, x), m.y1 = std::min(m.y1, y), m.y2 = std::max(m.y2, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= ancho || v >= alto) continue;
          const int j = v * ancho + u;
          if (fuera[j] && marca[j] < 0 && p[j] == m.color) {
            marca[j] = static_cast<int>(marcas.size());
            pila.push_back(j);
          }
        }
    }
    marcas.push_back(std::move(m));
  }
  const auto pequena = [&](const TMARCA& m) { return m.x2 - m.x1 < 24 && m.y2 - m.y1 < 24; };
  int letras = 0;
  for (const TMARCA& m : marcas) {
    if (!pequena(m)) continue;
    // The colour around it: of the larger marks it touches, the one it
    // touches most. A mark that touches other small ones over a fifth of its
    // edge is a layer of a relief (the emblem's copies a pixel apart), not
    // a letter on a ground.
    std::array<int, 16> vecinos{};
    int pequenos = 0, todos = 0;
    for (const int k : m.pixeles) {
      const int x = k % ancho, y = k / ancho;
      const int d[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
      for (const auto& [dx, dy] : d) {
        const int u = x + dx, v = y + dy;
        if (u < 0 || v < 0 || u >= ancho || v >= alto) continue;
        const int j = v * ancho + u;
        if (marca[j] == marca[k]) continue;
        ++todos;
        if (marca[j] < 0 || pequena(marcas[static_cast<std::size_t>(marca[j])]))
          ++pequenos;
        else
          ++vecinos[p[static_cast<std::size_t>(j)]];
      }
    }
    if (todos == 0 || 5 * pequenos > todos) continue;
    const int fondo = static_cast<int>(std::max_element(vecinos.begin(), vecinos.end()) - vecinos.begin());
    ++letras;
    const double r = CONTRASTE(m.color, fondo);
    if (r < cifras.texto) {
      cifras.texto = r;
      char donde[96];
      std::snprintf(donde, sizeof donde, "colour %d on %d at %d,%d", m.color, fondo, m.x1, m.y1);
      cifras.peorTexto = donde;
    }
    EXPECT_GE(r, 4.5) << circuito << ": a mark of colour " << m.color << " on " << fondo << " at " << m.x1 << ","
                      << m.y1 << " (" << m.x2 - m.x1 + 1 << "x" << m.y2 - m.y1 + 1 << ")";
  }
  EXPECT_GT(letras, 100) << circuito;
  return cifras;
}

TEST(Contraste, EveryCircuitsScreenIsReadableInTheDefaultPalette) {
  const proceso::TDIRECTORIO dir("contraste");
  TCIFRAS total;
  for (const char* circuito : {"01", "02", "04", "05", "06", "07", "08", "09", "10", "11"}) {
    SCOPED_TRACE(std::string("circuit ") + circuito);
    const proceso::TRESULTADO r =
        proceso::CORRER({LOTE, circuito, "--sweeps", "2", "--png", "p.png"}, "", 300.0,
                        {"KORVEL_PALETA=", "KORVEL_SCREEN=1024x768"}, dir);
    ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
    int ancho = 0, alto = 0;
    const std::vector<int> p = LEERNUMEROS(dir.RUTA + "/p.png", ancho, alto);
    ASSERT_FALSE(p.empty()) << "a pixel outside the default palette";
    const TCIFRAS c = MEDIR(p, ancho, alto, circuito);
    std::printf("circuit %s: trace/background %.2f, trace/grid %.2f, text %.2f (%s)\n", circuito, c.trazoFondo,
                c.trazoRejilla, c.texto, c.peorTexto.c_str());
    total.trazoFondo = std::min(total.trazoFondo, c.trazoFondo);
    total.trazoRejilla = std::min(total.trazoRejilla, c.trazoRejilla);
    total.texto = std::min(total.texto, c.texto);
  }
  std::printf("lowest: trace/background %.2f, trace/grid %.2f, text %.2f\n", total.trazoFondo, total.trazoRejilla,
              total.texto);
}

}  // namespace
