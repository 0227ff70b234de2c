#include "panel/ucntrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/variable.h"
#include "panel/DIBUS.h"
#include "panel/RATON.h"
#include "panel/ritmo.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/trazos.h"
#include "scope/traxp.h"

namespace ucntrl {

namespace wg = wingraph;

namespace {

std::string PADIZQ(const std::string& S, std::int32_t CAMPO) {
  if (CAMPO <= 0 || static_cast<std::size_t>(CAMPO) <= S.size()) return S;
  return std::string(static_cast<std::size_t>(CAMPO) - S.size(), ' ') + S;
}

std::string NOFINITO(double VALOR) {
  if (std::isnan(VALOR)) return "NaN";
  return VALOR > 0 ? "+Inf" : "-Inf";
}

// Sign position, one digit, the point, DIGITOS digits, "E", sign, three digits.
// The buffer holds the widest mantissa allowed here with its exponent, so
// the exponent is never cut off.
std::string EXPONENCIAL(double VALOR, int DIGITOS) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*E", DIGITOS > 300 ? 300 : DIGITOS, std::fabs(VALOR));
  const std::string s(buf);
  const std::size_t e = s.find('E');
  const int exponente = std::atoi(s.c_str() + e + 1);
  std::snprintf(buf, sizeof buf, "%c%03d", exponente < 0 ? '-' : '+', std::abs(exponente));
  return (VALOR < 0 ? "-" : " ") + s.substr(0, e) + "E" + buf;
}

// Text settings, viewport and colour around the writing of one panel line.
struct TEXTOGUARDADO {
  wg::TextSettingsType ts;
  TEXTOGUARDADO() { wg::GetTextSettings(ts); }
  ~TEXTOGUARDADO() {
    wg::SetTextStyle(ts.font, ts.direction, ts.charsize);
    wg::SetTextJustify(ts.horiz, ts.vert);
  }
};

// Writes TEXTO at (x, y) by the present justification in the panel's text
// colour, on a box of the background colour: the box goes with the text, so
// a shorter text that replaces it leaves the panel as a fresh one would be.
void CAJAYTEXTO(int x, int y, const std::string& TEXTO) {
  const int color = wg::GetColor();
  const int caja = wg::GetTextBoxColor();
  wg::SetColor(COLORTEXTO);
  wg::SetTextBoxColor(wg::GetBkColor());
  wg::OutTextXY(x, y, TEXTO);
  wg::SetTextBoxColor(caja);
  wg::SetColor(color);
}

}  // namespace

std::string FORMATOREAL(double VALOR, std::int32_t CAMPO, std::int32_t DECIMALES) {
  if (!std::isfinite(VALOR)) return PADIZQ(NOFINITO(VALOR), CAMPO);
  if (DECIMALES < 0) return PADIZQ(EXPONENCIAL(VALOR, CAMPO > 9 ? CAMPO - 8 : 1), CAMPO);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(DECIMALES > 60 ? 60 : DECIMALES), VALOR);
  return PADIZQ(buf, CAMPO);
}

std::string FORMATOENTERO(std::int32_t VALOR, std::int32_t CAMPO) { return PADIZQ(std::to_string(VALOR), CAMPO); }

// ---- TCTRL ------------------------------------------------------------------

TCTRL::TCTRL(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
             const std::string& XTEXTO2, std::int32_t XCAMPO)
    : LETRACONTROL(XLETRACONTROL >= 'a' && XLETRACONTROL <= 'z' ? static_cast<char>(XLETRACONTROL - 'a' + 'A')
                                                                 : XLETRACONTROL),
      RENGLON(XRENGLON + 3),
      // Every label and unit of the panel, and the buttons' captions, come
      // through here: they are kept in the language in force.
      TEXTO1(textos::TR(XTEXTO1)),
      TEXTO2(textos::TR(XTEXTO2)),
      CAMPO(XCAMPO) {}

TCTRL::~TCTRL() = default;

void TCTRL::ACTUARONKEY(char LETRA) {
  const char U = LETRA >= 'a' && LETRA <= 'z' ? static_cast<char>(LETRA - 'a' + 'A') : LETRA;
  if (U != LETRACONTROL) return;
  if (LETRA == U)
    INCREMENTAR();
  else
    DECREMENTAR();
}

