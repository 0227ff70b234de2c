#include "usuario.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>

#include "circuits/esqueleto.h"
#include "corrida.h"
#include "engine/variable.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace usuario {

namespace {

namespace wg = wingraph;
using headless::Key;

// The distributions of the standard library may differ between library
// versions; these do not, so a seed replays the same user everywhere.
struct TAZAR {
  std::mt19937_64 g;
  explicit TAZAR(uint64_t semilla) : g(semilla) {}
  double U() { return static_cast<double>(g() >> 11) * 0x1.0p-53; }
  int E(int a, int b) { return a + static_cast<int>(g() % static_cast<uint64_t>(b - a + 1)); }
  bool P(double p) { return U() < p; }
};

constexpr std::size_t kMaxFallos = 20;
// No sweep of any circuit takes a fraction of this many steps; one that does
// is not coming to its end.
constexpr int64_t kMaxPasosBarrido = 2000000;

char MAYUSCULA(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One key as the user presses it.
struct TTECLA {
  enum { CARACTER, EXTENDIDA } TIPO = CARACTER;
  char C = 0;
  Key K = Key::Up;
  int MOD = headless::ModNone;

  // The characters the panel will read from it.
  std::string CARACTERES() const {
    if (TIPO == CARACTER) return {C};
    const unsigned char codigo = wg::input::ExtendedCode(K, MOD);
    if (codigo != 0) return {'\0', static_cast<char>(codigo)};
    switch (K) {
      case Key::Enter: return {'\r'};
      case Key::Escape: return {'\x1b'};
      case Key::Backspace: return {'\b'};
      default: return {'\t'};
    }
  }
  void PULSAR() const {
    if (TIPO == CARACTER) {
      headless::InjectChar(C);
    } else {
      headless::InjectKey(K, MOD);
    }
  }
};

struct TCONTROLADO {
  ucntrl::TCTRLNREALINC* REAL = nullptr;
  ucntrl::TCTRLNENTERO* ENTERO = nullptr;
  double INICIAL = 0.0;  // its value when the run started
  bool DENTRO = true;    // which lay within its limits
};

// A click on a button spread over the passes the panel needs to see it: a
// held left button let go first, then the press over the button, then the
// release over it.
enum class PASOGESTO { NINGUNO, SOLTARANTES, PULSAR, SOLTAR };

struct TESTADO {
  const TOPCIONES* O = nullptr;
  TAZAR Z{1};
  TAZAR ZAJUSTE{1};
  TINFORME I;
  bool BUSCADO = false;  // the panel's lists were searched
  ucntrl::TCTRLBOTON* PAUSA = nullptr;
  ucntrl::TCTRLBOTON* CREDITOS = nullptr;
  ucntrl::TCTRLBOTON* SALIR = nullptr;
  std::vector<ucntrl::TCTRLBOTON*> BOTONES;
  std::string SALIDA;  // key codes that end the circuit
  std::string LETRAS;  // key codes of every other control
  std::vector<TCONTROLADO> CONTROLADOS;
  std::string AJUSTE;  // the setting's keys still to type
  double TANTERIOR = -std::numeric_limits<double>::infinity();
  bool BARRIDOPENDIENTE = false;  // the last after-step call ended a sweep
  bool DETENIDO = false;          // a sweep end has ended the run
  int64_t PASOSBARRIDO = 0;
  int64_t PASADASENPAUSA = 0;
  int64_t LIMITEPAUSA = 0;
  int64_t OCIO = 0;
  int64_t PRIMERAPAUSA = 0;  // passes at which the first pause and credits are asked for
  int64_t PRIMEROSCREDITOS = 0;
  bool ENPAUSA = false;  // the last pass was a paused one
  double SESGO = 0.5;  // chance of the upper case of a control's key
  PASOGESTO GESTO = PASOGESTO::NINGUNO;
  ucntrl::TCTRLBOTON* BLANCO = nullptr;  // the button being clicked
  bool TERMINADO = false;  // enough events were given
  std::set<std::string> NOFINITOSVISTOS;
};

TESTADO E;

void FALLO(const std::string& que) {
  if (E.I.FALLOS.size() < kMaxFallos) {
    E.I.FALLOS.push_back("sweep " + std::to_string(E.I.BARRIDOS + 1) + ", step " +
                         std::to_string(E.I.PASOS) + ": " + que);
  }
  if (E.I.FALLOS.size() >= kMaxFallos) esqueleto::DETENER = true;
}

// ---- what the user does ---------------------------------------------------------

// Neither an exit control's letter nor the window's close request (Alt+F4
// gives the same pair): both end the circuit, which is no robustness fault.
bool SEGURA(const TTECLA& t) {
  const std::string s = t.CARACTERES();
  if (s.size() == 2 && s[0] == '\0' && static_cast<unsigned char>(s[1]) == wg::input::CloseCode) {
    return false;
  }
  for (char c : s) {
    if (E.SALIDA.find(MAYUSCULA(c)) != std::string::npos) return false;
  }
  return true;
}

void PULSARTECLA(const TTECLA& t, int veces = 1) {
  for (int i = 0; i < veces; ++i) t.PULSAR();
  E.I.TECLAS += veces;
  E.I.EVENTOS += veces;
}

TTECLA TECLAALAZAR() {
  TAZAR& z = E.Z;
  for (;;) {
    TTECLA t;
    const int w = z.E(0, 99);
    if (w < 40 && !E.LETRAS.empty()) {
      const char c = E.LETRAS[static_cast<std::size_t>(z.E(0, static_cast<int>(E.LETRAS.size()) - 1))];
      // Upper case mostly one way for a while: the user pushes a control to
      // its limit and past it, then back.
      t.C = !z.P(E.SESGO) && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (w < 60) {
      t.C = static_cast<char>(z.P(0.5) ? 'a' + z.E(0, 25) : 'A' + z.E(0, 25));
    } else if (w < 68) {
      t.C = static_cast<char>('0' + z.E(0, 9));
    } else if (w < 78) {
      static const std::string signos = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
      t.C = signos[static_cast<std::size_t>(z.E(0, static_cast<int>(signos.size()) - 1))];
    } else if (w < 92) {
      t.TIPO = TTECLA::EXTENDIDA;
      t.K = static_cast<Key>(z.E(static_cast<int>(Key::Up), static_cast<int>(Key::F12)));
      const int mods[] = {headless::ModNone, headless::ModShift, headless::ModCtrl,
                          headless::ModAlt};
      t.MOD = mods[z.E(0, 3)];
    } else if (w < 96) {
      t.TIPO = TTECLA::EXTENDIDA;
      t.K = static_cast<Key>(z.E(static_cast<int>(Key::Enter), static_cast<int>(Key::Tab)));
    } else {
      t.C = static_cast<char>(z.E(128, 255));  // accented letters and the rest of CP850
    }
    if (SEGURA(t)) return t;
  }
}

// A point where the pointer touches nothing: the middle of the panel column.
void PUNTONEUTRO(int& x, int& y) {
  x = wg::GetMaxX() - 80;
  y = wg::GetMaxY() / 2;
}

// The panel takes the queued mouse messages up to the first change of the
// buttons and acts at that message's own position (a message dropped from a
// full ring hands the change on to the next one). So no message that leaves
// the left button up lies over the exit button: such a message goes to the
// neutral point instead, and no release can ever click the exit, whatever is
// queued before or after it. Pressing on the exit and dragging away still
// happen.
void LEJOSDESALIR(int& x, int& y, int botones) {
  if ((botones & wg::MouseButtonLeft) != 0) return;
  // As the panel reads the position: 16 bits a coordinate.
  if (E.SALIR->TOCADOXY(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))) {
    PUNTONEUTRO(x, y);
  }
}

void MOVER(int x, int y) {
  LEJOSDESALIR(x, y, wg::GetMouseButtons());
  headless::MouseMove(x, y);
}

void APRETAR(int x, int y, int b) {
  LEJOSDESALIR(x, y, wg::GetMouseButtons() | b);
  headless::MousePress(x, y, b);
}

void SOLTAR(int x, int y, int b) {
  LEJOSDESALIR(x, y, wg::GetMouseButtons() & ~b);
  headless::MouseRelease(x, y, b);
}

void GIRAR(int x, int y, int d) {
  LEJOSDESALIR(x, y, wg::GetMouseButtons());
  headless::MouseWheel(x, y, d);
}

void POSICIONALAZAR(int& x, int& y) {
  TAZAR& z = E.Z;
  const int W = wg::GetMaxX();
  const int H = wg::GetMaxY();
  const int w = z.E(0, 99);
  if (w < 25) {
    const ucntrl::TCTRLBOTON* b = E.BOTONES[static_cast<std::size_t>(z.E(0, 2))];
    x = z.E(b->XX1 - 6, b->XX2 + 2);  // the edges and just beyond them
    y = z.E(b->YY1 - 2, b->YY2 + 2);
  } else if (w < 50) {
    x = z.E(H + 1, W);
    y = z.E(0, H);
  } else if (w < 65) {
    const traxp::CUADRO& c = traxp::CANAL[z.E(0, 3)];
    x = z.E(c.XFP1, c.XFP2);
    y = z.E(c.YFP1, c.YFP2);
  } else if (w < 95 || wg::GetMouseButtons() == 0) {
    x = z.E(0, W);
    y = z.E(0, H);
  } else {
    // Dragging beyond the window's edges.
    x = z.E(-60, W + 60);
    y = z.E(-60, H + 60);
  }
}

void MENSAJEALAZAR() {
  TAZAR& z = E.Z;
  int x, y;
  POSICIONALAZAR(x, y);
  const int botones[] = {wg::MouseButtonLeft, wg::MouseButtonLeft, wg::MouseButtonLeft,
                         wg::MouseButtonRight, wg::MouseButtonRight, wg::MouseButtonMiddle};
  const int w = z.E(0, 99);
  if (w < 50) {
    MOVER(x, y);
  } else if (w < 70) {
    APRETAR(x, y, botones[z.E(0, 5)]);
  } else if (w < 90) {
    const int apretados = wg::GetMouseButtons();
    int b = botones[z.E(0, 5)];
    if (apretados != 0 && z.P(0.8)) {
      while ((apretados & b) == 0) b = botones[z.E(0, 5)];
    }
    SOLTAR(x, y, b);
  } else {
    GIRAR(x, y, z.P(0.5) ? 1 : -1);
  }
  ++E.I.RATON;
  ++E.I.EVENTOS;
}

void EMPEZARGESTO(ucntrl::TCTRLBOTON* boton) {
  E.BLANCO = boton;
  E.GESTO = ucntrl::IZQUIERDA ? PASOGESTO::SOLTARANTES : PASOGESTO::PULSAR;
}

void SEGUIRGESTO() {
  const int cx = (E.BLANCO->XX1 + E.BLANCO->XX2) / 2;
  const int cy = (E.BLANCO->YY1 + E.BLANCO->YY2) / 2;
  int x, y;
  switch (E.GESTO) {
    case PASOGESTO::SOLTARANTES:
      PUNTONEUTRO(x, y);
      SOLTAR(x, y, wg::MouseButtonLeft);
      E.GESTO = PASOGESTO::PULSAR;
      break;
    case PASOGESTO::PULSAR:
      MOVER(cx, cy);
      APRETAR(cx, cy, wg::MouseButtonLeft);
      E.I.RATON += 1;
      E.I.EVENTOS += 1;
      E.GESTO = PASOGESTO::SOLTAR;
      break;
    case PASOGESTO::SOLTAR:
      SOLTAR(cx, cy, wg::MouseButtonLeft);
      E.GESTO = PASOGESTO::NINGUNO;
      break;
    case PASOGESTO::NINGUNO:
      return;
  }
  E.I.RATON += 1;
  E.I.EVENTOS += 1;
}

void ACTUAR() {
  TAZAR& z = E.Z;
  if (z.P(0.005)) {
    const double sesgos[] = {0.1, 0.5, 0.9};
    E.SESGO = sesgos[z.E(0, 2)];
  }
  const int w = z.E(0, 999);
  if (w < 550) {
    // One key, or one held down until the keyboard repeats it past the ring.
    PULSARTECLA(TECLAALAZAR(), z.P(0.85) ? 1 : z.E(2, 60));
  } else if (w < 960) {
    const int n = z.P(0.75) ? 1 : z.E(2, 24);
    for (int i = 0; i < n; ++i) MENSAJEALAZAR();
  } else if (w < 975) {
    E.OCIO = z.E(1, 600);  // the user looks at the screen for a while
  } else if (w < 990) {
    return;
  } else if (w < 995) {
    EMPEZARGESTO(E.PAUSA);
  } else {
    EMPEZARGESTO(E.CREDITOS);
  }
}

// The credits window waits on this very thread for a key or a click, so the
// user answers it as it opens: with a key mostly, with a click at times, and
// letting go of any held button first (the window waits a click out to its
// release, and a held button would keep it waiting).
void CREDITOSRESPONDIDOS() {
  ++E.I.CREDITOS;
  const int apretados = wg::GetMouseButtons();
  for (int b : {wg::MouseButtonLeft, wg::MouseButtonRight}) {
    if ((apretados & b) == 0) continue;
    SOLTAR(wg::GetMouseX(), wg::GetMouseY(), b);
    ++E.I.RATON;
    ++E.I.EVENTOS;
  }
  if (E.Z.P(0.75)) {
    if (!wg::KeyPressed()) PULSARTECLA(TECLAALAZAR());
  } else {
    int x, y;
    POSICIONALAZAR(x, y);
    APRETAR(x, y, wg::MouseButtonLeft);
    SOLTAR(x, y, wg::MouseButtonLeft);
    E.I.RATON += 2;
    E.I.EVENTOS += 2;
  }
  ucntrl::CREDITOS();
}

// In place of the circuit's end, on the exit button and the exit keys: the
// hand keeps clear of them, and a slip is reported, not obeyed.
void SALIDAALCANZADA() {
  FALLO("the user reached the circuit's exit, which the hand must keep clear of");
  esqueleto::DETENER = true;
}

// The user's hand: the panel calls it in every polling pass, the paused ones
// included, between the keyboard and the mouse of the pass.
void MANO() {
  ++E.I.PASADAS;
  if (ucntrl::PAUSA && !E.ENPAUSA) {
    ++E.I.PAUSAS;
    E.LIMITEPAUSA = E.Z.E(1, 400);
  }
  E.ENPAUSA = ucntrl::PAUSA;
  E.PASADASENPAUSA = ucntrl::PAUSA ? E.PASADASENPAUSA + 1 : 0;
  const bool quieto = E.TERMINADO || E.O->ACTIVIDAD <= 0.0;
  if (E.GESTO != PASOGESTO::NINGUNO) {
    SEGUIRGESTO();
  } else if (!E.AJUSTE.empty()) {
    if (!wg::KeyPressed()) {
      TTECLA t;
      t.C = E.AJUSTE.front();
      E.AJUSTE.erase(0, 1);
      PULSARTECLA(t);
    }
  } else if (ucntrl::PAUSA && (quieto || E.PASADASENPAUSA > E.LIMITEPAUSA)) {
    EMPEZARGESTO(E.PAUSA);
    SEGUIRGESTO();
  } else if (quieto) {
    return;
  } else if (E.PRIMERAPAUSA > 0 && E.I.PASADAS >= E.PRIMERAPAUSA && !ucntrl::PAUSA) {
    E.PRIMERAPAUSA = 0;
    EMPEZARGESTO(E.PAUSA);
    SEGUIRGESTO();
  } else if (E.PRIMEROSCREDITOS > 0 && E.I.PASADAS >= E.PRIMEROSCREDITOS && !ucntrl::PAUSA) {
    E.PRIMEROSCREDITOS = 0;
    EMPEZARGESTO(E.CREDITOS);
    SEGUIRGESTO();
  } else if (E.OCIO > 0) {
    --E.OCIO;
  } else if (E.Z.P(E.O->ACTIVIDAD)) {
    ACTUAR();
  }
  if (E.O->EVENTOS >= 0 && E.I.EVENTOS >= E.O->EVENTOS && !E.TERMINADO) {
    E.TERMINADO = true;
    esqueleto::DETENER = true;
  }
}

// ---- finding the panel ------------------------------------------------------------

void ENCONTRARPANEL() {
  for (const auto& p : ucntrl::CONTROLES.LISTA) {
    if (auto* b = dynamic_cast<ucntrl::TCTRLBOTON*>(p.get())) {
      if (b->XPROC == ucntrl::PPAUSA) E.PAUSA = b;
      if (b->XPROC == ucntrl::CREDITOS) E.CREDITOS = b;
      if (b->XPROC == esqueleto::FIN) E.SALIR = b;
    } else if (auto* pr = dynamic_cast<ucntrl::TCTRLPROCEDURE*>(p.get())) {
      if (pr->PROC == esqueleto::FIN) {
        E.SALIDA += pr->LETRACONTROL;
        pr->PROC = SALIDAALCANZADA;
      } else {
        E.LETRAS += pr->LETRACONTROL;
      }
    } else if (auto* r = dynamic_cast<ucntrl::TCTRLNREALINC*>(p.get())) {
      E.LETRAS += r->LETRACONTROL;
      E.CONTROLADOS.push_back(
          {r, nullptr, *r->PVAR, *r->PVAR >= r->MINVAL && *r->PVAR <= r->MAXVAL});
    } else if (auto* n = dynamic_cast<ucntrl::TCTRLNENTERO*>(p.get())) {
      E.LETRAS += n->LETRACONTROL;
      E.CONTROLADOS.push_back(
          {nullptr, n, double(*n->PVAR), *n->PVAR >= n->MINVAL && *n->PVAR <= n->MAXVAL});
    }
  }
  E.BOTONES = {E.CREDITOS, E.PAUSA, E.SALIR};
  if (E.PAUSA == nullptr || E.CREDITOS == nullptr || E.SALIR == nullptr) {
    FALLO("the panel has no pause, credits or exit button");
    esqueleto::DETENER = true;
    return;  // no hand without them: it could not keep clear of the exit
  }
  E.CREDITOS->XPROC = CREDITOSRESPONDIDOS;
  E.SALIR->XPROC = SALIDAALCANZADA;
  // A setting: each control's key typed a few times, in either case.
  if (E.O->AJUSTE != 0) {
    for (char c : E.LETRAS) {
      if (c < 'A' || c > 'Z' || E.SALIDA.find(c) != std::string::npos) continue;
      const int veces = E.ZAJUSTE.E(0, 12);
      for (int i = 0; i < veces; ++i) {
        E.AJUSTE += E.ZAJUSTE.P(0.6) ? c : static_cast<char>(c - 'A' + 'a');
      }
    }
  }
  ucntrl::ALPASAR = MANO;
}

// ---- the checks -----------------------------------------------------------------------

void REVISARCONTROLES() {
  for (const TCONTROLADO& c : E.CONTROLADOS) {
    if (c.REAL != nullptr) {
      const double v = *c.REAL->PVAR;
      if (!std::isfinite(v) ||
          (c.DENTRO && (v < c.REAL->MINVAL || v > c.REAL->MAXVAL))) {
        FALLO("control " + std::string(1, c.REAL->LETRACONTROL) + " = " + std::to_string(v) +
              " outside [" + std::to_string(c.REAL->MINVAL) + ", " +
              std::to_string(c.REAL->MAXVAL) + "]");
      }
    } else {
      const int32_t v = *c.ENTERO->PVAR;
      if (c.DENTRO && (v < c.ENTERO->MINVAL || v > c.ENTERO->MAXVAL)) {
        FALLO("control " + std::string(1, c.ENTERO->LETRACONTROL) + " = " + std::to_string(v) +
              " outside [" + std::to_string(c.ENTERO->MINVAL) + ", " +
              std::to_string(c.ENTERO->MAXVAL) + "]");
      }
    }
  }
}

void REVISARDISPLAYS() {
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
    if (d == nullptr || std::isfinite(*d->PVAR)) continue;
    const std::string linea = d->LINEA();
    if (linea.find("NaN") == std::string::npos && linea.find("Inf") == std::string::npos) {
      FALLO("display '" + d->TEXTO1 + "' holds a value that is not finite but shows '" + linea +
            "'");
    } else if (E.NOFINITOSVISTOS.insert(d->TEXTO1).second) {
      E.I.NOFINITOS.push_back("sweep " + std::to_string(E.I.BARRIDOS) + ": '" + linea + "'");
    }
  }
}

void BARRIDOTERMINADO() {
  E.BARRIDOPENDIENTE = false;
  ++E.I.BARRIDOS;
  E.I.MAXPASOSBARRIDO = std::max(E.I.MAXPASOSBARRIDO, E.PASOSBARRIDO);
  E.PASOSBARRIDO = 0;
  REVISARDISPLAYS();
  REVISARCONTROLES();
  if (E.O->ALBARRIDO) E.O->ALBARRIDO(E.I.BARRIDOS);
}

// Every after-step call, before the circuit samples: the time and the controls.
void PASO() {
  if (!E.BUSCADO) {
    E.BUSCADO = true;
    ENCONTRARPANEL();
  }
  const double t = variable::T;
  if (E.BARRIDOPENDIENTE) {
    BARRIDOTERMINADO();
    if (t >= E.TANTERIOR) {
      // A sweep end that ended the run leaves the time where it was.
      E.DETENIDO = true;
      if (!esqueleto::DETENER) FALLO("the time did not move back after the sweep end");
    } else if (!(t >= variable::TINICIAL)) {
      FALLO("after the sweep end T = " + std::to_string(t) + ", before the sweep's start");
    }
  } else if (E.I.PASOS > 0 && !(t > E.TANTERIOR)) {
    FALLO("the time did not advance: " + std::to_string(t) + " after " +
          std::to_string(E.TANTERIOR));
  }
  if (!std::isfinite(t)) FALLO("T is not finite");
  ++E.I.PASOS;
  if (++E.PASOSBARRIDO > kMaxPasosBarrido && !esqueleto::DETENER) {
    FALLO("the sweep did not end within " + std::to_string(kMaxPasosBarrido) + " steps");
    esqueleto::DETENER = true;
    variable::T = variable::TFINAL;  // end the run at this very call
  }
  REVISARCONTROLES();
  E.BARRIDOPENDIENTE = !E.DETENIDO && variable::T >= variable::TFINAL;
  E.TANTERIOR = variable::T;
}

// The circuit's end exits the process with its own code, 0 for a plain end;
// a run that ended so would pass for one that came to its end. While a run is
// under way an exit fails the process instead.
bool ENCURSO = false;

void SALIDAENCURSO() {
  if (!ENCURSO) return;
  std::fflush(stdout);
  std::fprintf(stderr,
               "usuario: the process exited in the middle of the random-user run of seed %llu "
               "(sweep %d, step %lld)\n",
               static_cast<unsigned long long>(E.O->SEMILLA), E.I.BARRIDOS + 1,
               static_cast<long long>(E.I.PASOS));
  std::_Exit(1);
}

}  // namespace

