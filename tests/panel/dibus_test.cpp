// Panel decorations: the frame, the raised and pressed button faces, the
// caption and the credits window.
#include <atomic>
#include <chrono>
#include <thread>

#include "panel/DIBUS.h"
#include "scope/paleta.h"
#include "panel_fixture.h"

namespace paneltest {
namespace {

TEST_F(PanelTest, PanelFrameAtKnownPixels) {
  Fill(5);
  const int W = wg::GetMaxX(), H = wg::GetMaxY();
  DIBUS::DIBUJO_CONTROL_BOTONERA(W, H);
  // The column's blue starts 8 pixels right of the oscillograph's square.
  const int X = H + 8;
  EXPECT_EQ(DIBUS::COLUMNA_IZQUIERDA(W, H), X);
  struct Punto {
    int x, y, color;
  };
  const Punto puntos[] = {
      {0, 0, 5},          {0, 300, 5},          {300, 0, 5},            // first row and column untouched
      {1, 1, 6},          {W, H, 6},            {400, 400, 6},          // brown background
      {X, 11, 1},         {W - 80, 400, 1},     {W - 12, H - 12, 1},    // blue column
      {W - 100, 6, 14},   {W - 8, 300, 14},     {X - 4, 6, 14},         // outer bevel: top, right, corner
      {W - 8, H - 7, 14}, {W - 100, H - 7, 0},  {X - 4, 300, 0},        // outer bevel: bottom, left
      {W - 100, 9, 0},    {W - 11, 300, 0},     {W - 100, H - 10, 11},  // inner bevel
      {X - 1, 300, 11},   {X - 2, 300, 6},      {X - 5, 300, 6},        {W - 7, 300, 6},
      {H, 300, 6},                                                       // the square's edge stays brown
  };
  for (const Punto& p : puntos) EXPECT_EQ(headless::Pixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(PanelTest, MarcoDesnivelEdges) {
  Fill(5);
  DIBUS::MARCO_DESNIVEL(10, 20, 30, 40, 14, 11);
  EXPECT_EQ(headless::Pixel(20, 20), 14);  // top
  EXPECT_EQ(headless::Pixel(30, 30), 14);  // right
  EXPECT_EQ(headless::Pixel(20, 40), 11);  // bottom
  EXPECT_EQ(headless::Pixel(10, 30), 11);  // left
  EXPECT_EQ(headless::Pixel(10, 20), 14);  // the shadow is drawn last
  EXPECT_EQ(headless::Pixel(30, 40), 14);
  EXPECT_EQ(headless::Pixel(10, 40), 11);
  EXPECT_EQ(headless::Pixel(20, 30), 5);
}

void ExpectPanelFont() {
  wg::TextSettingsType ts;
  wg::GetTextSettings(ts);
  EXPECT_EQ(ts.font, wg::ArialFont);
  EXPECT_EQ(ts.direction, wg::HorizDir);
  EXPECT_EQ(ts.charsize, 2);
}

TEST_F(PanelTest, FaceOutlineShadingAndHighlights) {
  const int X = 100, Y = 100, L = 60;
  for (int A : {12, 26}) {
    Fill(5);
    DIBUS::INSIGNIA(X, Y, "", L, A);
    ExpectPanelFont();
    struct Punto {
      int x, y, color;
    };
    const Punto elevada[] = {
        {X, Y, 0},          {X + L - 4, Y, 0},      {X + L, Y + A / 2, 0},   {X - 4, Y + A / 2, 0},
        {X + L / 2, Y + A, 0}, {X - 3, Y + 1, 0},  // corner arc
        {X + 10, Y + 1, 15},   {X + L - 1, Y + A / 2, 15}, {X + L - 2, Y + A / 2, 15},
        {X - 2, Y + A / 2, 8}, {X + 10, Y + A - 2, 8},     {X + 10, Y + A - 1, 8},
        {X + 10, Y + A / 2 + 1, 7}, {X - 2, Y + 2, 7},     {X + L - 3, Y + 3, 15},
        {X - 5, Y + A / 2, 5},  // outside
        {X + 10, Y + 2, A > 25 ? 15 : 7},                   // doubled highlight on tall faces only
    };
    for (const Punto& p : elevada) EXPECT_EQ(headless::Pixel(p.x, p.y), p.color) << "A " << A << " at " << p.x - X << "," << p.y - Y;

    Fill(5);
    DIBUS::INSIGNIA_ON(X, Y, "", L, A);
    ExpectPanelFont();
    const Punto hundida[] = {
        {X, Y, 0},            {X + L, Y + A / 2, 0},     {X + 10, Y + 1, 0},     {X + L - 1, Y + A / 2, 0},
        {X - 3, Y + A / 2, 0}, {X + 10, Y + A - 1, 0},    {X + 10, Y + 2, 8},     {X + L - 2, Y + A / 2, 8},
        {X + L - 3, Y + A / 2, 7},
        {X + 10, Y + A / 2 + 1, 7}, {X - 2, Y + 3, 8},   {X + L - 2, Y + 2, 0},  {X + L - 1, Y + 4, 0},
    };
    for (const Punto& p : hundida) EXPECT_EQ(headless::Pixel(p.x, p.y), p.color) << "A " << A << " at " << p.x - X << "," << p.y - Y;
  }
}

// A label lies on its face's grey, centred on it (its blanks left out), one
// pixel further right and down when the face is pressed; a label too wide
// for its face is still centred on it.
TEST_F(PanelTest, FaceLabelsAreCentredOnTheGrey) {
  const int X = 100, Y = 100;
  struct Caso {
    int largo, alto;
    const char* rotulo;
  };
  const Caso casos[] = {{82, 24, " PAUSA"}, {54, 24, " QUIT"}, {54, 30, "SALIR "}, {30, 24, "CONTINUAR"}};
  for (const Caso& c : casos) {
    int centro[2][2];
    for (bool apretado : {false, true}) {
      SCOPED_TRACE(std::string(c.rotulo) + (apretado ? " pressed" : " raised"));
      auto cara = apretado ? DIBUS::INSIGNIA_ON : DIBUS::INSIGNIA;
      Fill(5);
      cara(X, Y, "", c.largo, c.alto);
      const auto grises = PixelsOf(7, X - 40, Y - 20, X + c.largo + 40, Y + c.alto + 20);
      const auto sinRotulo = PixelsOf(0, X - 40, Y - 20, X + c.largo + 40, Y + c.alto + 20);
      cara(X, Y, c.rotulo, c.largo, c.alto);
      ExpectPanelFont();
      const auto negros = PixelsOf(0, X - 40, Y - 20, X + c.largo + 40, Y + c.alto + 20);
      int x1 = 1 << 20, x2 = -1, y1 = 1 << 20, y2 = -1, nuevos = 0, fuera = 0;
      for (const auto& p : negros) {
        if (sinRotulo.count(p)) continue;
        ++nuevos;
        fuera += !grises.count(p);
        x1 = std::min(x1, p.first), x2 = std::max(x2, p.first);
        y1 = std::min(y1, p.second), y2 = std::max(y2, p.second);
      }
      ASSERT_GT(nuevos, 20);
      if (c.largo >= 54) {
        EXPECT_EQ(fuera, 0);
      }
      // The ink's middle within a pixel or two of the grey's (the capitals'
      // ink sits high in their cell, hence the vertical slack).
      int gx1 = 1 << 20, gx2 = -1, gy1 = 1 << 20, gy2 = -1;
      for (const auto& p : grises) {
        gx1 = std::min(gx1, p.first), gx2 = std::max(gx2, p.first);
        gy1 = std::min(gy1, p.second), gy2 = std::max(gy2, p.second);
      }
      EXPECT_LE(std::abs((x1 + x2) - (gx1 + gx2)), 4 + 2 * apretado);
      EXPECT_LE(std::abs((y1 + y2) - (gy1 + gy2)), 6 + 2 * apretado);
      centro[apretado][0] = x1 + x2;
      centro[apretado][1] = y1 + y2;
    }
    // Pressed, the same ink a pixel right and down.
    if (c.largo >= 54) {
      EXPECT_EQ(centro[1][0] - centro[0][0], 2) << c.rotulo;
      EXPECT_EQ(centro[1][1] - centro[0][1], 2) << c.rotulo;
    }
  }
}

// Faces higher than 34 pixels show the emblem, not the label: its red letters
// are the emblem's glyphs at (X + 6, Y) in size 2 raised, (X + 4, Y + 2) in size 4 pressed.
TEST_F(PanelTest, TallFacesShowTheEmblem) {
  struct Caso {
    bool apretado;
    int dx, dy, tamano;
  };
  const Caso casos[] = {{false, 6, 0, 2}, {true, 4, 2, 4}};
  const int X = 100, Y = 100, L = 120, A = 42;
  for (const Caso& c : casos) {
    auto cara = c.apretado ? DIBUS::INSIGNIA_ON : DIBUS::INSIGNIA;
    Fill(5);
    cara(X, Y, "IGNORADO", L, A);
    ExpectPanelFont();
    const std::string con = headless::Snapshot();
    const auto rojos = PixelsOf(4, X - 4, Y - 4, X + L + 40, Y + A + 10);
    Fill(5);
    cara(X, Y, "", L, A);
    EXPECT_TRUE(con == headless::Snapshot());

    Fill(5);
    wg::SetTextStyle(wg::TimesNewRomanFont, wg::HorizDir, c.tamano);
    wg::SetColor(4);
    wg::OutTextXY(X + c.dx, Y + c.dy, DIBUS::EMBLEMA);
    EXPECT_GT(rojos.size(), 30u);
    EXPECT_EQ(rojos, PixelsOf(4, X - 4, Y - 4, X + L + 40, Y + A + 10)) << (c.apretado ? "pressed" : "raised");
  }
}

TEST_F(PanelTest, CaptionSitsInTheColumnAboveTheBottom) {
  const int W = wg::GetMaxX(), H = wg::GetMaxY();
  Fill(1);
  wg::SetColor(9);
  ucntrl::CARTEL = "Panel Korvel";  // a caption narrower than the column
  ucntrl::WRITECARTEL();
  EXPECT_EQ(wg::GetColor(), 9);
  wg::TextSettingsType ts;
  wg::GetTextSettings(ts);
  EXPECT_EQ(ts.vert, wg::TopText);
  // Two lines: the caption, then the palette's key 4 pixels under it.
  const auto amarillos = PixelsOf(ucntrl::COLORTEXTO, 0, 0, W, H);
  ASSERT_FALSE(amarillos.empty());
  for (const auto& [x, y] : amarillos) {
    EXPECT_GE(x, W - 147);
    EXPECT_LE(x, W - 44);
    EXPECT_GE(y, H - 64);
    EXPECT_LE(y, H - 29);
  }
  // Each text ends where its box ends, 44 pixels from the right edge.
  wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2);
  const int x1 = W - wg::TextWidth(ucntrl::CARTEL) - 44;
  EXPECT_EQ(headless::Pixel(x1, H - 64), 7);
  EXPECT_EQ(headless::Pixel(x1 - 1, H - 64), 1);
  EXPECT_EQ(headless::Pixel(x1, H - 65), 1);
  EXPECT_EQ(headless::Pixel(W - 44, H - 64), 1);
  EXPECT_EQ(headless::Pixel(W - 45, H - 64), 7);
  const int x2 = W - wg::TextWidth(paleta::CARTEL()) - 44;
  EXPECT_EQ(headless::Pixel(x2, H - 44), 7);
  EXPECT_EQ(headless::Pixel(x2 - 1, H - 44), 1);
  EXPECT_EQ(headless::Pixel(x2, H - 45), 1);
}

TEST_F(PanelTest, CreditsWindowDrawing) {
  Fill(5);
  DIBUS::DIBUJAR_VENTANA_CREDITOS();
  ExpectPanelFont();
  struct Punto {
    int x, y, color;
  };
  const Punto puntos[] = {
      {49, 400, 0},  {49, 90, 0},   {439, 400, 0}, {48, 300, 5},  {49, 89, 5},   {440, 395, 5},  // shadow
      {59, 80, 15},  {449, 80, 15}, {449, 300, 15}, {59, 390, 0}, {200, 390, 0}, {59, 200, 0},   // body bevel
      {61, 200, 7},  {447, 300, 7}, {66, 88, 7},                                                  // body
      {63, 84, 0},   {200, 84, 0},  {445, 200, 0}, {63, 200, 15}, {200, 386, 15},                  // inner bevel
      {70, 91, 15},  {430, 370, 15}, {250, 300, 15},                                              // inner panel
      {198, 140, 4}, {303, 141, 4}, {250, 140, 4}, {250, 141, 4},                                 // underline
      {196, 154, 1}, {208, 154, 1}, {202, 148, 1}, {202, 160, 1},                                 // circle
      {450, 200, 5}, {300, 401, 5},
  };
  for (const Punto& p : puntos) EXPECT_EQ(headless::Pixel(p.x, p.y), p.color) << p.x << "," << p.y;
  // The emblem in red above the underline, the texts in blue and black inside the panel.
  EXPECT_GT(Count(4, 198, 105, 320, 139), 100);
  EXPECT_GT(Count(1, 84, 163, 439, 200), 100);
  EXPECT_GT(Count(0, 119, 213, 439, 229), 50);
  EXPECT_GT(Count(0, 119, 320, 439, 366), 100);
  // Every text stays inside the inner panel.
  EXPECT_EQ(Count(1, 63, 84, 445, 386), Count(1, 69, 90, 439, 380));
  EXPECT_EQ(Count(4, 63, 84, 445, 386), Count(4, 69, 90, 439, 380));
}

// Draws a pattern of all sixteen colours over the window's area.
void Patron() {
  for (int y = 60; y < 420; ++y)
    for (int x = 30; x < 470; ++x) wg::PutPixel(x, y, (x * 7 + y * 3) % 15 + 1);
}

TEST_F(PanelTest, CreditsRestoreTheScreenAndLeaveTheClosingKey) {
  Fill(5);
  Patron();
  wg::SetTextStyle(wg::CourierNewFont, wg::HorizDir, 4);
  wg::SetColor(12);
  const std::string antes = headless::Snapshot();
  std::atomic<bool> visto{false};
  std::thread usuario([&] {
    visto = EsperarVentanaCreditos();
    headless::InjectChar('s');
  });
  DIBUS::PONER_VENTANA_CREDITOS();
  usuario.join();
  EXPECT_TRUE(visto);
  EXPECT_TRUE(antes == headless::Snapshot());
  EXPECT_TRUE(DIBUS::PUNTERO_VENTANA.empty());
  ASSERT_TRUE(wg::KeyPressed());
  EXPECT_EQ(wg::ReadKey(), 's');
  EXPECT_FALSE(wg::KeyPressed());
  ExpectPanelFont();

  // A key already waiting closes the window at once.
  headless::InjectChar('x');
  DIBUS::PONER_VENTANA_CREDITOS();
  EXPECT_TRUE(antes == headless::Snapshot());
  EXPECT_EQ(wg::ReadKey(), 'x');
}

// A click closes the window only once released, so the panel never sees it.
// The press is held for a while, as a user's is; should the wait miss it, the
// test unblocks it with a key after a generous time and fails.
TEST_F(PanelTest, CreditsClosedByAClickWaitForTheRelease) {
  Patron();
  const std::string antes = headless::Snapshot();
  std::atomic<bool> hecho{false}, visto{false}, rescatado{false};
  std::thread usuario([&] {
    visto = EsperarVentanaCreditos();
    headless::MousePress(300, 300, wg::MouseButtonRight);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(hecho) << "returned while the button was still down";
    headless::MouseRelease(300, 300, wg::MouseButtonRight);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!hecho && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    if (!hecho) {
      rescatado = true;
      headless::InjectChar('?');
    }
  });
  DIBUS::PONER_VENTANA_CREDITOS();
  hecho = true;
  usuario.join();
  EXPECT_TRUE(visto);
  EXPECT_FALSE(rescatado);
  EXPECT_EQ(wg::GetMouseButtons(), 0);
  EXPECT_FALSE(wg::KeyPressed());
  EXPECT_TRUE(antes == headless::Snapshot());
}

}  // namespace
}  // namespace paneltest
