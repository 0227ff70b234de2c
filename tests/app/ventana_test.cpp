// The program in a real window: a private Xvfb, the launcher driven with
// xdotool, screenshots read with xwd.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "circuits/circuitos.h"
#include "panel/ucntrl.h"
#include "scope/paleta.h"
#include "scope/traxp.h"
#include "proceso.h"
#include "xclient.h"
#include "xwd.h"

namespace {

const std::string LOTE = KORVEL_BATCH_BIN;
constexpr int ANCHO = 1024;
constexpr int ALTO = 768;
// The colours the program draws in with no palette chosen, as 0xRRGGBB.
std::uint32_t RGBDE(int numero) {
  const wingraph::RGB c = paleta::COLOR(paleta::PORDEFECTO, numero);
  return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}
std::uint32_t TRAZO(int color) { return RGBDE(paleta::TINTADE(paleta::PORDEFECTO, color)); }
const std::uint32_t REJILLA = RGBDE(paleta::REJILLA(paleta::PORDEFECTO));  // borders, grids
const std::uint32_t AZUL = TRAZO(traxp::AZUL);      // the default trace colour
const std::uint32_t ROJO = TRAZO(traxp::ROJO);      // circuit 01's load current trace
const std::uint32_t AMARILLO = RGBDE(ucntrl::COLORTEXTO);  // panel texts
// The frames' titles, in the colour the palette gives the oscillograph's labels.
std::uint32_t TITULOS() {
  static const std::uint32_t c = [] {
    paleta::FIJAR(paleta::PORDEFECTO);
    return RGBDE(traxp::COLORROTULOS);
  }();
  return c;
}

// Trace areas of SUBPLOT(2, 2) on a 768-pixel-high screen: x1, y1, x2, y2.
constexpr int AREA0[4] = {48, 48, 383, 359};
constexpr int AREA1[4] = {48, 431, 383, 742};
constexpr int AREA2[4] = {431, 48, 766, 359};
constexpr int AREA3[4] = {431, 431, 766, 742};

class Ventana : public ::testing::Test {
 protected:
  // Starts an X server in `servidor`; its display name, or "" when none starts.
  static std::string SERVIDOR(proceso::TPROCESO& servidor) {
    // -displayfd makes the server pick a free display and tell us its number.
    // Without -noreset the server resets whenever its last client leaves, and
    // a program that connects then (SDL looks at the display once before it
    // connects for good) finds no display.
    if (!servidor.INICIAR({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten",
                           "tcp", "-noreset"}) ||
        !servidor.ESPERARSALIDA("\n", 60.0))
      return "";
    return ":" + servidor.SALIDA.substr(0, servidor.SALIDA.find('\n'));
  }

  static void SetUpTestSuite() {
    servidor_ = std::make_unique<proceso::TPROCESO>();
    comun_ = SERVIDOR(*servidor_);
    if (comun_.empty()) servidor_.reset();
  }
  static void TearDownTestSuite() { servidor_.reset(); }

  void SetUp() override {
    if (!servidor_) GTEST_SKIP() << "no X server could be started (Xvfb)";
    pantalla_ = comun_;
    dir_ = std::make_unique<proceso::TDIRECTORIO>("ventana");
  }

  std::vector<std::string> ENTORNO() const {
    // The program's own texts, whatever the locale of the machine.
    return {"DISPLAY=" + pantalla_, "KORVEL_VIDEO=window", "KORVEL_LANG=es"};
  }

  proceso::TRESULTADO X(std::vector<std::string> argv) const {
    return proceso::CORRER(argv, "", 60.0, ENTORNO());
  }

  // The X server's windows, for failure messages.
  std::string VENTANAS() const {
    return "\nwindows on " + pantalla_ + ":\n" + X({"xwininfo", "-root", "-tree"}).SALIDA;
  }