TINFORME CORRER(cytipos::EXTPROC run, const TOPCIONES& opciones) {
  static const bool vigilado = std::atexit(SALIDAENCURSO) == 0;
  if (!vigilado) std::abort();
  E = TESTADO{};
  E.O = &opciones;
  E.Z = TAZAR(opciones.SEMILLA);
  E.ZAJUSTE = TAZAR(opciones.AJUSTE);
  E.PRIMERAPAUSA = E.Z.E(20, 1500);
  E.PRIMEROSCREDITOS = E.Z.E(20, 1500);
  corrida::PREPARAR();
  // As at program start, so that a seed replays the same run whatever ran before.
  ucntrl::INITIALIZE();
  headless::ResetMouse();
  wg::ClearKeyBuffer();

  ENCURSO = true;
  corrida::CORRER(run, opciones.BARRIDOS, PASO);
  ENCURSO = false;
  ucntrl::ALPASAR = nullptr;

  if (E.BARRIDOPENDIENTE) BARRIDOTERMINADO();
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    E.I.DISPLAYS.push_back(p->LINEA());
    const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
    E.I.VALORESDISPLAYS.push_back(d != nullptr ? *d->PVAR : 0.0);
  }
  // The circuit's controlled variables go back to the values the run found,
  // so the next run starts from the same setting, as a new program would.
  for (const TCONTROLADO& c : E.CONTROLADOS) {
    if (c.REAL != nullptr) *c.REAL->PVAR = c.INICIAL;
    if (c.ENTERO != nullptr) *c.ENTERO->PVAR = static_cast<int32_t>(c.INICIAL);
  }
  headless::ResetMouse();
  wg::ClearKeyBuffer();
  return E.I;
}

}  // namespace usuario
