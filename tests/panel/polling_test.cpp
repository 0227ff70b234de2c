// Panel set-up and polling: the panel as the run's observer, buttons, the refresh cadence, keys
// and mouse through the platform's input buffers, pause and credits.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "panel/DIBUS.h"
#include "panel/RATON.h"
#include "panel_fixture.h"

namespace paneltest {
namespace {

using namespace ucntrl;

int inicios, pescas, fines, acciones;
void MiInicio() { ++inicios; }
void MiPesca() { ++pescas; }
void MiFin() { ++fines; }
void Accion() { ++acciones; }

class Polling : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    inicios = pescas = fines = acciones = 0;
    filusr::GANCHOS.INICIO = MiInicio;
    filusr::GANCHOS.PESCA = MiPesca;
    filusr::GANCHOS.FIN = MiFin;
  }
  static TCTRLBOTON* Boton(std::size_t i) { return dynamic_cast<TCTRLBOTON*>(CONTROLES.LISTA.at(i).get()); }
};

// Centres of the panel's buttons on the 1024 x 768 surface.
constexpr int CREDITOS_X = 1023 - 78, CREDITOS_Y = 35;
constexpr int PAUSA_X = 1023 - 108, PAUSA_Y = 767 - 94;
constexpr int SALIR_X = 1023 - 42, SALIR_Y = 767 - 94;

TEST_F(Polling, InitObservesTheRunAndCreatesTheButtons) {
  Fill(5);
  INIT();
  ASSERT_EQ(filusr::NOBSERVADORES, 1);
  EXPECT_EQ(filusr::OBSERVADORES[0], &OBSERVADOR);
  EXPECT_EQ(filusr::GANCHOS.PESCA, &MiPesca);
  EXPECT_EQ(filusr::GANCHOS.INICIO, &MiInicio);
  EXPECT_EQ(headless::Pixel(1, 1), 6);
  EXPECT_EQ(headless::Pixel(1023 - 80, 400), 1);

  ASSERT_EQ(CONTROLES.LISTA.size(), 3u);
  EXPECT_TRUE(DISPLAYS.LISTA.empty());
  struct Esperado {
    int x1, y1, x2, y2;
    const char* texto;
    EXTPROC accion;
  };
  const Esperado botones[] = {{1023 - 138, 14, 1023 - 18, 56, "", CREDITOS},
                              {1023 - 160, 767 - 106, 1023 - 78, 767 - 82, " PAUSA", PPAUSA},
                              {1023 - 69, 767 - 106, 1023 - 15, 767 - 82, " SALIR", MiFin}};
  for (std::size_t i = 0; i < 3; ++i) {
    const TCTRLBOTON* b = Boton(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->XX1, botones[i].x1);
    EXPECT_EQ(b->YY1, botones[i].y1);
    EXPECT_EQ(b->XX2, botones[i].x2);
    EXPECT_EQ(b->YY2, botones[i].y2);
    EXPECT_EQ(b->TEXTO1, botones[i].texto);
    EXPECT_EQ(b->XPROC, botones[i].accion);
    EXPECT_EQ(b->LETRACONTROL, '\0');
    EXPECT_EQ(b->RENGLON, 0);
    EXPECT_FALSE(b->APRETADO);
  }
  EXPECT_GT(Count(4, 1023 - 138, 14, 1023 - 18, 56), 30);  // the emblem on the credits button
  EXPECT_GT(Count(0, PAUSA_X - 25, 767 - 101, PAUSA_X + 25, 767 - 87), 20);  // its label
  std::uint16_t x, y;
  bool l, c, r;
  RATON::LEER_RATON(x, y, l, c, r);
  EXPECT_EQ(x, 610);
  EXPECT_EQ(y, 447);

  // A second set-up replaces the lists and does not add the panel twice.
  CONTROLES.INSERT(new TCTRLTEXTO(1, "vieja"));
  INIT();
  EXPECT_EQ(CONTROLES.LISTA.size(), 3u);
  EXPECT_EQ(filusr::NOBSERVADORES, 1);
  filusr::INICIAR();
  filusr::DESPUESDEPASO();
  EXPECT_EQ(inicios, 1);
  EXPECT_EQ(pescas, 1);
  filusr::DEJARDEOBSERVAR(OBSERVADOR);
}

