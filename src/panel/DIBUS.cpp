#include "panel/DIBUS.h"

#include <algorithm>

#include "panel/RATON.h"
#include "platform/textos.h"
#include "platform/wingraph.h"

namespace DIBUS {

namespace wg = wingraph;

namespace {

// The panel's text lines are written in this font; every drawing here that
// changes the font selects it again before returning.
void FUENTEPANEL() { wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2); }

void LINEAFINA() { wg::SetLineStyle(wg::SolidLn, 0, wg::NormWidth); }

void BARRA(int X1, int Y1, int X2, int Y2, int COLOR) {
  wg::SetFillStyle(wg::SolidFill, COLOR);
  wg::Bar(X1, Y1, X2, Y2);
}

void TEXTO(int X, int Y, int FUENTE, int TAMANO, int COLOR, const std::string& T) {
  wg::SetTextStyle(FUENTE, wg::HorizDir, TAMANO);
  wg::SetColor(COLOR);
  wg::OutTextXY(X, Y, T);
}

// The emblem drawn three times, offset by a pixel or two, gives it a shadow
// and a highlight around the red letters.
void EMBLEMA_EN_RELIEVE(int X, int Y, int TAMANO) {
  TEXTO(X, Y, wg::TimesNewRomanFont, TAMANO, 0, EMBLEMA);
  TEXTO(X + 2, Y - 2, wg::TimesNewRomanFont, TAMANO, 15, EMBLEMA);
  TEXTO(X + 1, Y - 1, wg::TimesNewRomanFont, TAMANO, 4, EMBLEMA);
  FUENTEPANEL();
}

// Black outline with corners of radius 4, spanning X-4..X+L and Y..Y+A.
void CONTORNO(int X, int Y, int L, int A) {
  LINEAFINA();
  wg::SetColor(0);
  wg::Line(X, Y, X + L - 4, Y);
  wg::Line(X + L, Y + 4, X + L, Y + A - 4);
  wg::Line(X + L - 4, Y + A, X, Y + A);
  wg::Line(X - 4, Y + A - 4, X - 4, Y + 4);
  wg::Arc(X, Y + 4, 90, 180, 4);
  wg::Arc(X + L - 4, Y + 4, 0, 90, 4);
  wg::Arc(X + L - 4, Y + A - 4, 270, 0, 4);
  wg::Arc(X, Y + A - 4, 180, 270, 4);
}

// The label centred on the face's grey (the blanks around it left out),
// one pixel further right and down on a pressed face, in black.
void ROTULO(int X, int Y, int L, int A, const std::string& NOMBRE, int HUNDIDO) {
  const std::size_t i = NOMBRE.find_first_not_of(' ');
  const std::string t = i == std::string::npos ? "" : NOMBRE.substr(i, NOMBRE.find_last_not_of(' ') - i + 1);
  FUENTEPANEL();
  // The raised face's grey spans X - 1 .. X + L - 3 and Y + 2 .. Y + A - 3.
  const int x = X + (L - 4 - wg::TextWidth(t)) / 2 + HUNDIDO;
  const int y = Y + (A - 1 - wg::TextHeight(t)) / 2 + HUNDIDO;
  wg::SetColor(0);
  wg::OutTextXY(x, y, t);
}

}  // namespace

std::int32_t COLUMNA_IZQUIERDA(std::int32_t ANCHOPX, std::int32_t ALTOPX) {
  return std::min(ANCHOPX - 147, ALTOPX + 8);
}

void MARCO_DESNIVEL(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    std::int32_t SOMBRA, std::int32_t BRILLO) {
  wg::SetColor(BRILLO);
  wg::Line(X2, Y2, X1, Y2);
  wg::Line(X1, Y2, X1, Y1);
  wg::SetColor(SOMBRA);
  wg::Line(X1, Y1, X2, Y1);
  wg::Line(X2, Y1, X2, Y2);
}