  // Waits for a mapped window with exactly this title; its id, or "" at the
  // timeout. (While a window is being set up its title may briefly belong to
  // a window that is destroyed again.)
  // The launcher and the graphics window are both titled "Korvel"; the
  // launcher is the one 385 pixels wide.
  std::string BUSCARVENTANA(bool lanzador, double segundos = 180.0) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    // At least one look, however short the time given.
    for (bool primera = true; primera || std::chrono::steady_clock::now() < fin; primera = false) {
      const proceso::TRESULTADO r =
          X({"xdotool", "search", "--onlyvisible", "--name", "^Korvel$"});
      std::size_t desde = 0;
      while (r.CODIGO == 0 && desde < r.SALIDA.size()) {
        const std::size_t hasta = r.SALIDA.find('\n', desde);
        const std::string id = r.SALIDA.substr(desde, hasta - desde);
        desde = hasta == std::string::npos ? r.SALIDA.size() : hasta + 1;
        if (id.empty()) continue;
        const proceso::TRESULTADO g = X({"xdotool", "getwindowgeometry", "--shell", id});
        if (g.CODIGO == 0 && (g.SALIDA.find("WIDTH=385\n") != std::string::npos) == lanzador) return id;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
  }

  // A left click held long enough for the program's polling to see both edges.
  // The pointer comes from outside the window, as a hand would bring it, so
  // the window sees it enter before the button goes down.
  void CLIC(const std::string& ventana, int x, int y) const {
    X({"xdotool", "mousemove", "0", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    X({"xdotool", "mousemove", "--window", ventana, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    X({"xdotool", "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    X({"xdotool", "mouseup", "1"});
  }

  // Clicks a launcher button until `listo` holds: a click that arrives before
  // the launcher is ready for input is lost, and while a circuit runs the
  // launcher ignores clicks, so repeating is harmless. The launcher is looked
  // up afresh for every click.
  bool PULSARHASTA(int bx, int by, const std::function<bool()>& listo) const {
    for (int intento = 0; intento < 12; ++intento) {
      const std::string lanzador = BUSCARVENTANA(true);
      if (lanzador.empty()) return false;
      CLIC(lanzador, bx + 37, by + 12);
      if (listo()) return true;
    }
    return false;
  }

  // Runs a circuit from the launcher; the id of its graphics window.
  std::string PULSAR(int bx, int by) const {
    std::string grafica;
    PULSARHASTA(bx, by, [&] {
      grafica = BUSCARVENTANA(false, 10.0);
      return !grafica.empty();
    });
    return grafica;
  }

  // Types the keys of a blank-separated list, e.g. "Tab Tab Return".
  void TECLEAR(const std::string& ventana, const std::string& teclas) const {
    X({"xdotool", "windowfocus", ventana});
    std::vector<std::string> argv = {"xdotool", "key"};
    std::istringstream lista(teclas);
    for (std::string tecla; lista >> tecla;) argv.push_back(tecla);
    X(argv);
  }

  xwd::TIMAGEN CAPTURA() const {
    xwd::TIMAGEN imagen;
    const proceso::TRESULTADO r = X({"xwd", "-root", "-silent"});
    EXPECT_TRUE(xwd::LEER(r.SALIDA, imagen)) << r.ERRORES;
    return imagen;
  }

  static int CONTAR(const xwd::TIMAGEN& im, int x1, int y1, int x2, int y2, std::uint32_t color) {
    int n = 0;
    for (int y = y1; y <= y2 && y < im.ALTO; ++y) {
      for (int x = x1; x <= x2 && x < im.ANCHO; ++x) n += im.EN(x, y) == color;
    }
    return n;
  }

  // Starts the program and runs circuit `boton` from the launcher; the id of
  // the graphics window.
  std::string ARRANCAR(proceso::TPROCESO& p, const std::string& programa, int bx, int by) {
    EXPECT_TRUE(p.INICIAR({programa}, ENTORNO(), *dir_));
    const std::string lanzador = BUSCARVENTANA(true);
    EXPECT_NE(lanzador, "") << "launcher window not found; program ended: " << p.ESPERAR(1.0)
                            << ", exit code " << p.CODIGO << "; output:\n" << p.SALIDA << p.ERRORES;
    if (lanzador.empty()) return "";
    const std::string grafica = PULSAR(bx, by);
    EXPECT_NE(grafica, "") << "graphics window not found; output:\n"
                           << p.SALIDA << p.ERRORES << VENTANAS();
    return grafica;
  }

  // Waits until the panel's texts are on the screen.
  xwd::TIMAGEN ESPERARPANEL() const {
    xwd::TIMAGEN im;
    for (int i = 0; i < 300; ++i) {
      im = CAPTURA();
      if (im.ANCHO == ANCHO && CONTAR(im, 768, 0, ANCHO - 1, ALTO - 1, AMARILLO) > 200) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return im;
  }

  // Pixels of a colour in the last six columns of a live trace area, off
  // the rows of its ten-division grid: only a trace that reached the right
  // edge puts any there.
  static int ALBORDE(const xwd::TIMAGEN& im, const int* a, std::uint32_t color) {
    int n = 0;
    for (int y = a[1] + 1; y < a[3]; ++y) {
      bool rejilla = false;
      for (int k = 1; k < 10; ++k) rejilla |= y == a[1] + int(k * (a[3] - a[1]) / 10.0);
      if (!rejilla) n += CONTAR(im, a[2] - 6, y, a[2] - 1, y, color);
    }
    return n;
  }

  // What a screenshot of circuit 01 lacks of a whole sweep, or "".
  static std::string INCOMPLETO(const xwd::TIMAGEN& im) {
    if (ALBORDE(im, AREA0, AZUL) < 3) return "Idc trace short of the right edge";
    if (ALBORDE(im, AREA1, ROJO) < 3) return "Iac trace short of the right edge";
    // A spectrum frame is cleared to black and bordered before its plot
    // draws the grid and the line.
    for (const int* a : {AREA2, AREA3}) {
      if (CONTAR(im, a[0] + 1, a[1] + 1, a[2] - 1, a[3] - 1, AZUL) +
              CONTAR(im, a[0] + 1, a[1] + 1, a[2] - 1, a[3] - 1, REJILLA) < 800)
        return "spectrum at " + std::to_string(a[0]) + "," + std::to_string(a[1]) + " not drawn";
    }
    return "";
  }

  // The rightmost column of the load current's trace, -1 when there is none.
  static int HAZ(const xwd::TIMAGEN& im) {
    for (int x = AREA1[2] - 1; x > AREA1[0]; --x) {
      if (CONTAR(im, x, AREA1[1] + 1, x, AREA1[3] - 1, ROJO) > 0) return x;
    }
    return -1;
  }

  // The oscillograph's square as it stands on the screen.
  std::vector<std::uint32_t> CUADRADO() const {
    const xwd::TIMAGEN im = CAPTURA();
    std::vector<std::uint32_t> v;
    for (int y = 0; y < ALTO && im.ANCHO == ANCHO; ++y)
      for (int x = 0; x < ALTO; ++x) v.push_back(im.EN(x, y));
    return v;
  }

  // Screenshots until `listo` holds for one, at most `segundos`; that one.
  xwd::TIMAGEN CAPTURARHASTA(const std::function<bool(const xwd::TIMAGEN&)>& listo,
                             double segundos) const {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
    xwd::TIMAGEN im = CAPTURA();
    while (!listo(im) && std::chrono::steady_clock::now() < fin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      im = CAPTURA();
    }
    return im;
  }

  // Seconds until the graphics window is gone and the launcher stands
  // alone again, or a negative number when that takes longer than `segundos`.
  double VUELTA(double segundos = 60.0) const {
    const auto desde = std::chrono::steady_clock::now();
    const auto fin = desde + std::chrono::duration<double>(segundos);
    while (std::chrono::steady_clock::now() < fin) {
      if (BUSCARVENTANA(false, 0.0).empty() && !BUSCARVENTANA(true, 0.0).empty())
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1.0;
  }

  // The circuit has been left: the launcher is back, and a close request on
  // it ends the program with exit code 0.
  void VOLVERYCERRAR(proceso::TPROCESO& p, const std::string& como) const {
    ASSERT_GE(VUELTA(), 0.0) << como << " did not bring the launcher back\n"
                             << (p.LEER(), p.SALIDA + p.ERRORES) << VENTANAS();
    EXPECT_TRUE(p.VIVO()) << "leaving the circuit ended the program";
    const std::string lanzador = BUSCARVENTANA(true);
    ASSERT_NE(lanzador, "");
    ASSERT_TRUE(SendCloseRequest(pantalla_, std::stoul(lanzador)));
    ASSERT_TRUE(p.ESPERAR(120.0)) << "a close request on the launcher did not end the program";
    EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
  }

  static inline std::unique_ptr<proceso::TPROCESO> servidor_;
  static inline std::string comun_;  // the display of servidor_
  std::string pantalla_;             // the display this test uses
  std::unique_ptr<proceso::TDIRECTORIO> dir_;
};

TEST_F(Ventana, Circuit01DrawsFramesPanelAndMovingTracesAndEndsWithKeyS) {
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({KORVEL_BIN}, ENTORNO(), *dir_));
  const std::string lanzador = BUSCARVENTANA(true);
  ASSERT_NE(lanzador, "") << p.SALIDA << p.ERRORES;

  // A circuit that is not built yet (the first the registry lacks, while
  // there is one) says so on the console and nothing else.
  const std::map<int, std::pair<int, int>> botones = {
      {1, {48, 96}},   {2, {48, 128}},  {4, {48, 192}},  {5, {144, 96}},   {6, {144, 128}},
      {7, {144, 160}}, {8, {144, 192}}, {9, {240, 96}},  {10, {240, 128}}, {11, {240, 160}},
  };
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN != nullptr) continue;
    const std::string aviso = circuitos::ETIQUETA(c.NUMERO) + ": el circuito " +
                              circuitos::ETIQUETA(c.NUMERO).substr(3) +
                              " todav\xC3\xAD" "a no est\xC3\xA1 disponible.";
    const auto [bx, by] = botones.at(c.NUMERO);
    EXPECT_TRUE(PULSARHASTA(bx, by, [&] { return p.ESPERARSALIDA(aviso, 10.0); })) << p.SALIDA;
    EXPECT_TRUE(p.VIVO());
    break;
  }

  const std::string grafica = PULSAR(48, 96);
  ASSERT_NE(grafica, "") << p.SALIDA << p.ERRORES;

  const xwd::TIMAGEN a = ESPERARPANEL();
  ASSERT_EQ(a.ANCHO, ANCHO);
  // The traces follow the keys: F.P. raised by 20 degrees moves the load
  // current, so a later screenshot differs from the first in the
  // oscillograph's square (polled, since the window is presented at its own
  // pace). Left alone, the circuit settles into sweeps that draw the same.
  std::string f;
  for (int i = 0; i < 20; ++i) f += "F ";
  TECLEAR(grafica, f);
  xwd::TIMAGEN b;
  int distintos = 0;
  for (int i = 0; i < 60 && distintos <= 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    b = CAPTURA();
    ASSERT_EQ(b.ANCHO, ANCHO);
    distintos = 0;
    for (int y = 0; y < ALTO; ++y) {
      for (int x = 0; x < 768; ++x) distintos += a.EN(x, y) != b.EN(x, y);
    }
  }
  EXPECT_GT(distintos, 200) << "the traces did not move between screenshots";

  // The four trace areas of SUBPLOT(2, 2) on a 768-pixel-high screen, their
  // borders and the titles above them. A sweep end clears and redraws the
  // frames many times a second, so a screenshot may catch one half redrawn:
  // look at screenshots until one shows every frame whole.
  const int areas[4][4] = {{48, 48, 383, 359}, {48, 431, 383, 742}, {431, 48, 766, 359},
                           {431, 431, 766, 742}};
  // The first part missing from a screenshot, or "" when every frame is whole.
  const auto faltante = [&](const xwd::TIMAGEN& im) -> std::string {
    for (const auto& k : areas) {
      const int largo = k[2] - k[0] + 1;
      if (CONTAR(im, k[0], k[1], k[2], k[1], REJILLA) <= largo * 7 / 10)
        return "top border at " + std::to_string(k[0]) + "," + std::to_string(k[1]);
      if (CONTAR(im, k[0], k[1] - 24, k[0] + 200, k[1] - 3, TITULOS()) <= 20)
        return "title at " + std::to_string(k[0]) + "," + std::to_string(k[1]);
    }
    return "";
  };
  for (int i = 0; i < 100 && !faltante(b).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    b = CAPTURA();
    ASSERT_EQ(b.ANCHO, ANCHO);
  }
  EXPECT_EQ(faltante(b), "");
  EXPECT_GT(CONTAR(b, 768, 0, ANCHO - 1, ALTO - 1, AMARILLO), 200);  // the panel's lines


  TECLEAR(grafica, "S");
  VOLVERYCERRAR(p, "key S");
}

// At full speed every screenshot shows whole sweeps; at 1/100 of real time
// the beam is seen to travel; "+" back to full speed brings the steady
// picture back; a pause shows the beam where it stopped. The pause button's
// beeps print nothing without a sound device.
TEST_F(Ventana, Circuit01ShowsWholeSweepsAndTheBeamAtAPace) {
#ifdef __SANITIZE_ADDRESS__
  // What the window presents when is timed against the wall clock (whole
  // sweeps, a picture as it stands after 0.1 s without one); under the
  // address sanitizer on a loaded machine a sweep can outlast the waits.
  // The release build's run is the one that measures this.
  GTEST_SKIP() << "presentation timing: release build only";
#endif
  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 96);
  ASSERT_NE(grafica, "");
  ASSERT_EQ(ESPERARPANEL().ANCHO, ANCHO);
  // The spectra come with the first sweep end.
  xwd::TIMAGEN im = CAPTURARHASTA([](const xwd::TIMAGEN& i) { return INCOMPLETO(i).empty(); }, 60.0);
  ASSERT_EQ(INCOMPLETO(im), "");
  for (int i = 0; i < 8; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    im = CAPTURA();
    ASSERT_EQ(im.ANCHO, ANCHO);
    EXPECT_EQ(INCOMPLETO(im), "") << "screenshot " << i;
  }

  TECLEAR(grafica, "minus minus minus minus");
  const auto enmedio = [](const xwd::TIMAGEN& i) {
    const int x = HAZ(i);
    return x > AREA1[0] + 10 && x < AREA1[2] - 10;
  };
  im = CAPTURARHASTA(enmedio, 60.0);
  ASSERT_TRUE(enmedio(im)) << "no screenshot caught the beam within a sweep at 1/100";
  const int antes = HAZ(im);
  im = CAPTURARHASTA([&](const xwd::TIMAGEN& i) { return enmedio(i) && HAZ(i) != antes; }, 30.0);
  EXPECT_TRUE(enmedio(im) && HAZ(im) != antes) << "the beam stood at x = " << antes;

  TECLEAR(grafica, "plus plus plus plus");
  im = CAPTURARHASTA([](const xwd::TIMAGEN& i) { return INCOMPLETO(i).empty(); }, 60.0);
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    im = CAPTURA();
    EXPECT_EQ(INCOMPLETO(im), "") << "back at full speed, screenshot " << i;
  }

  // " PAUSA" is clicked at (GetMaxX - 108, GetMaxY - 94). At full speed a
  // pause waits for the sweep in progress, and the window keeps that whole
  // sweep: two screenshots agree and show it complete.
  const auto parado = [&](xwd::TIMAGEN& quieta) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < fin) {
      const xwd::TIMAGEN a = CAPTURA();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      quieta = CAPTURA();
      if (a.ANCHO == ANCHO && a.RGB == quieta.RGB) return true;
    }
    return false;
  };
  bool entero = false;
  for (int clic = 0; clic < 5 && !entero; ++clic) {
    CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);
    entero = parado(im);
  }
  ASSERT_TRUE(entero) << "the pause button did not pause the run";
  EXPECT_EQ(INCOMPLETO(im), "") << "paused at full speed, the window shows a partial sweep";
  CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);