void TCTRL::ACTUARONMOUSE(TMOUSEEVENT) {}

void TCTRL::WRITETXT(const std::string& TEXTO) { ESCRIBIRRENGLON(std::string(1, LETRACONTROL) + ") " + TEXTO); }

void TCTRL::PINTAR() { WRITETXT(LINEA()); }
void TCTRL::INCREMENTAR() { PINTAR(); }
void TCTRL::DECREMENTAR() { PINTAR(); }
bool TCTRL::TOCADOXY(std::int32_t, std::int32_t) { return false; }

std::string TCTRL::LINEA() const { return TEXTO1 + std::string(CAMPO > 0 ? CAMPO : 0, ' ') + TEXTO2; }

void TCTRL::ESCRIBIRRENGLON(const std::string& TEXTO) const {
  TEXTOGUARDADO guardado;
  wg::SetTextStyle(guardado.ts.font, wg::HorizDir, guardado.ts.charsize);
  wg::SetTextJustify(wg::LeftText, wg::BottomText);
  // The column starts where the oscillograph's square (as wide as the screen is high) ends.
  const int x1 = wg::GetMaxY() + 3 * wg::TextWidth("M");
  const int y2 = static_cast<int>(wg::TextHeight("H") * (RENGLON * INTERLINEADO));
  CAJAYTEXTO(x1, y2, TEXTO);
}

// ---- TCTRLTEXTO -------------------------------------------------------------

TCTRLTEXTO::TCTRLTEXTO(std::int32_t XRENGLON, const std::string& XTEXTO1) : TCTRL('l', XRENGLON, XTEXTO1, "", 0) {}

void TCTRLTEXTO::WRITETXT(const std::string& TEXTO) { ESCRIBIRRENGLON(TEXTO); }

// ---- TCTRLNREALINC ------------------------------------------------------------

TCTRLNREALINC::TCTRLNREALINC(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
                             const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XDECIMALES,
                             double XMINVAL, double XMAXVAL, double XDEFVAL, double XINCVAL,
                             double& VARIABLECONTROLADA)
    : TCTRL(XLETRACONTROL, XRENGLON, XTEXTO1, XTEXTO2, XCAMPO),
      DECIMALES(XDECIMALES),
      MINVAL(XMINVAL),
      MAXVAL(XMAXVAL),
      DEFVAL(XDEFVAL),
      INCVAL(XINCVAL),
      PVAR(&VARIABLECONTROLADA) {}

// Only the bound in the direction of the change is tested, and a NaN compares
// false, so it stays as it is.
void TCTRLNREALINC::INCREMENTAR() {
  *PVAR = *PVAR + INCVAL;
  if (*PVAR > MAXVAL) *PVAR = MAXVAL;
  PINTAR();
}

void TCTRLNREALINC::DECREMENTAR() {
  *PVAR = *PVAR - INCVAL;
  if (*PVAR < MINVAL) *PVAR = MINVAL;
  PINTAR();
}

std::string TCTRLNREALINC::LINEA() const { return TEXTO1 + FORMATOREAL(*PVAR, CAMPO, DECIMALES) + TEXTO2; }

// ---- TDSPLYNREAL ----------------------------------------------------------------

TDSPLYNREAL::TDSPLYNREAL(std::int32_t XRENGLON, const std::string& XTEXTO1, const std::string& XTEXTO2,
                         std::int32_t XCAMPO, std::int32_t XDECIMALES, double& VARIABLECONTROLADA)
    : TCTRLNREALINC('l', XRENGLON, XTEXTO1, XTEXTO2, XCAMPO, XDECIMALES, 0.0, 0.0, VARIABLECONTROLADA, 0.0,
                    VARIABLECONTROLADA) {}

// A measure changes in its last bits at every sweep; the line is written
// again only when what it shows changes (writing text is the costly part).
void TDSPLYNREAL::ACTUARONKEY(char) {
  if (*PVAR == DEFVAL) return;  // a NaN on either side counts as a change
  DEFVAL = *PVAR;
  if (LINEA() == ESCRITA) return;
  PINTAR();
}

