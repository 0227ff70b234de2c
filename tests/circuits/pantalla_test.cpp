// The screen as a lecture hall reads it, every circuit run in-process on the
// 1024x768 headless surface: text that replaces text leaves nothing behind,
// no panel line overlaps another text, a button or the caption, and the
// projector palette keeps every text and trace readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "corrida.h"
#include "engine/variable.h"
#include "panel/DIBUS.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

namespace wg = wingraph;

cytipos::EXTPROC RUNDE(int numero) {
  const circuitos::TENTRADACIRCUITO* c = circuitos::BUSCAR(numero);
  return c != nullptr ? c->RUN : nullptr;
}

int DIFERENCIAS(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// ---- residue -------------------------------------------------------------------

// The panel's parameters as they stand, so a case can put them back.
std::vector<double> PARAMETROS() {
  std::vector<double> v;
  for (const auto& p : ucntrl::CONTROLES.LISTA) {
    if (auto* r = dynamic_cast<ucntrl::TCTRLNREALINC*>(p.get())) v.push_back(*r->PVAR);
    if (auto* e = dynamic_cast<ucntrl::TCTRLNENTERO*>(p.get())) v.push_back(*e->PVAR);
  }
  return v;
}

void RESTAURAR(const std::vector<double>& v) {
  std::size_t i = 0;
  for (const auto& p : ucntrl::CONTROLES.LISTA) {
    if (auto* r = dynamic_cast<ucntrl::TCTRLNREALINC*>(p.get())) *r->PVAR = v.at(i++);
    if (auto* e = dynamic_cast<ucntrl::TCTRLNENTERO*>(p.get())) *e->PVAR = static_cast<int32_t>(v.at(i++));
  }
}

// The keys of the case running now, typed at the first step of its second
// sweep (the panel takes one per step), and the parameters before them.
std::string teclasPendientes;
int barridosVistos = 0;
double tAnterior = 0.0;
std::vector<double> antesDeTeclear;

void PASOTECLEO() {
  if (antesDeTeclear.empty()) antesDeTeclear = PARAMETROS();
  if (variable::T < tAnterior) ++barridosVistos;  // the sweep end moved the time back
  tAnterior = variable::T;
  if (!teclasPendientes.empty() && barridosVistos >= 1) {
    headless::InjectText(teclasPendientes);
    teclasPendientes.clear();
  }
}

// The scale label beside each spectrum holds the present scale only: the
// strip left of the trace area equals the same strip cleaned and the
// label written there afresh.
void ROTULOSDEESCALA(int circuito) {
  for (const esqueleto::TCANALESPECTRO& k : esqueleto::ENMARCHA->CANALESESPECTRO) {
    const traxp::CUADRO& c = traxp::CANAL[k.CANAL];
    std::string rotulo;
    for (const wg::TextOnScreen& t : wg::TextsOnScreen())
      if (t.x2 < c.XP1 && t.x1 >= c.XFP1 && t.y1 >= c.YP1 && t.y2 <= c.YP2) rotulo = t.text;
    ASSERT_FALSE(rotulo.empty()) << "circuit " << circuito << " channel " << k.CANAL;
    // The cell's first column is the last of the frame on its left.
    auto tira = [&c] {
      std::vector<int> s;
      for (int y = c.YP1; y <= c.YP2; ++y)
        for (int x = c.XFP1 + 1; x < c.XP1; ++x) s.push_back(headless::Pixel(x, y));
      return s;
    };
    const std::vector<int> visto = tira();
    wg::SetFillStyle(wg::SolidFill, traxp::MARRON);
    wg::Bar(c.XFP1 + 1, c.YP1, c.XP1 - 1, c.YP2);
    traxp::ACTIVECANAL(k.CANAL);
    traxp::YLABEL(rotulo);
    EXPECT_EQ(DIFERENCIAS(visto, tira()), 0) << "circuit " << circuito << " channel " << k.CANAL << ": " << rotulo;
  }
}

// Each case: keys typed at the start of the second sweep; at the end, each
// spectrum's scale label is the only text beside its frame, as if written
// there afresh (the screen against a fresh run of the same state is the
// process test LoteComando.ScreenAfterKeysIsTheScreenOfAFreshRun).
TEST(Pantalla, ScaleLabelsHoldThePresentScaleOnly) {
  struct TCASO {
    const char* que;
    int circuito;
    std::string teclas;
  };
  const TCASO casos[] = {
      {"04: P eleven times, the spectra change scale", 4, "PPPPPPPPPPP"},
      {"07: u1 down to 0.15", 7, "uuuuuuuuu"},
      {"09: R3 from 20.0 down to 2.0", 9, "rrrrrrrrrrrrrrrrrr"},
      {"10: first sweeps (no key): the spectra's scales settle", 10, ""},
      {"11: C up, the filter's transient", 11, "CCCCCCCCCCCCCCCCCCCC"},
  };
  constexpr int kBarridos = 5;
  for (const TCASO& caso : casos) {
    SCOPED_TRACE(caso.que);
    const cytipos::EXTPROC run = RUNDE(caso.circuito);
    ASSERT_NE(run, nullptr);
    teclasPendientes = caso.teclas;
    barridosVistos = 0;
    tAnterior = 0.0;
    antesDeTeclear.clear();
    const corrida::TRESULTADO r = corrida::CORRER(run, kBarridos, PASOTECLEO);
    ASSERT_EQ(r.BARRIDOS, kBarridos);
    EXPECT_TRUE(teclasPendientes.empty());
    if (!caso.teclas.empty()) {
      EXPECT_NE(PARAMETROS(), antesDeTeclear);
    }
    ROTULOSDEESCALA(caso.circuito);
    RESTAURAR(antesDeTeclear);
  }
}

// V in a running circuit switches from the default (projector) palette to
// the program's own: the panel's lines on light grey boxes at once, with the
// caption's second line saying so, the titles in blue, and after a sweep the
// grid in the program's dark blue and no trace in it. V again goes back: the
// panel's lines on black boxes, the titles in white, nothing left in the
// program's own dark blue in the trace areas.
TEST(Pantalla, KeyVSwitchesThePaletteInARunningCircuit) {
  const cytipos::EXTPROC run = RUNDE(4);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(paleta::ACTUAL(), paleta::PORDEFECTO);
  ASSERT_EQ(paleta::PORDEFECTO, paleta::PROYECTOR);
  struct TPASO {
    paleta::TPALETA despues;
    const char* cartel;
    int caja;    // the background of the panel's lines
    int titulo;  // the colour of a frame's title
  };
  const TPASO pasos[] = {{paleta::PROPIA, "V: paleta propia", traxp::GRISCLARO, traxp::AZUL},
                         {paleta::PROYECTOR, "V: paleta proyector", traxp::NEGRO, traxp::BLANCO}};
  for (const TPASO& paso : pasos) {
    SCOPED_TRACE(paso.cartel);
    teclasPendientes = "V";
    barridosVistos = 0;
    tAnterior = 0.0;
    antesDeTeclear.clear();
    ASSERT_EQ(corrida::CORRER(run, 4, PASOTECLEO).BARRIDOS, 4);
    EXPECT_EQ(paleta::ACTUAL(), paso.despues);
    bool cartel = false;
    for (const wg::TextOnScreen& t : wg::TextsOnScreen()) {
      cartel |= t.text == paso.cartel;
      if (t.x1 > wg::GetMaxY() && t.colour == ucntrl::COLORTEXTO) {
        EXPECT_EQ(t.background, paso.caja) << t.text;
      }
      if (t.text == "Idc") {
        EXPECT_EQ(t.colour, paso.titulo);
      }
    }
    EXPECT_TRUE(cartel);
    int azulesClaros = 0;
    for (int k = 0; k < 4; ++k) {
      const traxp::CUADRO& c = traxp::CANAL[k];
      const std::vector<int> n = corrida::COLORES(c.XP1 + 1, c.YP1 + 1, c.XP2 - 1, c.YP2 - 1);
      azulesClaros += n[traxp::AZULCLARO];
      // The program's own grid is dark blue; the projector's is not.
      EXPECT_EQ(n[traxp::AZUL] > 0, paso.despues == paleta::PROPIA) << "channel " << k;
    }
    // Circuit 04's blue traces, light blue in both (the grid's colour is
    // never a trace's).
    EXPECT_GT(azulesClaros, 100);
  }
  paleta::FIJAR(paleta::PORDEFECTO);
}

// ---- layout -------------------------------------------------------------------

struct TCAJA {
  int x1, y1, x2, y2;
  std::string que;
};

bool SECRUZAN(const TCAJA& a, const TCAJA& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Every panel line of every circuit at 1024x768, in every language: on the
// screen whole, apart from every other text, from the buttons and from the
// caption.
TEST(Pantalla, PanelLinesLieApartInsideTheScreenAt1024x768) {
  for (const std::string& idioma : textos::IDIOMAS())
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN == nullptr) continue;
    ASSERT_TRUE(textos::FIJARIDIOMA(idioma));
    SCOPED_TRACE("circuit " + std::to_string(c.NUMERO) + " in " + idioma);
    ASSERT_EQ(corrida::CORRER(c.RUN, 1).BARRIDOS, 1);
    ASSERT_EQ(wg::GetMaxX(), 1023);
    ASSERT_EQ(wg::GetMaxY(), 767);

    std::vector<TCAJA> botones;
    int lineas = 0;
    for (const auto& p : ucntrl::CONTROLES.LISTA) {
      if (auto* b = dynamic_cast<ucntrl::TCTRLBOTON*>(p.get()))
        botones.push_back({b->XX1 - 4, b->YY1, b->XX2, b->YY2, "button"});
      else
        ++lineas;
    }
    lineas += static_cast<int>(ucntrl::DISPLAYS.LISTA.size());

    // A button's own label and emblem belong to it.
    const auto deBoton = [&botones](const wg::TextOnScreen& t) {
      for (const TCAJA& b : botones)
        if (t.x1 >= b.x1 - 4 && t.x1 <= b.x2 && t.y1 >= b.y1 - 8 && t.y1 <= b.y2) return true;
      return false;
    };
    std::vector<TCAJA> textos, panel;
    wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2);
    for (const wg::TextOnScreen& t : wg::TextsOnScreen()) {
      if (deBoton(t)) continue;
      const TCAJA caja{t.x1, t.y1, t.x2, t.y2, t.text};
      textos.push_back(caja);
      if (t.x1 <= wg::GetMaxY()) continue;  // the oscillograph's titles and labels
      panel.push_back(caja);
      // Whole: a box cut by the screen's edge is narrower or lower than the text.
      EXPECT_EQ(t.x2 - t.x1 + 1, wg::TextWidth(t.text)) << t.text;
      EXPECT_EQ(t.y2 - t.y1 + 1, wg::TextHeight(t.text)) << t.text;
      EXPECT_LT(t.y2, wg::GetMaxY() - 10) << t.text << " reaches the column's bottom edge";
    }
    // Every line the panel has, and the two caption lines.
    EXPECT_EQ(static_cast<int>(panel.size()), lineas + 2);
    for (const TCAJA& a : panel) {
      for (const TCAJA& b : textos)
        if (a.x1 != b.x1 || a.y1 != b.y1) {
          EXPECT_FALSE(SECRUZAN(a, b)) << a.que << " / " << b.que;
        }
      for (const TCAJA& b : botones) EXPECT_FALSE(SECRUZAN(a, b)) << a.que << " / a button";
    }
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
}