  // At a set pace the pause stops the beam where it is. A pause right at a
  // sweep's edge shows no beam within the frame: click again until two
  // screenshots show the beam standing within the frame.
  TECLEAR(grafica, "minus minus minus minus");
  ASSERT_TRUE(enmedio(CAPTURARHASTA(enmedio, 60.0))) << "the pace did not reach 1/100";
  bool quieto = false;
  int x = -1;
  for (int clic = 0; clic < 5 && !quieto; ++clic) {
    CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!quieto && std::chrono::steady_clock::now() < fin) {
      const xwd::TIMAGEN a = CAPTURA();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      x = HAZ(a);
      quieto = enmedio(a) && HAZ(CAPTURA()) == x;
    }
  }
  EXPECT_TRUE(quieto) << "paused, the window does not show the beam where it stopped (x = "
                      << x << ")\n" << (p.LEER(), p.ERRORES);
  CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);
  TECLEAR(grafica, "S");
  VOLVERYCERRAR(p, "key S");
  EXPECT_EQ(p.ERRORES.find("ALSA"), std::string::npos) << p.ERRORES;
}

// At 1/100 of real time the engine spends nearly all its time waiting for
// the wall clock: keys typed quickly meanwhile all arrive, in order, and a
// click with no hold at all is seen. The panel's F.P. line after 100 F keys
// must show what korvel-batch's screen shows with F.P. set to 100 (the
// digits that change between 99 and 101 are the ones compared).
TEST_F(Ventana, AtThe100thPaceEveryQuickKeyAndClickArrives) {
#ifdef __SANITIZE_ADDRESS__
  // Every step and pass of the program under test runs several times slower
  // there, and a burst of 100 keys outruns the panel's draining of the
  // 31-key ring; the release build's run is the one that measures this.
  GTEST_SKIP() << "timing of a key burst: release build only";
#endif
  const auto pantallazo = [&](const std::string& fp, xwd::TIMAGEN& im) {
    const proceso::TRESULTADO r = proceso::CORRER(
        {LOTE, "01", "--sweeps", "1", "--set", "f=" + fp, "--png", "fp" + fp + ".png"}, "", 120.0,
        {"KORVEL_SCREEN=1024x768"}, *dir_);
    return r.CODIGO == 0 && xwd::LEERPNG(dir_->RUTA + "/fp" + fp + ".png", im);
  };
  xwd::TIMAGEN fp99, fp100, fp101;
  ASSERT_TRUE(pantallazo("99", fp99) && pantallazo("100", fp100) && pantallazo("101", fp101));
  ASSERT_EQ(fp100.ANCHO, ANCHO);
  // The F.P. digits: where the panel column differs between 99, 100 and 101.
  int x1 = ANCHO, y1 = ALTO, x2 = -1, y2 = -1;
  for (int y = 0; y < ALTO; ++y) {
    for (int x = 768; x < ANCHO; ++x) {
      if (fp99.EN(x, y) != fp100.EN(x, y) || fp101.EN(x, y) != fp100.EN(x, y)) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
    }
  }
  ASSERT_GE(x2, x1) << "the F.P. line was not found on korvel-batch's screen";
  const auto distintos = [&](const xwd::TIMAGEN& im) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += im.EN(x, y) != fp100.EN(x, y);
    }
    return n;
  };

  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 96);
  ASSERT_NE(grafica, "");
  ASSERT_EQ(ESPERARPANEL().ANCHO, ANCHO);
  TECLEAR(grafica, "minus minus minus minus");
  const auto enmedio = [](const xwd::TIMAGEN& i) {
    const int x = HAZ(i);
    return x > AREA1[0] + 10 && x < AREA1[2] - 10;
  };
  ASSERT_TRUE(enmedio(CAPTURARHASTA(enmedio, 60.0))) << "the pace did not reach 1/100";

  // 100 keys as fast as xdotool types them, in four bursts of 25 (each
  // fits the 31-key ring, so a machine loaded by other work that starves
  // the program for a moment loses none): far more than the ring holds
  // arrive while the engine waits for the wall clock.
  X({"xdotool", "windowfocus", grafica});
  for (int rafaga = 0; rafaga < 4; ++rafaga) {
    X({"xdotool", "type", "--delay", "0", std::string(25, 'F')});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const xwd::TIMAGEN im =
      CAPTURARHASTA([&](const xwd::TIMAGEN& i) { return distintos(i) == 0; }, 60.0);
  EXPECT_EQ(distintos(im), 0) << "the panel does not show F.P. = 100 after 100 F keys";

  // " SALIR" (GetMaxX - 69 .. GetMaxX - 15, GetMaxY - 100 .. GetMaxY - 88),
  // clicked with no hold: press and release come together.
  X({"xdotool", "mousemove", "0", "0"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  X({"xdotool", "mousemove", "--window", grafica, std::to_string(ANCHO - 1 - 42),
     std::to_string(ALTO - 1 - 94)});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  X({"xdotool", "click", "1"});
  VOLVERYCERRAR(p, "the click on SALIR");
}

// The launcher answers the keyboard: twelve Tabs go round the ten circuit
// buttons, the language's and the palette's back to Sim01, and Enter runs circuit 01 (which,
// unlike the others, ends on S without waiting for the console).
TEST_F(Ventana, LauncherTabAndEnterRunCircuit01) {
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({KORVEL_BIN}, ENTORNO(), *dir_));
  std::string grafica;
  for (int intento = 0; intento < 5 && grafica.empty(); ++intento) {
    const std::string lanzador = BUSCARVENTANA(true);
    ASSERT_NE(lanzador, "") << VENTANAS() << "program ended: " << p.ESPERAR(1.0)
                            << ", exit code " << p.CODIGO << "\n" << p.SALIDA << p.ERRORES;
    TECLEAR(lanzador, "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return");
    grafica = BUSCARVENTANA(false, 10.0);
  }
  ASSERT_NE(grafica, "") << p.SALIDA << p.ERRORES << VENTANAS();
  ESPERARPANEL();
  TECLEAR(grafica, "S");
  // Circuit 01 leaves at once, without a wait for Enter.
  VOLVERYCERRAR(p, "S in circuit 01");
}

TEST_F(Ventana, Circuit02WaitsForEnterAfterKeyS) {
  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 128);
  ASSERT_NE(grafica, "");
  ESPERARPANEL();
  TECLEAR(grafica, "s");
  // The wait says so on the console and in the panel's caption, which is
  // wider than the pace's and reaches further left.
  EXPECT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << p.SALIDA;
  const xwd::TIMAGEN im = CAPTURARHASTA(
      [](const xwd::TIMAGEN& i) { return CONTAR(i, 760, ALTO - 75, 842, ALTO - 45, AMARILLO) > 10; },
      30.0);
  EXPECT_GT(CONTAR(im, 760, ALTO - 75, 842, ALTO - 45, AMARILLO), 10);
  EXPECT_GT(BUSCARVENTANA(false, 0.0).size(), 0u) << "circuit 02 ended without Enter";
  p.ESCRIBIR("\n");
  VOLVERYCERRAR(p, "Enter on the console");
}

