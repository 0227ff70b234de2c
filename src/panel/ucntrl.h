// The control panel: numeric parameters, labels, action entries, displays and
// push buttons in the column right of the oscillograph, operated by one-letter
// key codes (upper case increments or triggers, lower case decrements) and, for
// the buttons, by the mouse; polled by the engine after every accepted step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/filusr.h"

namespace ucntrl {

using filusr::EXTPROC;

enum TMOUSEEVENT : std::uint8_t {
  BOTONIZQABAJO = 0,   // left button went down
  BOTONIZQARRIBA = 1,  // left button went up
  ARRIVO = 2,          // the pointer entered the control
  ABANDONO = 3,        // the pointer left the control
  MOVIMIENTO = 4,      // the pointer moved
  BOTONDERABAJO = 5,   // right button went down
  BOTONDERARRIBA = 6,  // right button went up
};

inline constexpr double INTERLINEADO = 2.0;      // line spacing factor
inline constexpr std::uint16_t COLORTEXTO = 14;  // every panel text is yellow

// Offered to the displays in a pass without a waiting key (they repaint on any
// key); the controls are offered only keys that were pressed.
inline constexpr char SINTECLA = static_cast<char>(225);

// A text line with a key code: TEXTO1, CAMPO blanks, TEXTO2. The base of every control.
class TCTRL {
 public:
  // INIT: the key code is kept in upper case and the row moved down by 3.
  TCTRL(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
        const std::string& XTEXTO2, std::int32_t XCAMPO);
  virtual ~TCTRL();  // DONE

  virtual void ACTUARONKEY(char LETRA);
  virtual void ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT);
  virtual void WRITETXT(const std::string& TEXTO);
  virtual void PINTAR();
  virtual void INCREMENTAR();
  virtual void DECREMENTAR();
  virtual bool TOCADOXY(std::int32_t X, std::int32_t Y);

  // The text PINTAR composes and hands to WRITETXT (the key prefix is added
  // there); derived controls compose their own line by overriding it.
  virtual std::string LINEA() const;

  char LETRACONTROL;
  std::int32_t RENGLON;
  std::string TEXTO1;
  std::string TEXTO2;
  std::int32_t CAMPO;

 protected:
  // Clears the box of the line and writes TEXTO at the control's row.
  void ESCRIBIRRENGLON(const std::string& TEXTO) const;
};

using PCTRL = TCTRL*;

// A label; its key code is "L", and any L key repaints it.
class TCTRLTEXTO : public TCTRL {
 public:
  TCTRLTEXTO(std::int32_t XRENGLON, const std::string& XTEXTO1);
  void WRITETXT(const std::string& TEXTO) override;
};

// A real parameter of the circuit, changed by INCVAL within [MINVAL, MAXVAL].
// A negative DECIMALES shows it in exponential notation.
class TCTRLNREALINC : public TCTRL {
 public:
  TCTRLNREALINC(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
                const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XDECIMALES,
                double XMINVAL, double XMAXVAL, double XDEFVAL, double XINCVAL,
                double& VARIABLECONTROLADA);
  void INCREMENTAR() override;
  void DECREMENTAR() override;
  std::string LINEA() const override;

  std::int32_t DECIMALES;
  double MINVAL;
  double MAXVAL;
  double DEFVAL;
  double INCVAL;
  double* PVAR;
};

// A read-only display of a real result; DEFVAL holds the value shown last, and
// a key only makes it repaint when the value has changed since.
class TDSPLYNREAL : public TCTRLNREALINC {
 public:
  TDSPLYNREAL(std::int32_t XRENGLON, const std::string& XTEXTO1, const std::string& XTEXTO2,
              std::int32_t XCAMPO, std::int32_t XDECIMALES, double& VARIABLECONTROLADA);
  void ACTUARONKEY(char LETRA) override;
  void WRITETXT(const std::string& TEXTO) override;

 private:
  std::string ESCRITA;  // the line as last written
};

// An integer parameter of the circuit.
class TCTRLNENTERO : public TCTRL {
 public:
  TCTRLNENTERO(char XLETRACONTROL, std::int32_t XRENGLON, const std::string& XTEXTO1,
               const std::string& XTEXTO2, std::int32_t XCAMPO, std::int32_t XMINVAL,
               std::int32_t XMAXVAL, std::int32_t XDEFVAL, std::int32_t XINCVAL,
               std::int32_t& VARIABLECONTROLADA);
  void INCREMENTAR() override;
  void DECREMENTAR() override;
  std::string LINEA() const override;

  std::int32_t MINVAL;
  std::int32_t MAXVAL;
  std::int32_t DEFVAL;
  std::int32_t INCVAL;
  std::int32_t* PVAR;
};

// An action entry: both cases of its letter call PROC, without repainting.
class TCTRLPROCEDURE : public TCTRL {
 public:
  TCTRLPROCEDURE(char XLETRA, std::int32_t XRENGLON, const std::string& XTEXTO1, EXTPROC XPROC);
  void INCREMENTAR() override;
  void DECREMENTAR() override;
  std::string LINEA() const override;

  EXTPROC PROC;
};

