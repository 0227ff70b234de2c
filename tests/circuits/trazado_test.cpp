// Where the panel puts things, measured on what every circuit draws: each
// panel line and caption inside the blue column, and the buttons' labels on
// their faces' grey, readable, at several screen sizes, in every language
// and palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../entorno.h"
#include "circuits/circuitos.h"
#include "corrida.h"
#include "panel/DIBUS.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

namespace wg = wingraph;

double LINEAL(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// WCAG 2 contrast ratio of two palette colours.
double CONTRASTE(int a, int b) {
  const auto l = [](wg::RGB c) { return 0.2126 * LINEAL(c.r) + 0.7152 * LINEAL(c.g) + 0.0722 * LINEAL(c.b); };
  const double la = l(wg::PaletteColour(a)), lb = l(wg::PaletteColour(b));
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TRECT {
  int x1, y1, x2, y2;
  bool CONTIENE(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// The blue column's inside as drawn: along the row under its top bevel and
// the pixel column left of its right bevel, which nothing else covers.
TRECT COLUMNA() {
  const int W = wg::GetMaxX(), H = wg::GetMaxY();
  TRECT r{W - 12, 12, W - 12, 12};
  EXPECT_EQ(headless::Pixel(r.x1, r.y1), traxp::AZUL);
  while (r.x1 > 0 && headless::Pixel(r.x1 - 1, 12) == traxp::AZUL) --r.x1;
  while (r.y1 > 0 && headless::Pixel(W - 12, r.y1 - 1) == traxp::AZUL) --r.y1;
  while (r.y2 < H && headless::Pixel(W - 12, r.y2 + 1) == traxp::AZUL) ++r.y2;
  return r;
}

// A button's face with its label and without it, the pixels that differ are
// the label's; each must lie on the face's grey with a pixel of grey all
// round it, and the face's grey against the label's colour gives the
// contrast. Returns the lowest contrast (0 when a pixel is off the face).
double ROTULOENCARA(ucntrl::TCTRLBOTON& b, bool apretado, std::string& fuera) {
  const TRECT zona{b.XX1 - 12, b.YY1 - 12, b.XX2 + 12, b.YY2 + 24};
  const auto pixeles = [&zona] {
    std::vector<int> v;
    for (int y = zona.y1; y <= zona.y2; ++y)
      for (int x = zona.x1; x <= zona.x2; ++x) v.push_back(headless::Pixel(x, y));
    return v;
  };
  const int ancho = zona.x2 - zona.x1 + 1;
  b.APRETADO = apretado;
  const std::string rotulo = b.TEXTO1;
  b.TEXTO1.clear();
  b.PAINT();
  const std::vector<int> cara = pixeles();
  b.TEXTO1 = rotulo;
  b.PAINT();
  const std::vector<int> con = pixeles();
  b.APRETADO = false;
  b.PAINT();
  const int gris = cara[static_cast<std::size_t>((b.YY1 + b.YY2) / 2 - zona.y1) * ancho + (b.XX1 + b.XX2) / 2 - zona.x1];
  double menor = 1e9;
  int tinta = 0;
  for (std::size_t i = 0; i < con.size(); ++i) {
    if (con[i] == cara[i]) continue;
    ++tinta;
    const int x = static_cast<int>(i) % ancho, y = static_cast<int>(i) / ancho;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (cara[static_cast<std::size_t>(y + dy) * ancho + x + dx] != gris) {
          fuera = "pixel (" + std::to_string(zona.x1 + x) + ", " + std::to_string(zona.y1 + y) + ")";
          return 0.0;
        }
    menor = std::min(menor, CONTRASTE(con[i], gris));
  }
  if (tinta < 20) {
    fuera = "only " + std::to_string(tinta) + " label pixels";
    return 0.0;
  }
  return menor;
}

TEST(Trazado, PanelLinesCaptionsAndButtonLabelsLieInsideTheirPlaces) {
  corrida::PREPARAR();
  // The lowest label-to-face contrast per palette, for the test's output.
  std::map<std::string, double> contrastes;
  const pruebas::TENTORNO tamano("KORVEL_SCREEN", "1024x768");
  const paleta::TPALETA antes = paleta::ACTUAL();
  for (const char* pantalla : {"1024x768", "1280x1024", "1920x1080"}) {
    traxp::TERMINEGR();
    tamano.FIJAR(pantalla);
    for (const std::string& idioma : textos::IDIOMAS()) {
      ASSERT_TRUE(textos::FIJARIDIOMA(idioma));
      for (int p = 0; p < paleta::NPALETAS; ++p) {
        const auto pal = static_cast<paleta::TPALETA>(p);
        paleta::FIJAR(pal);
        for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
          if (c.RUN == nullptr) continue;
          SCOPED_TRACE(std::string(pantalla) + ", circuit " + std::to_string(c.NUMERO) + ", " + idioma + ", " +
                       paleta::NOMBRE(pal));
          ASSERT_EQ(corrida::CORRER(c.RUN, 1).BARRIDOS, 1);
          const TRECT columna = COLUMNA();
          // The column takes the room right of the oscillograph's square.
          EXPECT_LE(columna.x1, wg::GetMaxY() + 12);

          std::vector<ucntrl::TCTRLBOTON*> botones;
          for (const auto& q : ucntrl::CONTROLES.LISTA)
            if (auto* b = dynamic_cast<ucntrl::TCTRLBOTON*>(q.get())) botones.push_back(b);
          ASSERT_EQ(botones.size(), 3u);
          const auto deBoton = [&botones](const wg::TextOnScreen& t) {
            for (const ucntrl::TCTRLBOTON* b : botones)
              if (TRECT{b->XX1 - 4, b->YY1 - 8, b->XX2, b->YY2}.CONTIENE((t.x1 + t.x2) / 2, (t.y1 + t.y2) / 2))
                return true;
            return false;
          };
          int lineas = 0;
          for (const wg::TextOnScreen& t : wg::TextsOnScreen()) {
            if (t.x2 <= wg::GetMaxY() || deBoton(t)) continue;  // the oscillograph's, the buttons'
            ++lineas;
            EXPECT_TRUE(columna.CONTIENE(t.x1, t.y1) && columna.CONTIENE(t.x2, t.y2))
                << '"' << t.text << "\" at " << t.x1 << ".." << t.x2 << ", " << t.y1 << ".." << t.y2
                << " outside the column " << columna.x1 << ".." << columna.x2 << ", " << columna.y1 << ".."
                << columna.y2;
          }
          // Every control and display, the two caption lines.
          EXPECT_EQ(lineas, static_cast<int>(ucntrl::CONTROLES.LISTA.size() - botones.size() +
                                             ucntrl::DISPLAYS.LISTA.size() + 2));

          // Buttons: each face inside the column, pause and exit at its
          // bottom, under every line; their labels on their faces.
          for (ucntrl::TCTRLBOTON* b : botones) {
            EXPECT_TRUE(columna.CONTIENE(b->XX1 - 4, b->YY1) && columna.CONTIENE(b->XX2, b->YY2)) << b->TEXTO1;
          }
          for (ucntrl::TCTRLBOTON* b : {botones[1], botones[2]}) {
            EXPECT_GT(b->YY1, columna.y2 - 150) << b->TEXTO1;
            for (bool apretado : {false, true}) {
              std::string fuera;
              const double r = ROTULOENCARA(*b, apretado, fuera);
              EXPECT_GE(r, 4.5) << '"' << b->TEXTO1 << (apretado ? "\" pressed: " : "\" raised: ") << fuera;
              double& menor = contrastes.try_emplace(paleta::NOMBRE(pal), 1e9).first->second;
              menor = std::min(menor, r);
            }
          }
        }
      }
    }
  }
  for (const auto& [nombre, r] : contrastes)
    std::printf("button labels on their faces, palette %s: lowest contrast %.2f:1\n", nombre.c_str(), r);
  paleta::FIJAR(antes);
  textos::FIJARIDIOMA(textos::ESPANOL);
  traxp::TERMINEGR();
}

}  // namespace