void TDSPLYNREAL::WRITETXT(const std::string& TEXTO) {
  ESCRITA = TEXTO;
  ESCRIBIRRENGLON(TEXTO);
}

// ---- TCTRLNENTERO -----------------------------------------------------------------

TCTRLNENTERO::TCTRLNENTERO(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
                           const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XMINVAL,
                           std::int32_t XMAXVAL, std::int32_t XDEFVAL, std::int32_t XINCVAL,
                           std::int32_t& VARIABLECONTROLADA)
    : TCTRL(XLETRACONTROL, XRENGLON, XTEXTO1, XTEXTO2, XCAMPO),
      MINVAL(XMINVAL),
      MAXVAL(XMAXVAL),
      DEFVAL(XDEFVAL),
      INCVAL(XINCVAL),
      PVAR(&VARIABLECONTROLADA) {}

// The sum is formed in 64 bits and wraps to 32 like the machine's integers,
// instead of overflowing.
void TCTRLNENTERO::INCREMENTAR() {
  const std::int64_t v = static_cast<std::int64_t>(*PVAR) + INCVAL;
  *PVAR = v > MAXVAL ? MAXVAL : static_cast<std::int32_t>(v);
  PINTAR();
}

void TCTRLNENTERO::DECREMENTAR() {
  const std::int64_t v = static_cast<std::int64_t>(*PVAR) - INCVAL;
  *PVAR = v < MINVAL ? MINVAL : static_cast<std::int32_t>(v);
  PINTAR();
}

std::string TCTRLNENTERO::LINEA() const { return TEXTO1 + FORMATOENTERO(*PVAR, CAMPO) + TEXTO2; }

// ---- TCTRLPROCEDURE -----------------------------------------------------------------

TCTRLPROCEDURE::TCTRLPROCEDURE(char XLETRA, std::int32_t XRENGLON, const std::string& XTEXTO1, EXTPROC XPROC)
    : TCTRL(XLETRA, XRENGLON, XTEXTO1, "", 0), PROC(XPROC) {}

// Both cases of the letter trigger the action, which repaints nothing.
void TCTRLPROCEDURE::INCREMENTAR() {
  if (PROC) PROC();
}
void TCTRLPROCEDURE::DECREMENTAR() {
  if (PROC) PROC();
}

std::string TCTRLPROCEDURE::LINEA() const { return TEXTO1; }

// ---- TCTRLBOTON -----------------------------------------------------------------------

// A button's key code is the character 0 and its row 0: no key ever operates it.
TCTRLBOTON::TCTRLBOTON(std::int32_t NXX1, std::int32_t NYY1, std::int32_t NXX2, std::int32_t NYY2,
                       const std::string& XTEXTO1, EXTPROC NXPROC, const bool* NSOSTENIDO,
                       const std::string& XTEXTO2)
    : TCTRL('\0', 0, XTEXTO1, XTEXTO2, 0), XPROC(NXPROC), APRETADO(false), SOSTENIDO(NSOSTENIDO),
      XX1(NXX1), YY1(NYY1), XX2(NXX2), YY2(NYY2) {
  RENGLON = 0;
  int x2, y2;
  ZONA(FONDOX, FONDOY, x2, y2);
  FONDO.resize(wg::ImageSize(FONDOX, FONDOY, x2, y2));
  wg::GetImage(FONDOX, FONDOY, x2, y2, FONDO.data());
  TCTRLBOTON::PAINT();
}

void TCTRLBOTON::ZONA(int& X1, int& Y1, int& X2, int& Y2) const {
  TEXTOGUARDADO guardado;
  if (YY2 - YY1 > 34) {
    wg::SetTextStyle(wg::TimesNewRomanFont, wg::HorizDir, 4);  // the pressed emblem, the larger
  } else {
    wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2);
  }
  const int ancho = YY2 - YY1 > 34 ? wg::TextWidth(DIBUS::EMBLEMA)
                                    : std::max(wg::TextWidth(TEXTO1), wg::TextWidth(TEXTO2));
  const int alto = wg::TextHeight("H");
  // The outline runs from XX1 - 4; the emblem starts at most 7 pixels right
  // of XX1 and 6 below YY1, its raised white copy 1 pixel above it; a label
  // is centred on the face, a pixel further right and down when pressed.
  const int x = XX1 + (XX2 - XX1 - 4 - ancho) / 2;
  const int y = YY1 + (YY2 - YY1 - 1 - alto) / 2;
  X1 = std::min(XX1 - 4, x);
  Y1 = std::min(YY1 - 1, y);
  X2 = std::max({XX2, XX1 + 7 + ancho, x + 1 + ancho});
  Y2 = std::max({YY2, YY1 + 6 + alto, y + 1 + alto});
}