// A push button, raised or pressed (APRETADO); runs XPROC on a left click over it.
// Its face is drawn raised when it is created. A button that stands for a
// state (the pause) is given SOSTENIDO: while *SOSTENIDO holds, its face
// stays pressed and shows XTEXTO2 instead of XTEXTO1.
class TCTRLBOTON : public TCTRL {
 public:
  TCTRLBOTON(std::int32_t NXX1, std::int32_t NYY1, std::int32_t NXX2, std::int32_t NYY2,
             const std::string& XTEXTO1, EXTPROC NXPROC, const bool* NSOSTENIDO = nullptr,
             const std::string& XTEXTO2 = "");
  void ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) override;
  void WRITETXT(const std::string& TEXTO) override;
  bool TOCADOXY(std::int32_t X, std::int32_t Y) override;
  virtual void PAINT();

  EXTPROC XPROC;
  bool APRETADO;
  const bool* SOSTENIDO;
  std::int32_t XX1;
  std::int32_t YY1;
  std::int32_t XX2;
  std::int32_t YY2;

 private:
  // The pressed emblem, at twice the size, reaches past its face (and so
  // may a label too wide for its face), and no face covers what the other
  // one wrote there. The screen under everything either face may draw is
  // saved when the button is created and put back before every face.
  void ZONA(int& X1, int& Y1, int& X2, int& Y2) const;
  int FONDOX = 0;
  int FONDOY = 0;
  std::vector<std::uint8_t> FONDO;
};

// An ordered list of controls that owns them, with the one the pointer is over.
class TCONTROLES {
 public:
  TCONTROLES();
  virtual ~TCONTROLES();
  TCONTROLES(const TCONTROLES&) = delete;
  TCONTROLES& operator=(const TCONTROLES&) = delete;

  // Empties the list (releasing its controls) and forgets the active control.
  void INIT();
  // Appends P; the list owns it from now on.
  void INSERT(PCTRL P);

  virtual void ACTUARONKEY(char LETRA);
  virtual void ACTUARONMOUSE(std::int32_t X, std::int32_t Y, TMOUSEEVENT EVENTO);
  PCTRL PTOCADOXY(std::int32_t X, std::int32_t Y);
  void PINTAR();

  std::vector<std::unique_ptr<TCTRL>> LISTA;
  PCTRL PACTIVO;
};

// Value formatting of the numeric lines: fixed point with DECIMALES digits, or
// exponential with two significant digits when DECIMALES is negative, padded on
// the left to CAMPO characters (a longer number is written in full).
std::string FORMATOREAL(double VALOR, std::int32_t CAMPO, std::int32_t DECIMALES);
std::string FORMATOENTERO(std::int32_t VALOR, std::int32_t CAMPO);

// The panel's caption at the bottom right: the pace and its keys while the
// circuit runs, the console's wait for Enter while that lasts. Set it with
// FIJARCARTEL.
inline std::string CARTEL = "Panel Korvel";

// Module state.
inline TCONTROLES CONTROLES;  // the three buttons, then the circuit's controls
inline TCONTROLES DISPLAYS;   // refreshed periodically
// Writes the circuit's oscillograph titles and labels again; called when the
// palette changes (set by the circuit after INIT, which clears it).
inline EXTPROC USRROTULOS = nullptr;
// Called in every polling pass, the paused ones included, after the key (if
// any) went to the controls and before the mouse is read; null for none.
inline EXTPROC ALPASAR = nullptr;
inline bool PAUSA = false;
inline std::int32_t CONTADOR = 0;
inline std::int32_t TICSVISUALIZACION = 50;
inline std::uint16_t XX = 100;
inline std::uint16_t YY = 100;
inline bool IZQUIERDA = false;
inline bool CENTRO = false;
inline bool DERECHA = false;

// Program start: refresh counter and the remembered pointer state.
void INITIALIZE();

// Sets up the panel for a run: opens the graphics, draws the column, creates the
// credits, pause and exit buttons and adds the panel (OBSERVADOR) to the run's
// observers. Call it after the circuit has installed its hooks (the exit
// button runs its FIN), before inserting controls.
// It also makes the console's wait for Enter (horrores::ESPERARENTER, unless a
// front end has put its own) end on a close request on the window, and end
// the program when the display is lost.
void INIT();
void INSERT(PCTRL P);
void INSERTDISPLAY(PCTRL P);

void UCNTRLINICIO();  // after the circuit's start-up: paints the panel
// After the circuit's after-step: one or more polling passes. A pass that reads the window's close request (0 then
// wingraph::CloseKeyCode) offers it to the controls and then runs FIN, as the
// exit button does; a pass that finds the display lost ends the program
// (horrores::PANTALLAPERDIDA).
void UCNTRLPESCA();

// At the moment a sweep is complete (the traces at the right edge, before
// the sweep end clears them): a pause or exit put off until now happens here.
void UCNTRLBARRIDO();

// The panel as a run's observer: UCNTRLINICIO after the circuit's INICIO,
// UCNTRLPESCA after its PESCA, UCNTRLBARRIDO when a sweep is complete.
inline constexpr filusr::TOBSERVADOR OBSERVADOR{.DESPUESDEINICIO = UCNTRLINICIO,
                                               .DESPUESDEPESCA = UCNTRLPESCA,
                                               .BARRIDOCOMPLETO = UCNTRLBARRIDO};

// At full speed the window shows whole sweeps only, so a pause or an exit
// taken in the middle of one would freeze a half-drawn picture. DIFERIR puts
// ACCION off until the sweep in progress is complete, or until a tenth of a
// second has gone by (a slow sweep), whichever comes first; true when it did.
// False (do it now) at a set pace, where the beam is meant to stop where it
// is, while paused, at the sweep's end itself, outside a run's polling and
// without a window.
bool DIFERIR(EXTPROC ACCION);
// The window shows the screen as it stands from now on (a pause, a wait for
// Enter), until the pace sets its own presentation again.
void MOSTRARTAL();

// The palette key (paleta::TECLA, either case): the next palette, the panel
// painted again in it, and USRROTULOS.
void CAMBIARPALETA();
void PPAUSA();    // pause button: beep and toggle PAUSA
void CREDITOS();  // credits button: beep and show the credits window
void WRITECARTEL();
// Makes TEXTO the caption; WRITECARTEL shows it in place of the one before.
void FIJARCARTEL(const std::string& TEXTO);


}  // namespace ucntrl