TEST_F(Polling, StartUpHookPaintsControlsDisplaysAndCaption) {
  INIT();
  double v = 2.0;
  INSERT(new TCTRLTEXTO(1, "Etiqueta"));
  INSERTDISPLAY(new TDSPLYNREAL(5, "THD:", "", 8, -1, v));
  const int x1 = wg::GetMaxY() + 3 * wg::TextWidth("M");
  const int W = wg::GetMaxX(), H = wg::GetMaxY();
  EXPECT_EQ(Count(COLORTEXTO, x1, 112, W - 12, 128), 0);
  filusr::INICIAR();
  EXPECT_EQ(inicios, 1);
  EXPECT_GT(Count(COLORTEXTO, x1, 112, W - 12, 128), 20);   // row 1
  EXPECT_GT(Count(COLORTEXTO, x1, 240, W - 12, 256), 20);   // row 5
  EXPECT_GT(Count(COLORTEXTO, W - 147, H - 65, W - 44, H - 49), 20);  // caption
}

// A control over the top-left 5 x 5 pixels that records the mouse events.
struct Grabador : TCTRL {
  std::vector<TMOUSEEVENT>* eventos;
  explicit Grabador(std::vector<TMOUSEEVENT>* e) : TCTRL('z', 0, "", "", 0), eventos(e) {}
  bool TOCADOXY(std::int32_t X, std::int32_t Y) override { return X < 5 && Y < 5; }
  void ACTUARONMOUSE(TMOUSEEVENT E) override { eventos->push_back(E); }
};

TEST_F(Polling, FirstPassSeesAMoveFrom100To0AndQuietPassesDrawNothing) {
  std::vector<TMOUSEEVENT> eventos;
  double v = 1.0, d = 3.0;
  std::int32_t n = 4;
  filusr::OBSERVAR(OBSERVADOR);  // the circuit's PESCA, then the poll
  INSERT(new Grabador(&eventos));
  INSERT(new TCTRLBOTON(200, 200, 260, 212, " B", Accion));
  INSERT(new TCTRLTEXTO(1, "Etiqueta"));
  INSERT(new TCTRLNREALINC('a', 2, "a", "", 4, 1, 0.0, 9.0, 0.0, 1.0, v));
  INSERT(new TCTRLNENTERO('b', 3, "b", "", 4, 0, 9, 0, 1, n));
  INSERTDISPLAY(new TDSPLYNREAL(4, "d", "", 4, 1, d));
  filusr::DESPUESDEPASO();
  EXPECT_EQ(pescas, 1);
  EXPECT_EQ(eventos, (std::vector<TMOUSEEVENT>{ARRIVO, MOVIMIENTO}));
  EXPECT_EQ(XX, 0);
  EXPECT_EQ(YY, 0);
  const std::string antes = headless::Snapshot();
  for (int i = 0; i < 120; ++i) filusr::DESPUESDEPASO();  // includes two display refresh offers
  EXPECT_EQ(pescas, 121);
  EXPECT_EQ(eventos.size(), 2u);
  EXPECT_TRUE(antes == headless::Snapshot());
  EXPECT_EQ(acciones, 0);
}

int pasada;
std::vector<int> ofertas;
struct DisplayContado : TDSPLYNREAL {
  explicit DisplayContado(double& v) : TDSPLYNREAL(1, "", "", 0, 0, v) {}
  void ACTUARONKEY(char) override { ofertas.push_back(pasada); }
};

TEST_F(Polling, DisplaysAreOfferedARefreshEvery51PassesFirstAtThe50th) {
  double v = 0.0;
  ofertas.clear();
  INSERTDISPLAY(new DisplayContado(v));
  for (pasada = 1; pasada <= 160; ++pasada) UCNTRLPESCA();
  EXPECT_EQ(ofertas, (std::vector<int>{50, 101, 152}));
  EXPECT_EQ(CONTADOR, 160 % 51);  // never reset: a new panel goes on counting
  INIT();
  EXPECT_EQ(CONTADOR, 160 % 51);
}

std::vector<char> teclasS;
void TeclaS() { teclasS.push_back('S'); }