void TCTRLBOTON::ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) {
  switch (MOUSEEVENT) {
    case BOTONIZQABAJO:
      if (!APRETADO) {
        APRETADO = true;
        PAINT();
      }
      break;
    case BOTONIZQARRIBA:
      if (APRETADO) {
        APRETADO = false;
        if (XPROC) XPROC();
        PAINT();
      }
      break;
    case ABANDONO:
      if (APRETADO) {
        APRETADO = false;
        PAINT();
      }
      break;
    default:
      break;
  }
}

void TCTRLBOTON::WRITETXT(const std::string&) {}

// The 4 pixels left of XX1 hold the face's rounded left edge.
bool TCTRLBOTON::TOCADOXY(std::int32_t X, std::int32_t Y) { return XX1 - 4 < X && X < XX2 && YY1 < Y && Y < YY2; }

void TCTRLBOTON::PAINT() {
  if (!FONDO.empty()) wg::PutImage(FONDOX, FONDOY, FONDO.data(), wg::CopyPut);
  const bool sostenido = SOSTENIDO != nullptr && *SOSTENIDO;
  const std::string& texto = sostenido ? TEXTO2 : TEXTO1;
  if (APRETADO || sostenido)
    DIBUS::INSIGNIA_ON(XX1, YY1, texto, XX2 - XX1, YY2 - YY1);
  else
    DIBUS::INSIGNIA(XX1, YY1, texto, XX2 - XX1, YY2 - YY1);
}

// ---- TCONTROLES ---------------------------------------------------------------------------

TCONTROLES::TCONTROLES() : PACTIVO(nullptr) {}
TCONTROLES::~TCONTROLES() = default;

void TCONTROLES::INIT() {
  PACTIVO = nullptr;
  LISTA.clear();
}

void TCONTROLES::INSERT(PCTRL P) {
  if (P) LISTA.emplace_back(P);
}

// Indexed loops: an action may insert further controls while the list is walked.
void TCONTROLES::ACTUARONKEY(char LETRA) {
  for (std::size_t i = 0; i < LISTA.size(); ++i) LISTA[i]->ACTUARONKEY(LETRA);
}

PCTRL TCONTROLES::PTOCADOXY(std::int32_t X, std::int32_t Y) {
  for (std::size_t i = 0; i < LISTA.size(); ++i)
    if (LISTA[i]->TOCADOXY(X, Y)) return LISTA[i].get();
  return nullptr;
}

void TCONTROLES::ACTUARONMOUSE(std::int32_t X, std::int32_t Y, TMOUSEEVENT EVENTO) {
  if (PACTIVO && PACTIVO->TOCADOXY(X, Y)) {
    PACTIVO->ACTUARONMOUSE(EVENTO);
    return;
  }
  if (PACTIVO) PACTIVO->ACTUARONMOUSE(ABANDONO);
  PACTIVO = PTOCADOXY(X, Y);
  if (PACTIVO) {
    PACTIVO->ACTUARONMOUSE(ARRIVO);
    PACTIVO->ACTUARONMOUSE(EVENTO);
  }
}

void TCONTROLES::PINTAR() {
  for (std::size_t i = 0; i < LISTA.size(); ++i) LISTA[i]->PINTAR();
  const int color = wg::GetColor();
  WRITECARTEL();
  wg::SetColor(color);
}

// Right-aligned on a fixed point, so every caption replaces the one before
// it whatever their widths.
// The palette's key goes on a line of its own under it: the pace caption
// alone already reaches from the column's right edge to the panel's lines.
void WRITECARTEL() {
  TEXTOGUARDADO guardado;
  wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2);
  wg::SetTextJustify(wg::RightText, wg::BottomText);
  const int h = wg::TextHeight("H");
  const int y = wg::GetMaxY() - h - 33;
  CAJAYTEXTO(wg::GetMaxX() - 44, y, CARTEL);
  CAJAYTEXTO(wg::GetMaxX() - 44, y + h + 4, textos::TR(paleta::CARTEL()));
}