TEST_F(Ventana, Circuit02ExitButtonDoesWhatKeySDoes) {
  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 128);
  ASSERT_NE(grafica, "");
  ESPERARPANEL();
  // " SALIR": GetMaxX - 69 .. GetMaxX - 15, GetMaxY - 100 .. GetMaxY - 88.
  CLIC(grafica, ANCHO - 1 - 42, ALTO - 1 - 94);
  EXPECT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << "the exit button did not reach FIN";
  EXPECT_GT(BUSCARVENTANA(false, 0.0).size(), 0u) << "circuit 02 ended without Enter";
  p.ESCRIBIR("\n");
  VOLVERYCERRAR(p, "the exit button and Enter");
}

TEST_F(Ventana, Circuit09DrawsRedAndGreenInEveryFrameAndEndsWithSThenEnter) {
  const std::uint32_t VERDE = TRAZO(traxp::VERDE);
  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 240, 96);
  ASSERT_NE(grafica, "");
  ESPERARPANEL();
  // Frame 0: V[7] red, V[8] green; frame 1: V[9] red, V[6]-V[9] green;
  // frame 2: the star point's spectrum in red; frame 3: the phase voltage's
  // spectrum in green. The first frame short of a colour it needs, or "".
  const int areas[4][4] = {{48, 48, 383, 359}, {48, 431, 383, 742}, {431, 48, 766, 359},
                           {431, 431, 766, 742}};
  const bool necesita[4][2] = {{true, true}, {true, true}, {true, false}, {false, true}};
  const auto sincolor = [&](const xwd::TIMAGEN& im) -> std::string {
    for (int i = 0; i < 4; ++i) {
      const int* k = areas[i];
      const int rojos = CONTAR(im, k[0], k[1], k[2], k[3], ROJO);
      const int verdes = CONTAR(im, k[0], k[1], k[2], k[3], VERDE);
      if ((necesita[i][0] && rojos < 40) || (necesita[i][1] && verdes < 40))
        return "frame " + std::to_string(i) + ": " + std::to_string(rojos) + " red, " +
               std::to_string(verdes) + " green";
    }
    return "";
  };
  xwd::TIMAGEN im = CAPTURA();
  for (int i = 0; i < 150 && !sincolor(im).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    im = CAPTURA();
    ASSERT_EQ(im.ANCHO, ANCHO);
  }
  EXPECT_EQ(sincolor(im), "");

  TECLEAR(grafica, "S");
  p.ESCRIBIR("\n");
  VOLVERYCERRAR(p, "S and Enter");
}