// The credits window's lines are apart, in every language.
TEST(Pantalla, CreditLinesLieApart) {
  for (const std::string& idioma : textos::IDIOMAS()) {
  SCOPED_TRACE(idioma);
  ASSERT_TRUE(textos::FIJARIDIOMA(idioma));
  corrida::PREPARAR();
  traxp::INICIEGR();
  wg::ClearDevice();
  DIBUS::DIBUJAR_VENTANA_CREDITOS();
  const std::vector<wg::TextOnScreen> t = wg::TextsOnScreen();
  ASSERT_GE(t.size(), 9u);
  for (std::size_t i = 0; i < t.size(); ++i)
    for (std::size_t j = i + 1; j < t.size(); ++j)
      EXPECT_FALSE(SECRUZAN({t[i].x1, t[i].y1, t[i].x2, t[i].y2, ""}, {t[j].x1, t[j].y1, t[j].x2, t[j].y2, ""}))
          << t[i].text << " / " << t[j].text;
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
}

// ---- the projector palette ------------------------------------------------------

double LINEAL(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// WCAG 2 relative luminance and contrast ratio.
double LUMINANCIA(wg::RGB c) {
  return 0.2126 * LINEAL(c.r) + 0.7152 * LINEAL(c.g) + 0.0722 * LINEAL(c.b);
}
double CONTRASTE(wg::RGB a, wg::RGB b) {
  const double la = LUMINANCIA(a), lb = LUMINANCIA(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour as a viewer with a complete protanopia, deuteranopia or
// tritanopia sees it (Machado, Oliveira and Fernandes 2009, severity 1, on
// linear RGB), in CIELAB (D65).
using TLAB = std::array<double, 3>;
using TMATRIZ = std::array<std::array<double, 3>, 3>;
const TMATRIZ NORMAL{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const TMATRIZ PROTANOPIA{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const TMATRIZ DEUTERANOPIA{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const TMATRIZ TRITANOPIA{{{1.255528, -0.076749, -0.178779},
                          {-0.078411, 0.930809, 0.147602},
                          {0.004733, 0.691367, 0.303900}}};

TLAB VISTO(wg::RGB c, const TMATRIZ& m) {
  const double v[3] = {LINEAL(c.r), LINEAL(c.g), LINEAL(c.b)};
  double s[3];
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 0.0, 1.0);
  const double X = 0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2];
  const double Y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double Z = 0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2];
  const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DISTANCIA(const TLAB& a, const TLAB& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every circuit in the projector palette, measured on the screen it draws:
// each text against what its letters lie on and each trace colour in a trace
// area against the area's background at least 4.5:1; the grid at most a
// third of the dimmest trace's luminance; any two trace colours (and a trace
// and the grid) at least 20 CIELAB units apart as seen with normal vision
// and with each of the three dichromacies. The table goes to the test's
// output, with the program's own palette beside it.
TEST(Pantalla, ProjectorPaletteKeepsTextsAndTracesReadable) {
  constexpr double kMinimo = 4.5;
  constexpr double kSeparacion = 20.0;
  std::map<std::string, std::pair<double, double>> tabla;  // pair: own, projector
  for (int p = 0; p < paleta::NPALETAS; ++p) {
    const paleta::TPALETA pal = static_cast<paleta::TPALETA>(p);
    paleta::FIJAR(pal);
    std::map<std::pair<int, int>, std::string> pares;  // (foreground, background) -> what
    std::map<int, bool> trazos;
    for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
      if (c.RUN == nullptr) continue;
      ASSERT_EQ(corrida::CORRER(c.RUN, 2).BARRIDOS, 2);
      const std::vector<wg::TextOnScreen> textos = wg::TextsOnScreen();
      for (std::size_t i = 0; i < textos.size(); ++i) {
        const wg::TextOnScreen& t = textos[i];
        // A copy under a later one a pixel or two off is the emblem's relief.
        bool relieve = false;
        for (std::size_t j = i + 1; j < textos.size(); ++j)
          relieve |= textos[j].text == t.text && std::abs(textos[j].x1 - t.x1) <= 2 && std::abs(textos[j].y1 - t.y1) <= 2;
        if (!relieve && t.colour >= 0) pares[{t.colour, t.background}] = "text \"" + t.text + "\"";
      }
      for (int k = 0; k < 4; ++k) {
        const traxp::CUADRO& q = traxp::CANAL[k];
        const std::vector<int> n = corrida::COLORES(q.XP1 + 1, q.YP1 + 1, q.XP2 - 1, q.YP2 - 1);
        for (int colour = 0; colour < 16; ++colour) {
          if (n[colour] == 0 || colour == traxp::NEGRO || colour == traxp::COLORAUXILIAR) continue;
          pares[{colour, traxp::NEGRO}] = "trace";
          trazos[colour] = true;
        }
      }
    }
    for (const auto& [par, que] : pares) {
      const double r = CONTRASTE(wg::PaletteColour(par.first), wg::PaletteColour(par.second));
      char clave[160];
      std::snprintf(clave, sizeof clave, "%2d on %2d  %s", par.first, par.second, que.c_str());
      (p == 0 ? tabla[clave].first : tabla[clave].second) = r;
      if (pal == paleta::PROYECTOR) {
        EXPECT_GE(r, kMinimo) << clave;
      }
    }
    if (pal != paleta::PROYECTOR) continue;
    const double rejilla = LUMINANCIA(wg::PaletteColour(traxp::COLORAUXILIAR));
    std::vector<int> colores;
    for (const auto& [colour, usado] : trazos) {
      colores.push_back(colour);
      EXPECT_LE(rejilla, LUMINANCIA(wg::PaletteColour(colour)) / 3.0) << "grid against trace " << colour;
    }
    ASSERT_GE(colores.size(), 3u);
    colores.push_back(traxp::COLORAUXILIAR);
    const std::pair<const char*, const TMATRIZ*> visiones[] = {
        {"normal", &NORMAL}, {"protanopia", &PROTANOPIA}, {"deuteranopia", &DEUTERANOPIA}, {"tritanopia", &TRITANOPIA}};
    for (const auto& [nombre, m] : visiones) {
      double menor = 1e9;
      for (std::size_t i = 0; i < colores.size(); ++i)
        for (std::size_t j = i + 1; j < colores.size(); ++j) {
          const double d = DISTANCIA(VISTO(wg::PaletteColour(colores[i]), *m), VISTO(wg::PaletteColour(colores[j]), *m));
          menor = std::min(menor, d);
          EXPECT_GE(d, kSeparacion) << nombre << ": colours " << colores[i] << " and " << colores[j];
        }
      std::printf("projector traces and grid, %s: nearest two %.1f CIELAB units apart\n", nombre, menor);
    }
  }
  paleta::FIJAR(paleta::PORDEFECTO);
  std::printf("contrast (WCAG), pair              own     projector\n");
  const auto cifra = [](double r) {
    char b[16];
    std::snprintf(b, sizeof b, r > 0 ? "%6.2f" : "     -", r);
    return std::string(b);
  };
  for (const auto& [clave, r] : tabla)
    std::printf("%-48s %s  %s\n", clave.c_str(), cifra(r.first).c_str(), cifra(r.second).c_str());
}

}  // namespace
