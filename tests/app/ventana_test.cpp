// The program in a real window: a private Xvfb, the launcher driven with
// xdotool, screenshots read with xwd.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "circuits/circuitos.h"
#include "proceso.h"
#include "xwd.h"

namespace {

constexpr int ANCHO = 1024;
constexpr int ALTO = 768;
constexpr std::uint32_t AZUL = 0x0000A8;      // borders, grids, titles
constexpr std::uint32_t ROJO = 0xA80000;      // circuit 01's load current trace
constexpr std::uint32_t AMARILLO = 0xFCFC54;  // panel texts

// Trace areas of SUBPLOT(2, 2) on a 768-pixel-high screen: x1, y1, x2, y2.
constexpr int AREA0[4] = {48, 48, 383, 359};
constexpr int AREA1[4] = {48, 431, 383, 742};
constexpr int AREA2[4] = {431, 48, 766, 359};
constexpr int AREA3[4] = {431, 431, 766, 742};

class Ventana : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    servidor_ = std::make_unique<proceso::TPROCESO>();
    // -displayfd makes the server pick a free display and tell us its number.
    if (!servidor_->INICIAR({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"}) ||
        !servidor_->ESPERARSALIDA("\n", 60.0)) {
      servidor_.reset();
      return;
    }
    pantalla_ = ":" + servidor_->SALIDA.substr(0, servidor_->SALIDA.find('\n'));
  }
  static void TearDownTestSuite() { servidor_.reset(); }

  void SetUp() override {
    if (!servidor_) GTEST_SKIP() << "no X server could be started (Xvfb)";
    dir_ = std::make_unique<proceso::TDIRECTORIO>("ventana");
  }

  std::vector<std::string> ENTORNO() const {
    return {"DISPLAY=" + pantalla_, "KORVEL_VIDEO=window"};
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
    while (std::chrono::steady_clock::now() < fin) {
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
      if (CONTAR(im, a[0] + 1, a[1] + 1, a[2] - 1, a[3] - 1, AZUL) < 800)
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

  static inline std::unique_ptr<proceso::TPROCESO> servidor_;
  static inline std::string pantalla_;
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
  // The traces move: a later screenshot differs from the first in the
  // oscillograph's square (polled, since the window is presented at its own pace).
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
      if (CONTAR(im, k[0], k[1], k[2], k[1], AZUL) <= largo * 7 / 10)
        return "top border at " + std::to_string(k[0]) + "," + std::to_string(k[1]);
      if (CONTAR(im, k[0], k[1] - 24, k[0] + 200, k[1] - 3, AZUL) <= 20)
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
  ASSERT_TRUE(p.ESPERAR(120.0)) << "key S did not end circuit 01";
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
}

// At full speed every screenshot shows whole sweeps; at 1/100 of real time
// the beam is seen to travel; "+" back to full speed brings the steady
// picture back; a pause shows the beam where it stopped. The pause button's
// beeps print nothing without a sound device.
TEST_F(Ventana, Circuit01ShowsWholeSweepsAndTheBeamAtAPace) {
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

  // " PAUSA": GetMaxX - 138 .. GetMaxX - 78, GetMaxY - 100 .. GetMaxY - 88.
  // Paused, no sweep is ever complete: the window shows the screen as it
  // stands, the beam where it stopped (a sweep end is only an instant).
  // A click whose press and release both fall between two polling passes
  // is not seen (a loaded machine can hold the simulation that long), and a
  // pause right at a sweep's edge shows no beam within the frame: click
  // again until two screenshots show the beam standing within the frame.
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
  ASSERT_TRUE(p.ESPERAR(120.0)) << "key S did not end circuit 01";
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
  EXPECT_EQ(p.ERRORES.find("ALSA"), std::string::npos) << p.ERRORES;
}

// The launcher answers the keyboard: eleven Tabs go round the ten circuit
// buttons and the palette's back to Sim01, and Enter runs circuit 01 (which,
// unlike the others, ends on S without waiting for the console).
TEST_F(Ventana, LauncherTabAndEnterRunCircuit01) {
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR({KORVEL_BIN}, ENTORNO(), *dir_));
  std::string grafica;
  for (int intento = 0; intento < 5 && grafica.empty(); ++intento) {
    const std::string lanzador = BUSCARVENTANA(true);
    ASSERT_NE(lanzador, "") << VENTANAS() << "program ended: " << p.ESPERAR(1.0)
                            << ", exit code " << p.CODIGO << "\n" << p.SALIDA << p.ERRORES;
    TECLEAR(lanzador, "Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return");
    grafica = BUSCARVENTANA(false, 10.0);
  }
  ASSERT_NE(grafica, "") << p.SALIDA << p.ERRORES << VENTANAS();
  ESPERARPANEL();
  TECLEAR(grafica, "S");
  ASSERT_TRUE(p.ESPERAR(120.0)) << "not circuit 01: S did not end it at once";
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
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
  EXPECT_FALSE(p.ESPERAR(1.0)) << "circuit 02 ended without Enter on the console";
  p.ESCRIBIR("\n");
  ASSERT_TRUE(p.ESPERAR(120.0));
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
}

TEST_F(Ventana, Circuit02ExitButtonDoesWhatKeySDoes) {
  proceso::TPROCESO p;
  const std::string grafica = ARRANCAR(p, KORVEL_BIN, 48, 128);
  ASSERT_NE(grafica, "");
  ESPERARPANEL();
  // " SALIR": GetMaxX - 69 .. GetMaxX - 15, GetMaxY - 100 .. GetMaxY - 88.
  CLIC(grafica, ANCHO - 1 - 42, ALTO - 1 - 94);
  EXPECT_FALSE(p.ESPERAR(3.0)) << "circuit 02 ended without Enter on the console";
  p.ESCRIBIR("\n");
  ASSERT_TRUE(p.ESPERAR(120.0)) << "the exit button did not reach FIN";
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
}

TEST_F(Ventana, Circuit09DrawsRedAndGreenInEveryFrameAndEndsWithSThenEnter) {
  constexpr std::uint32_t ROJO = 0xA80000;
  constexpr std::uint32_t VERDE = 0x00A800;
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
  ASSERT_TRUE(p.ESPERAR(120.0)) << "S and Enter did not end circuit 09";
  EXPECT_EQ(p.CODIGO, 0) << p.SALIDA << p.ERRORES;
}

TEST_F(Ventana, FatalErrorReportReachesStandardOutput) {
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
  EXPECT_TRUE(p.VIVO());  // waiting for Enter
  p.ESCRIBIR("\n");
  ASSERT_TRUE(p.ESPERAR(120.0));
  EXPECT_EQ(p.CODIGO, 1) << p.ERRORES;
}

}  // namespace