void DIBUJO_CONTROL_BOTONERA(std::int32_t ANCHOPX, std::int32_t ALTOPX) {
  const int W = ANCHOPX;
  const int H = ALTOPX;
  const int X = COLUMNA_IZQUIERDA(W, H);
  LINEAFINA();
  BARRA(1, 1, W, H, 6);
  BARRA(X, 11, W - 11, H - 12, 1);
  MARCO_DESNIVEL(X - 4, 6, W - 8, H - 7, 14, 0);
  MARCO_DESNIVEL(X - 1, 9, W - 11, H - 10, 0, 11);
}

void INSIGNIA(std::int32_t X, std::int32_t Y, const std::string& NOMBRE, std::int32_t LONG, std::int32_t ALT) {
  const int L = LONG;
  const int A = ALT;
  CONTORNO(X, Y, L, A);

  wg::SetColor(8);
  wg::Line(X - 2, Y + 2, X - 2, Y + A - 2);
  wg::Line(X - 1, Y + 3, X - 1, Y + A - 1);
  wg::Line(X - 3, Y + 3, X - 3, Y + A - 3);
  wg::Line(X - 2, Y + A - 2, X + L - 2, Y + A - 2);
  wg::Line(X - 1, Y + A - 1, X + L - 3, Y + A - 1);

  BARRA(X - 1, Y + 2, X + L - 3, Y + A - 3, 7);

  wg::SetColor(15);
  wg::Line(X - 1, Y + 1, X + L - 4, Y + 1);
  if (A > 25) {
    wg::Line(X, Y + 2, X + L - 3, Y + 2);
    wg::PutPixel(X + L - 3, Y + 3, 15);
  }
  wg::Line(X + L - 1, Y + 4, X + L - 1, Y + A - 4);
  wg::Line(X + L - 2, Y + 2, X + L - 2, Y + A - 3);

  wg::PutPixel(X + L - 4, Y + 2, 15);
  wg::PutPixel(X + L - 3, Y + 3, 15);
  wg::PutPixel(X - 1, Y + A - 3, 8);
  wg::PutPixel(X - 1, Y + 3, 8);
  wg::PutPixel(X - 2, Y + 2, 7);
  wg::PutPixel(X + L - 3, Y + 2, 15);
  wg::PutPixel(X + L - 3, Y + A - 3, 15);
  wg::PutPixel(X + L - 2, Y + A - 2, 15);

  if (A > 34) {
    EMBLEMA_EN_RELIEVE(X + 5, Y + 1, 2);
  } else {
    ROTULO(X, Y, L, A, NOMBRE, 0);
  }
}

void INSIGNIA_ON(std::int32_t X, std::int32_t Y, const std::string& NOMBRE, std::int32_t LONG, std::int32_t ALT) {
  const int L = LONG;
  const int A = ALT;
  CONTORNO(X, Y, L, A);

  wg::SetColor(0);
  wg::Line(X - 1, Y + 1, X + L - 3, Y + 1);
  wg::Line(X + L - 1, Y + 3, X + L - 1, Y + A - 2);
  wg::Line(X - 3, Y + 3, X - 3, Y + A - 3);
  wg::Line(X - 1, Y + A - 1, X + L - 3, Y + A - 1);

  wg::SetColor(8);
  wg::Line(X + L - 3, Y + 3, X + L - 3, Y + A - 3);
  wg::Line(X + L - 2, Y + 3, X + L - 2, Y + A - 2);
  wg::Line(X - 2, Y + 2, X + L - 2, Y + 2);
  wg::Line(X - 3, Y + 3, X + L - 1, Y + 3);
  wg::Line(X - 3, Y + 4, X + L - 1, Y + 4);

  BARRA(X - 2, Y + 3, X + L - 3, Y + A - 2, 7);

  wg::PutPixel(X - 2, Y + A - 2, 8);
  wg::PutPixel(X - 2, Y + 3, 8);
  wg::PutPixel(X + L - 3, Y + 3, 8);
  wg::PutPixel(X + L - 3, Y + A - 2, 8);
  wg::PutPixel(X + L - 1, Y + 4, 0);
  wg::PutPixel(X + L - 2, Y + 2, 0);
  wg::PutPixel(X + L - 1, Y + 3, 0);

  FUENTEPANEL();
  if (A > 34) {
    EMBLEMA_EN_RELIEVE(X + 3, Y + 3, 4);
  } else {
    ROTULO(X, Y, L, A, NOMBRE, 1);
  }
}