namespace {
// The last key read was the 0 that opens an extended key's pair: the next
// one is its code, not a character.
bool PARABIERTO = false;

// The input's change count when a pass last found everything quiet (nothing
// waiting, the mouse where the panel took it in), while QUIETO holds: until
// the count moves on, every pass is quiet. A pass that goes the long way, or
// a new panel, forgets it.
std::uint32_t CAMBIOSQUIETO = 0;
bool QUIETO = false;

// Nothing has changed since a quiet pass, by the input's count `cambios`.
inline bool NADANUEVO(std::uint32_t cambios) { return QUIETO && cambios == CAMBIOSQUIETO; }

// The console's wait for Enter with the window open: Enter in the window or
// a close request on it answers it as Enter does, and a lost display ends
// the program instead of leaving it waiting for a console nobody may be
// watching.
void ESPERARRETORNO() {
  MOSTRARTAL();
  if (wg::WaitForConsoleLine() == wg::ConsoleWait::DisplayLost) horrores::PANTALLAPERDIDA();
}

// The pause button, to repaint it when the pause begins or ends.
TCTRLBOTON* BOTONPAUSA = nullptr;

// What DIFERIR put off until the sweep is complete, and since when.
EXTPROC DIFERIDA = nullptr;
std::chrono::steady_clock::time_point DIFERIDADESDE;
constexpr auto ESPERAMAXIMA = std::chrono::milliseconds(100);
// Inside the panel's polling of a run's step, where DIFERIR may wait for
// the sweep's end; and inside the sweep's end itself, where it must not.
bool SONDEANDO = false;
bool ENFINDEBARRIDO = false;
}  // namespace

void FIJARCARTEL(const std::string& TEXTO) { CARTEL = TEXTO; }


// ---- panel set-up and polling ----------------------------------------------------------------

void INITIALIZE() {
  PAUSA = false;
  // The button belongs to CONTROLES, which may have been emptied since.
  BOTONPAUSA = nullptr;
  DIFERIDA = nullptr;
  CONTADOR = 0;
  TICSVISUALIZACION = 50;
  XX = 100;
  YY = 100;
  IZQUIERDA = CENTRO = DERECHA = false;
  QUIETO = false;
}

void INIT() {
  traxp::INICIEGR();
  DIBUS::DIBUJO_CONTROL_BOTONERA(wg::GetMaxX(), wg::GetMaxY());
  RATON::INICIALIZAR_RATON();
  CONTROLES.INIT();
  DISPLAYS.INIT();
  PARABIERTO = false;
  QUIETO = false;
  // A front end with a wait of its own (the web page's) keeps it.
  if (horrores::ESPERARENTER == horrores::LEERLINEA) horrores::ESPERARENTER = ESPERARRETORNO;
  USRROTULOS = nullptr;
  // The pace outlives a run's panel; the window shows what goes with it.
  ritmo::FIJAR(ritmo::ACTUAL());
  FIJARCARTEL(ritmo::CARTEL());
  // Once in the list however many runs set the panel up.
  filusr::OBSERVAR(OBSERVADOR);

  const int W = wg::GetMaxX();
  const int H = wg::GetMaxY();
  INSERT(new TCTRLBOTON(W - 138, 14, W - 18, 56, "", CREDITOS));
  // Faces 24 pixels high hold the 16-pixel labels with room above and below,
  // on the row the buttons have always had (H - 94); the pause face reaches
  // further left where the column leaves room, for the longer captions.
  PAUSA = false;
  DIFERIDA = nullptr;
  const int pausa = std::max(W - 160, DIBUS::COLUMNA_IZQUIERDA(W, H) + 8);
  BOTONPAUSA = new TCTRLBOTON(pausa, H - 106, W - 78, H - 82, " PAUSA", PPAUSA, &PAUSA, "PAUSADO");
  INSERT(BOTONPAUSA);
  INSERT(new TCTRLBOTON(W - 69, H - 106, W - 15, H - 82, " SALIR", filusr::GANCHOS.FIN));
}