TEST_F(Polling, OneKeyPerPassExtendedKeysAndEnter) {
  double f = 5.0, k = 5.0;
  INSERT(new TCTRLNREALINC('f', 1, "F", "", 4, 1, 0.0, 9.0, 0.0, 1.0, f));
  INSERT(new TCTRLNREALINC('k', 2, "K", "", 4, 1, 0.0, 9.0, 0.0, 1.0, k));
  INSERT(new TCTRLPROCEDURE('s', 3, "Salir", TeclaS));
  teclasS.clear();
  headless::InjectText("FF");
  UCNTRLPESCA();
  EXPECT_EQ(f, 6.0);
  UCNTRLPESCA();
  EXPECT_EQ(f, 7.0);
  UCNTRLPESCA();
  EXPECT_EQ(f, 7.0);

  headless::InjectKey(headless::Key::Delete);  // 0 then "S"
  UCNTRLPESCA();
  EXPECT_TRUE(teclasS.empty());
  UCNTRLPESCA();
  EXPECT_EQ(teclasS.size(), 1u);

  headless::InjectClose();  // 0 then "k": the lower case of K
  UCNTRLPESCA();
  UCNTRLPESCA();
  EXPECT_EQ(k, 4.0);

  const std::string antes = headless::Snapshot();
  headless::InjectKey(headless::Key::Enter);
  UCNTRLPESCA();
  EXPECT_FALSE(wg::KeyPressed());
  EXPECT_TRUE(antes == headless::Snapshot());
  EXPECT_EQ(f, 7.0);
  EXPECT_EQ(k, 4.0);
  EXPECT_EQ(teclasS.size(), 1u);
}