namespace {

// Window, shadow and the three-pixel-wide bevelled body.
void MARCO_CREDITOS() {
  LINEAFINA();
  BARRA(49, 90, 439, 400, 0);
  BARRA(59, 80, 449, 390, 7);
  MARCO_DESNIVEL(59, 80, 449, 390, 15, 0);
  BARRA(69, 90, 439, 380, 15);
  MARCO_DESNIVEL(63, 84, 445, 386, 0, 15);
}

void TEXTOS_CREDITOS() {
  TEXTO(198, 105, wg::TimesNewRomanFont, 4, 4, EMBLEMA);
  wg::SetLineStyle(wg::SolidLn, 0, 2);
  wg::Line(198, 140, 303, 140);
  wg::Line(198, 141, 303, 141);
  LINEAFINA();

  wg::SetTextStyle(wg::CourierNewFont, wg::HorizDir, 0);
  wg::SetColor(1);
  wg::Circle(202, 154, 6);
  // Each line starts below the cell of the one above it: the fonts' cells
  // are taller than their nominal sizes, and fixed steps let lines touch.
  int y = 150;
  const auto RENGLON = [&y](int X, int FUENTE, int TAMANO, int COLOR, const std::string& T) {
    const std::string t = textos::TR(T);
    TEXTO(X, y, FUENTE, TAMANO, COLOR, t);
    y += wg::TextHeight(t) + 2;
  };
  RENGLON(191, wg::CourierNewFont, 0, 1, CREDITO);
  RENGLON(84, wg::ArialFont, 2, 1, TITULO_COMPLETO);
  y = 213;
  RENGLON(119, wg::CourierNewFont, 0, 0, "          Contribuyeron:");
  RENGLON(119, wg::CourierNewFont, 0, 1, CONTRIBUYENTE1);
  RENGLON(119, wg::CourierNewFont, 0, 1, CONTRIBUYENTE2);
  RENGLON(184, wg::TimesNewRomanFont, 2, 1, SIGLA);
  y = 320;
  RENGLON(119, wg::CourierNewFont, 0, 0, INSTITUCION1);
  RENGLON(119, wg::CourierNewFont, 0, 0, INSTITUCION2);
  RENGLON(119, wg::CourierNewFont, 0, 0, LUGARYFECHA);
  FUENTEPANEL();
}

}  // namespace

void DIBUJAR_VENTANA_CREDITOS() {
  MARCO_CREDITOS();
  TEXTOS_CREDITOS();
}

namespace {

bool ALGUNBOTON() {
  std::uint16_t X, Y;
  bool IZQ, CEN, DER;
  RATON::LEER_RATON(X, Y, IZQ, CEN, DER);
  return IZQ || DER;
}

}  // namespace

void PONER_VENTANA_CREDITOS() {
  FONDO_VENTANA = static_cast<std::int32_t>(wg::ImageSize(49, 80, 449, 400));
  PUNTERO_VENTANA.assign(static_cast<std::size_t>(FONDO_VENTANA), 0);
  wg::GetImage(49, 80, 449, 400, PUNTERO_VENTANA.data());

  DIBUJAR_VENTANA_CREDITOS();

  // Busy polling: the platform thread keeps presenting the window meanwhile.
  // A key only ends the wait and stays in the buffer for the panel; a click
  // is waited out to its release so that the panel never sees it.
  while (!ALGUNBOTON() && !wg::KeyPressed()) {
  }
  while (ALGUNBOTON()) {
  }

  wg::PutImage(49, 80, PUNTERO_VENTANA.data(), wg::CopyPut);
  PUNTERO_VENTANA.clear();
  PUNTERO_VENTANA.shrink_to_fit();
  FONDO_VENTANA = 0;
}

}  // namespace DIBUS