void INSERT(PCTRL P) { CONTROLES.INSERT(P); }
void INSERTDISPLAY(PCTRL P) { DISPLAYS.INSERT(P); }

void UCNTRLINICIO() {
  CONTROLES.PINTAR();
  DISPLAYS.PINTAR();
}

namespace {

// A pass that found something: the key handed to the controls, the pass
// hook, the mouse's moves and clicks. Kept out of line so that the quiet pass
// of every step stays short.
[[gnu::noinline]] void PASADALARGA(char& ULTIMA);

// One polling pass. Most passes find no key, no mouse event and the mouse
// where the last pass left it: the input's change count, unmoved since a
// pass that looked at the rings, tells so, and there is nothing more to do.
// A pass hook may itself type or move the mouse, which the long way sees
// after it.
[[gnu::always_inline]] inline void PASADA(char& ULTIMA) {
  ++CONTADOR;
  if (CONTADOR > TICSVISUALIZACION) CONTADOR = 0;
  if (CONTADOR == TICSVISUALIZACION) DISPLAYS.ACTUARONKEY(ULTIMA);
  if (!ALPASAR) {
    const std::uint32_t cambios = wg::InputChanges();
    if (NADANUEVO(cambios)) return;
    int x, y, b;
    if (wg::InputIdle(x, y, b) && x == XX && y == YY && ((b & wg::MouseButtonLeft) != 0) == IZQUIERDA &&
        ((b & wg::MouseButtonMiddle) != 0) == CENTRO && ((b & wg::MouseButtonRight) != 0) == DERECHA) {
      CAMBIOSQUIETO = cambios;
      QUIETO = true;
      return;
    }
  }
  PASADALARGA(ULTIMA);
}

void PASADALARGA(char& ULTIMA) {
  QUIETO = false;
  if (wg::KeyPressed()) {
    // A lost display shows here as a key that never ends.
    if (wg::DisplayLost()) horrores::PANTALLAPERDIDA();
    ULTIMA = wg::ReadKey();
    const bool cierre = PARABIERTO && static_cast<unsigned char>(ULTIMA) == wg::CloseKeyCode;
    PARABIERTO = !PARABIERTO && ULTIMA == 0;
    if (ritmo::TECLA(ULTIMA)) {
      FIJARCARTEL(ritmo::CARTEL());
      WRITECARTEL();
    }
    if (paleta::ESTECLA(ULTIMA)) CAMBIARPALETA();
    CONTROLES.ACTUARONKEY(ULTIMA);
    // The window's close button: the controls have seen the pair, and then
    // the circuit ends as its exit button ends it.
    if (cierre) filusr::GANCHOS.FIN();
  }
  // Without a key there is nothing to offer: no control answers SINTECLA.
  if (ALPASAR) ALPASAR();

  // With the mouse ring empty a reading gives the latest state: once that
  // has been taken in, an empty ring changes nothing.
  if (!wg::MouseEventWaiting() && wg::GetMouseX() == XX && wg::GetMouseY() == YY) {
    const int b = wg::GetMouseButtons();
    if (((b & wg::MouseButtonLeft) != 0) == IZQUIERDA && ((b & wg::MouseButtonMiddle) != 0) == CENTRO &&
        ((b & wg::MouseButtonRight) != 0) == DERECHA) {
      return;
    }
  }
  std::uint16_t X, Y;
  bool IZQ, CEN, DER;
  RATON::LEER_RATON(X, Y, IZQ, CEN, DER);
  if (X != XX || Y != YY) CONTROLES.ACTUARONMOUSE(X, Y, MOVIMIENTO);
  if (IZQ != IZQUIERDA) CONTROLES.ACTUARONMOUSE(X, Y, IZQ ? BOTONIZQABAJO : BOTONIZQARRIBA);
  if (DER != DERECHA) CONTROLES.ACTUARONMOUSE(X, Y, DER ? BOTONDERABAJO : BOTONDERARRIBA);
  XX = X;
  YY = Y;
  IZQUIERDA = IZQ;
  CENTRO = CEN;
  DERECHA = DER;
}

// Paused: the passes repeat without sleeping until the pause ends; the
// platform thread presents the window on its own, and yielding lets it take
// the drawing lock. The window shows the screen as it stands, the pressed
// pause button with it.
void PAUSAR(char& ULTIMA) {
  MOSTRARTAL();
  if (BOTONPAUSA != nullptr) BOTONPAUSA->PAINT();
  while (PAUSA) {
    std::this_thread::yield();
    PASADA(ULTIMA);
  }
  if (BOTONPAUSA != nullptr) BOTONPAUSA->PAINT();
  ritmo::FIJAR(ritmo::ACTUAL());
}

// One polling pass and, when it paused the run, the passes until the pause
// ends.
void PASADAS(char& ULTIMA) {
  PASADA(ULTIMA);
  if (PAUSA) PAUSAR(ULTIMA);
}

// The pause's start, when it waited for the sweep's end.
void COMENZARPAUSA() { PAUSA = true; }

// Runs what DIFERIR put off, once.
void DIFERIDAAHORA() {
  const EXTPROC accion = DIFERIDA;
  DIFERIDA = nullptr;
  if (accion != nullptr) accion();
}

}  // namespace