// The window's close request (0 then 107) ends the circuit through FIN, as
// the exit button does, once the controls have had the pair; a 107 that is
// a character of its own ("k"), or the code of another pair, does not.
TEST_F(Polling, TheCloseRequestRunsTheExitProcedureAfterTheControls) {
  struct Caso {
    const char* nombre;
    void (*teclear)();
    int pasadas;
    double k;  // K after the passes: the pair's "k" reaches the controls
    int fines;
  };
  const Caso casos[] = {
      {"close request", [] { headless::InjectClose(); }, 2, 4.0, 1},
      {"typed k", [] { headless::InjectChar('k'); }, 1, 4.0, 0},
      {"k after Delete's pair",
       [] {
         headless::InjectKey(headless::Key::Delete);
         headless::InjectChar('k');
       },
       3, 4.0, 0},
      {"close request after Delete's pair",
       [] {
         headless::InjectKey(headless::Key::Delete);
         headless::InjectClose();
       },
       4, 4.0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    INIT();
    double k = 5.0;
    INSERT(new TCTRLNREALINC('k', 2, "K", "", 4, 1, 0.0, 9.0, 0.0, 1.0, k));
    fines = 0;
    c.teclear();
    for (int i = 0; i < c.pasadas; ++i) {
      EXPECT_EQ(fines, 0) << "pass " << i;
      UCNTRLPESCA();
    }
    EXPECT_FALSE(wg::KeyPressed());
    EXPECT_EQ(k, c.k);
    EXPECT_EQ(fines, c.fines);
  }
}

// A control that records every key it is offered.
class Oyente : public TCTRL {
 public:
  explicit Oyente(std::vector<char>& v) : TCTRL('z', 1, "", "", 0), oidas(v) {}
  void ACTUARONKEY(char LETRA) override { oidas.push_back(LETRA); }
  std::vector<char>& oidas;
};

int pasadas = 0;
bool pausar = false;
// As the pause button would: the first pass pauses, the third resumes.
void Pasada() {
  ++pasadas;
  if (pausar) PAUSA = pasadas < 3;
}

TEST_F(Polling, ControlsAreOfferedOnlyPressedKeysAndThePassHookRunsEveryPass) {
  std::vector<char> oidas;
  INSERT(new Oyente(oidas));
  pasadas = 0;
  pausar = false;
  ALPASAR = Pasada;
  UCNTRLPESCA();
  headless::InjectText("q");
  UCNTRLPESCA();
  UCNTRLPESCA();
  EXPECT_EQ(oidas, std::vector<char>{'q'});
  EXPECT_EQ(pasadas, 3);
  // Paused, the passes repeat within one after-step call, the hook in each.
  pasadas = 0;
  pausar = true;
  UCNTRLPESCA();
  ALPASAR = nullptr;
  pausar = false;
  EXPECT_FALSE(PAUSA);
  EXPECT_EQ(pasadas, 3);
  EXPECT_EQ(oidas, std::vector<char>{'q'});
}

TEST_F(Polling, MouseOnAButtonThroughThePasses) {
  enum Paso { PULSA, SUELTA, MUEVE, PULSADER, SUELTADER };
  struct Accion_ {
    Paso paso;
    int x, y;
  };
  struct Caso {
    const char* nombre;
    std::vector<Accion_> pasos;
    std::vector<bool> apretado;  // after each pass
    int acciones;
  };
  const int dentro = 230, fuera = 400;
  const Caso casos[] = {
      {"click", {{PULSA, dentro, 206}, {SUELTA, dentro, 206}}, {true, false}, 1},
      {"press, leave, release", {{PULSA, dentro, 206}, {MUEVE, fuera, 206}, {SUELTA, fuera, 206}}, {true, false, false}, 0},
      {"press outside, release inside",
       {{PULSA, fuera, 206}, {MUEVE, dentro, 206}, {SUELTA, dentro, 206}},
       {false, false, false},
       0},
      {"right button", {{PULSADER, dentro, 206}, {SUELTADER, dentro, 206}}, {false, false}, 0},
      {"rounded left edge", {{PULSA, 197, 206}, {SUELTA, 197, 206}}, {true, false}, 1},
      {"bottom edge is outside", {{PULSA, dentro, 212}, {SUELTA, dentro, 212}}, {false, false}, 0},
  };
  for (const Caso& c : casos) {
    CONTROLES.INIT();
    headless::ResetMouse();
    acciones = 0;
    Fill(5);
    INSERT(new TCTRLBOTON(200, 200, 260, 212, " B", Accion));
    TCTRLBOTON* boton = Boton(0);
    // The region reaches below the face: its 16-pixel label hangs out of it.
    const std::string elevada = Region(190, 195, 270, 235);
    std::string apretada;
    for (std::size_t i = 0; i < c.pasos.size(); ++i) {
      const Accion_& a = c.pasos[i];
      switch (a.paso) {
        case PULSA: headless::MousePress(a.x, a.y, wg::MouseButtonLeft); break;
        case SUELTA: headless::MouseRelease(a.x, a.y, wg::MouseButtonLeft); break;
        case MUEVE: headless::MouseMove(a.x, a.y); break;
        case PULSADER: headless::MousePress(a.x, a.y, wg::MouseButtonRight); break;
        case SUELTADER: headless::MouseRelease(a.x, a.y, wg::MouseButtonRight); break;
      }
      UCNTRLPESCA();
      EXPECT_EQ(boton->APRETADO, c.apretado[i]) << c.nombre << " pass " << i;
      if (boton->APRETADO) apretada = Region(190, 195, 270, 235);
    }
    EXPECT_EQ(acciones, c.acciones) << c.nombre;
    // Every face is drawn on the screen as it stood before the button came:
    // the pressed face is the bare pressed drawing, and a face raised again
    // is the first raised face, with nothing left of the pressed label.
    EXPECT_TRUE(Region(190, 195, 270, 235) == elevada) << c.nombre << ": raised face";
    if (!apretada.empty()) {
      Fill(5);
      DIBUS::INSIGNIA_ON(200, 200, " B", 60, 12);
      EXPECT_TRUE(apretada == Region(190, 195, 270, 235)) << c.nombre << ": pressed face";
    }
  }
}

// The credits face: the pressed emblem, twice the raised size, overflows the
// face; raising it again leaves nothing of it.
TEST_F(Polling, CreditsFaceRaisedAgainLeavesNothingOfThePressedEmblem) {
  CONTROLES.INIT();
  Fill(1);
  INSERT(new TCTRLBOTON(300, 100, 420, 142, "", nullptr));
  TCTRLBOTON* boton = Boton(0);
  const std::string elevada = Region(290, 90, 460, 160);
  boton->ACTUARONMOUSE(BOTONIZQABAJO);
  const std::string apretada = Region(290, 90, 460, 160);
  EXPECT_FALSE(apretada == elevada);
  boton->ACTUARONMOUSE(BOTONIZQARRIBA);
  EXPECT_TRUE(Region(290, 90, 460, 160) == elevada);
}

// Action entries that play the user's mouse in the middle of a pause, so that
// the whole sequence is driven by the keys waiting in the buffer.
void PulsarPausa() { headless::MousePress(PAUSA_X, PAUSA_Y, wg::MouseButtonLeft); }
void SoltarPausa() { headless::MouseRelease(PAUSA_X, PAUSA_Y, wg::MouseButtonLeft); }
void PulsarSalir() { headless::MousePress(SALIR_X, SALIR_Y, wg::MouseButtonLeft); }
void SoltarSalir() { headless::MouseRelease(SALIR_X, SALIR_Y, wg::MouseButtonLeft); }
void PulsarCreditos() { headless::MousePress(CREDITOS_X, CREDITOS_Y, wg::MouseButtonLeft); }
void SoltarCreditos() { headless::MouseRelease(CREDITOS_X, CREDITOS_Y, wg::MouseButtonLeft); }
double variable;
struct Nota {
  bool pausa;
  double valor;
  bool operator==(const Nota&) const = default;
};
std::vector<Nota> notas;
void Anotar() { notas.push_back({PAUSA, variable}); }

// Ends a test that would otherwise spin in the pause forever: the pause keeps
// polling with no key waiting only when the script has gone wrong.
struct Guardian : TCTRL {
  long ociosas = 0;
  Guardian() : TCTRL('z', 0, "", "", 0) {}
  void ACTUARONKEY(char LETRA) override {
    ociosas = LETRA == SINTECLA ? ociosas + 1 : 0;
    if (ociosas > 200000) throw std::runtime_error("the pause never ended");
  }
};

class Pausa : public Polling {
 protected:
  void SetUp() override {
    Polling::SetUp();
    INIT();
    variable = 1.0;
    notas.clear();
    INSERT(new TCTRLNREALINC('f', 1, "F", "", 4, 1, 0.0, 9.0, 0.0, 1.0, variable));
    INSERT(new TCTRLPROCEDURE('P', 2, "", PulsarPausa));
    INSERT(new TCTRLPROCEDURE('R', 3, "", SoltarPausa));
    INSERT(new TCTRLPROCEDURE('X', 4, "", PulsarSalir));
    INSERT(new TCTRLPROCEDURE('Y', 5, "", SoltarSalir));
    INSERT(new TCTRLPROCEDURE('C', 6, "", PulsarCreditos));
    INSERT(new TCTRLPROCEDURE('D', 7, "", SoltarCreditos));
    INSERT(new TCTRLPROCEDURE('Q', 8, "", Anotar));
    INSERT(new Guardian);
    // The pause button held down: the pause starts at its release.
    PulsarPausa();
    filusr::DESPUESDEPASO();
    EXPECT_TRUE(Boton(1)->APRETADO);
    EXPECT_FALSE(PAUSA);
    pescas = 0;
  }
};

TEST_F(Pausa, KeysAndTheExitButtonActWhileThePauseHolds) {
  // Release (pause on), F, note, press and release exit, note, press and release pause (off).
  headless::InjectText("RFQXYQPR");
  ASSERT_NO_THROW(filusr::DESPUESDEPASO());
  EXPECT_EQ(pescas, 1);  // all within one after-step call
  EXPECT_EQ(notas, (std::vector<Nota>{{true, 2.0}, {true, 2.0}}));
  EXPECT_EQ(fines, 1);
  EXPECT_FALSE(PAUSA);
  EXPECT_FALSE(wg::KeyPressed());
  EXPECT_FALSE(Boton(1)->APRETADO);
  EXPECT_FALSE(Boton(2)->APRETADO);
  // The next step polls once and goes on.
  headless::InjectText("F");
  filusr::DESPUESDEPASO();
  EXPECT_EQ(variable, 3.0);
  EXPECT_EQ(pescas, 2);
}

TEST_F(Pausa, CreditsOpenedDuringAPauseLeaveItOn) {
  const std::string debajo = Region(49, 80, 449, 400);
  std::atomic<bool> visto{false};
  std::thread usuario([&] {
    visto = EsperarVentanaCreditos();
    headless::InjectText("QPR");  // the key that closes the window is then handled by the panel
  });
  // Release (pause on), press and release the credits button.
  headless::InjectText("RCD");
  ASSERT_NO_THROW(filusr::DESPUESDEPASO());
  usuario.join();
  EXPECT_TRUE(visto);
  EXPECT_EQ(pescas, 1);
  EXPECT_EQ(notas, (std::vector<Nota>{{true, 1.0}}));
  EXPECT_FALSE(PAUSA);
  EXPECT_TRUE(Region(49, 80, 449, 400) == debajo);
  EXPECT_FALSE(Boton(0)->APRETADO);
}

}  // namespace
}  // namespace paneltest