// The report waits for Enter on the console; the launcher, the one window
// left, ends the wait with a close request too.
TEST_F(Ventana, FatalErrorReportReachesStandardOutput) {
  for (const bool cierre : {false, true}) {
    SCOPED_TRACE(cierre ? "close request on the launcher" : "Enter on the console");
    proceso::TPROCESO p;
    ASSERT_TRUE(p.INICIAR({KORVEL_FALLO_BIN}, ENTORNO(), *dir_));
    const std::string lanzador = BUSCARVENTANA(true);
    ASSERT_NE(lanzador, "") << p.SALIDA << p.ERRORES;
    const std::string informe =
        "Horror! $#@$#%^&*&^%\n\nlib_basi.vg, bucle de generadores de voltaje\n"
        "... ENTER para finalizar\n";
    // "Sim01" runs an impossible network here.
    ASSERT_TRUE(PULSARHASTA(48, 96, [&] { return p.ESPERARSALIDA(informe, 10.0); }))
        << p.SALIDA << p.ERRORES;
    EXPECT_FALSE(p.ESPERAR(0.5)) << "the report did not wait";
    if (cierre) {
      ASSERT_TRUE(SendCloseRequest(pantalla_, std::stoul(BUSCARVENTANA(true))));
    } else {
      p.ESCRIBIR("\n");
    }
    ASSERT_TRUE(p.ESPERAR(120.0));
    EXPECT_EQ(p.CODIGO, 1) << p.ERRORES;
  }
}