bool DIFERIR(EXTPROC ACCION) {
  if (!SONDEANDO || ENFINDEBARRIDO || PAUSA || headless::Active() ||
      wg::GetPresentation() != wg::Presentation::WholePictures)
    return false;
  // The exit outranks a pause asked for in the same sweep.
  if (DIFERIDA == nullptr || ACCION != COMENZARPAUSA) DIFERIDA = ACCION;
  DIFERIDADESDE = std::chrono::steady_clock::now();
  return true;
}

void MOSTRARTAL() {
  // The traces' columns gathered so far belong to the screen as it stands.
  trazos::ENTREGAR();
  wg::SetPresentation(wg::Presentation::Continuous);
}

void UCNTRLBARRIDO() {
  if (DIFERIDA == nullptr) return;
  ENFINDEBARRIDO = true;
  // The exit ends the run from here (it does not come back); the pause
  // holds the complete sweep on the screen until it ends.
  struct TFIN {
    ~TFIN() { ENFINDEBARRIDO = false; }
  } fin;
  DIFERIDAAHORA();
  if (PAUSA) {
    char ULTIMA = SINTECLA;
    PAUSAR(ULTIMA);
  }
}

// The after-step poll: a pass (with the pause's passes when it pauses), and
// with a window the pace's wait.
void UCNTRLPESCA() {
  PAUSA = false;
  // A slow sweep does not hold a pause or an exit back for long.
  if (DIFERIDA != nullptr && std::chrono::steady_clock::now() - DIFERIDADESDE > ESPERAMAXIMA)
    DIFERIDAAHORA();
  char ULTIMA = SINTECLA;
  struct TSONDEO {
    TSONDEO() { SONDEANDO = true; }
    ~TSONDEO() { SONDEANDO = false; }
  } sondeo;
  PASADAS(ULTIMA);
  // Without a window there is no beam to watch: a headless run (korvel-batch,
  // tests) keeps its full speed whatever pace keys it is given. At a slow
  // pace the wait runs a pass for each key or click that arrives, as a run
  // at full speed would between its steps.
  if (!headless::Active()) ritmo::PASO(variable::T, [&ULTIMA] { PASADAS(ULTIMA); });
}

void CAMBIARPALETA() {
  paleta::FIJAR(paleta::SIGUIENTE(paleta::ACTUAL()));
  // The lines take the new background of their boxes, each in place of
  // itself; the oscillograph's labels are the circuit's.
  CONTROLES.PINTAR();
  DISPLAYS.PINTAR();
  if (USRROTULOS) USRROTULOS();
}

void PPAUSA() {
  wg::Sound(1000, 40);
  if (!PAUSA && DIFERIR(COMENZARPAUSA)) return;
  PAUSA = !PAUSA;
}

void CREDITOS() {
  wg::Sound(1000, 40);
  // The window goes over the frames: the traces are drawn up to it first.
  trazos::ENTREGAR();
  DIBUS::PONER_VENTANA_CREDITOS();
}

}  // namespace ucntrl