// At full speed the window shows whole sweeps, and a pause keeps one on the
// screen: ten pauses at random moments of circuit 04 each leave its traces
// across (nearly) the whole width of both time frames, and the pause button
// reads the paused state.
TEST_F(Ventana, PauseAtFullSpeedHoldsAWholeSweep) {
#ifdef __SANITIZE_ADDRESS__
  // A pause waits at most a tenth of a second for the sweep's end; under the
  // address sanitizer on a loaded machine a sweep can outlast it. The
  // release build's run is the one that measures this.
  GTEST_SKIP() << "presentation timing: release build only";
#endif
  // Circuit 04: Idc in the default trace colour on top, Iac and the
  // reference in red below.
  const std::uint32_t arriba = AZUL;
  const std::uint32_t abajo = ROJO;
  // The share of a trace area's columns with a pixel of the colour off the
  // grid's rows.
  const auto cubierto = [](const xwd::TIMAGEN& im, const int* a, std::uint32_t color) {
    int columnas = 0;
    for (int x = a[0] + 1; x < a[2]; ++x) {
      bool hay = false;
      for (int y = a[1] + 1; y < a[3] && !hay; ++y) {
        bool rejilla = false;
        for (int k = 1; k < 10; ++k) rejilla |= y == a[1] + int(k * (a[3] - a[1]) / 10.0);
        hay = !rejilla && im.EN(x, y) == color;
      }
      columnas += hay;
    }
    return double(columnas) / (a[2] - a[0] - 1);
  };
  // The pause button and its label.
  const auto boton = [](const xwd::TIMAGEN& im) {
    std::vector<std::uint32_t> v;
    for (int y = ALTO - 1 - 104; y <= ALTO - 1 - 80; ++y)
      for (int x = ANCHO - 1 - 142; x <= ANCHO - 1 - 76; ++x) v.push_back(im.EN(x, y));
    return v;
  };

  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 192);
  ASSERT_NE(grafica, "");
  const xwd::TIMAGEN andando = ESPERARPANEL();
  ASSERT_EQ(andando.ANCHO, ANCHO);
  std::mt19937 azar(20261215);
  std::uniform_int_distribution<int> espera(100, 900);
  for (int pausa = 0; pausa < 10; ++pausa) {
    SCOPED_TRACE("pause " + std::to_string(pausa));
    std::this_thread::sleep_for(std::chrono::milliseconds(espera(azar)));
    // Paused: two screenshots 300 ms apart agree in the oscillograph's
    // square. A click that falls between two polling passes is not seen.
    bool quieto = false;
    for (int clic = 0; clic < 3 && !quieto; ++clic) {
      CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);
      for (int i = 0; i < 10 && !quieto; ++i) {
        const std::vector<std::uint32_t> a = CUADRADO();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        quieto = !a.empty() && a == CUADRADO();
      }
    }
    ASSERT_TRUE(quieto) << "the pause button did not pause the run";
    const xwd::TIMAGEN im = CAPTURA();
    const double c0 = cubierto(im, AREA0, arriba), c1 = cubierto(im, AREA1, abajo);
    std::cout << "[ paused " << pausa << " ] traces across " << c0 * 100 << " % and " << c1 * 100
              << " % of the time frames\n";
    EXPECT_GE(c0, 0.95);
    EXPECT_GE(c1, 0.95);
    EXPECT_NE(boton(im), boton(andando)) << "the pause button looks as it does running";
    // Going on: the button looks as it does running. (Circuit 04 has no
    // states, so every whole sweep draws the same square.)
    bool sigue = false;
    for (int clic = 0; clic < 3 && !sigue; ++clic) {
      CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);
      for (int i = 0; i < 10 && !sigue; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sigue = boton(CAPTURA()) == boton(andando);
      }
    }
    ASSERT_TRUE(sigue) << "the pause button did not end the pause";
  }
  TECLEAR(grafica, "s");
  ASSERT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << p.SALIDA;
  TECLEAR(grafica, "Return");
  VOLVERYCERRAR(p, "S and Return in the window");
}

// The way out and back: S, then Return typed in the graphics window (the
// console behind it is never needed), brings the launcher back, and the next
// circuit runs from it. Circuit 04 has no states, circuit 10 a filter.
TEST_F(Ventana, ReturnInTheWindowLeavesForTheLauncherAndTheNextCircuitRuns) {
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({KORVEL_BIN}, ENTORNO(), *dir_));
  ASSERT_NE(BUSCARVENTANA(true), "") << p.SALIDA << p.ERRORES;
  for (const auto& [bx, by] : {std::pair{48, 192}, std::pair{240, 128}}) {
    const std::string grafica = PULSAR(bx, by);
    ASSERT_NE(grafica, "") << p.SALIDA << p.ERRORES << VENTANAS();
    ASSERT_EQ(ESPERARPANEL().ANCHO, ANCHO);
    TECLEAR(grafica, "s");
    ASSERT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << p.SALIDA;
    p.SALIDA.clear();
    TECLEAR(grafica, "Return");
    const double segundos = VUELTA();
    std::cout << "[ launcher back ] " << segundos << " s after Return\n";
    ASSERT_GE(segundos, 0.0) << "Return in the window did not leave the circuit\n"
                             << p.SALIDA << p.ERRORES << VENTANAS();
  }
  VOLVERYCERRAR(p, "the second circuit's exit");
}

// ---- the end of the program: close request, window killed, X server stopped ----

// Where the program stands when the event comes.
enum class ESTADO { LANZADOR, BARRIDO, PAUSA, CREDITOS, ESPERAENTER };
// The close button (the window manager's WM_DELETE_WINDOW), `xdotool
// windowkill` (the server drops the program's connection) and the X server
// itself going away.
enum class EVENTO { CIERRE, MATAR, SERVIDOR };

struct TCASO {
  int CIRCUITO;  // 0: the launcher alone; 01 has no states, 10 (LC filter) has
  ESTADO EN;
  EVENTO SUCESO;
};

std::string NOMBRECASO(const ::testing::TestParamInfo<TCASO>& i) {
  static const char* const estados[] = {"LauncherIdle", "MidSweep", "Paused", "Credits",
                                        "WaitingForEnter"};
  static const char* const eventos[] = {"CloseRequest", "WindowKilled", "XServerStopped"};
  return (i.param.CIRCUITO ? "Sim" + std::string(i.param.CIRCUITO < 10 ? "0" : "") +
                                 std::to_string(i.param.CIRCUITO) + "_"
                           : "") +
         estados[int(i.param.EN)] + "_" + eventos[int(i.param.SUCESO)];
}

void PrintTo(const TCASO& c, std::ostream* os) { *os << NOMBRECASO({c, 0}); }

std::vector<TCASO> CASOSCIERRE() {
  std::vector<TCASO> casos;
  for (EVENTO e : {EVENTO::CIERRE, EVENTO::MATAR, EVENTO::SERVIDOR}) {
    casos.push_back({0, ESTADO::LANZADOR, e});
    casos.push_back({1, ESTADO::BARRIDO, e});
    for (ESTADO s : {ESTADO::BARRIDO, ESTADO::PAUSA, ESTADO::CREDITOS, ESTADO::ESPERAENTER})
      casos.push_back({10, s, e});
  }
  return casos;
}

// Each case has an X server of its own, since some stop it.
class Cierre : public Ventana, public ::testing::WithParamInterface<TCASO> {
 protected:
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}

  void SetUp() override {
    propio_ = std::make_unique<proceso::TPROCESO>();
    pantalla_ = SERVIDOR(*propio_);
    if (pantalla_.empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
    dir_ = std::make_unique<proceso::TDIRECTORIO>("cierre");
  }

  // Brings the running circuit into the state; false when it does not get there.
  bool LLEVARA(ESTADO estado, const std::string& grafica, proceso::TPROCESO& p) {
    switch (estado) {
      case ESTADO::PAUSA: {
        // At 1/100 of real time the beam moves from one screenshot to the
        // next; paused, the square stands still. A click that falls between
        // two polling passes is not seen, so click until it stands.
        TECLEAR(grafica, "minus minus minus minus");
        for (int clic = 0; clic < 5; ++clic) {
          CLIC(grafica, ANCHO - 1 - 108, ALTO - 1 - 94);  // " PAUSA"
          for (int i = 0; i < 10; ++i) {
            const std::vector<std::uint32_t> a = CUADRADO();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            if (!a.empty() && a == CUADRADO()) return true;
          }
        }
        return false;
      }
      case ESTADO::CREDITOS: {
        // The credits window is a white box over the oscillograph.
        const auto abierta = [](const xwd::TIMAGEN& im) {
          return CONTAR(im, 100, 150, 400, 350, 0xFCFCFC) > 40000;
        };
        for (int clic = 0; clic < 5; ++clic) {
          CLIC(grafica, ANCHO - 1 - 78, 35);  // the emblem button
          if (abierta(CAPTURARHASTA(abierta, 10.0))) return true;
        }
        return false;
      }
      case ESTADO::ESPERAENTER:
        TECLEAR(grafica, "s");
        return p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0);
      default:
        return true;
    }
  }

  std::unique_ptr<proceso::TPROCESO> propio_;
};

// Every case ends in order: a close request on a circuit leaves it as its
// exit does (circuit 10's asks for Enter first unless it is already waiting
// for it, and a close request answers that wait) and the launcher's ends the
// program with 0; a display that is gone ends it with 1 and one line on
// standard error; never with a sanitizer's report.
TEST_P(Cierre, EndsInOrder) {
  const TCASO c = GetParam();
  proceso::TPROCESO p;
  std::string ventana;  // the window the event goes to
  if (c.CIRCUITO == 0) {
    ASSERT_TRUE(p.INICIAR({KORVEL_BIN}, ENTORNO(), *dir_));
    ventana = BUSCARVENTANA("Form1");
  } else {
    ventana = ARRANCAR(p, KORVEL_BIN, c.CIRCUITO == 1 ? 48 : 240, c.CIRCUITO == 1 ? 96 : 128);
    ASSERT_NE(ventana, "");
    ASSERT_EQ(ESPERARPANEL().ANCHO, ANCHO);
    ASSERT_TRUE(LLEVARA(c.EN, ventana, p)) << NOMBRECASO({c, 0}) << ": state not reached\n"
                                           << (p.LEER(), p.SALIDA + p.ERRORES);
  }
  ASSERT_NE(ventana, "") << p.SALIDA << p.ERRORES;
  switch (c.SUCESO) {
    case EVENTO::CIERRE:
      ASSERT_TRUE(SendCloseRequest(pantalla_, std::stoul(ventana)));
      break;
    case EVENTO::MATAR:
      X({"xdotool", "windowkill", ventana});
      break;
    case EVENTO::SERVIDOR:
      propio_->MATAR();
      break;
  }
  if (c.SUCESO == EVENTO::CIERRE && c.CIRCUITO == 10 && c.EN != ESTADO::ESPERAENTER) {
    EXPECT_TRUE(p.ESPERARSALIDA("Pulse Retorno para salir\n", 60.0)) << p.SALIDA << p.ERRORES;
    EXPECT_GT(BUSCARVENTANA(false, 0.0).size(), 0u) << "circuit 10 ended without Enter";
    p.ESCRIBIR("\n");
  }
  // A close request leaves the circuit for the launcher; one on the
  // launcher ends the program.
  if (c.SUCESO == EVENTO::CIERRE && c.CIRCUITO != 0) {
    VOLVERYCERRAR(p, "the close request");
    return;
  }
  ASSERT_TRUE(p.ESPERAR(120.0)) << "still running after the event\n" << p.SALIDA << p.ERRORES;
  std::cout << "[ exit code ] " << NOMBRECASO({c, 0}) << ": " << p.CODIGO << "\n";
  EXPECT_EQ(p.CODIGO, c.SUCESO == EVENTO::CIERRE ? 0 : 1) << p.SALIDA << p.ERRORES;
  if (c.SUCESO != EVENTO::CIERRE) {
    EXPECT_NE(p.ERRORES.find("Korvel: the display was lost.\n"), std::string::npos) << p.ERRORES;
  }
  EXPECT_EQ(p.ERRORES.find("Sanitizer"), std::string::npos) << p.ERRORES;
  EXPECT_EQ(p.ERRORES.find("runtime error"), std::string::npos) << p.ERRORES;
}

INSTANTIATE_TEST_SUITE_P(Tabla, Cierre, ::testing::ValuesIn(CASOSCIERRE()), NOMBRECASO);

}  // namespace
