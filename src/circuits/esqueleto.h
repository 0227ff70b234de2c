// What every demonstration circuit shares: the run procedure, the common
// start-up (INICIO), after-step (PESCA) and end (FIN) hooks, and the blocks a
// sweep end is built from. A circuit is a TCIRCUITO: its own network and
// switching hooks plus the tables of its memories, oscillograph layout, live
// signals, sweep-end blocks and panel entries; EJECUTAR runs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cytipos.h"
#include "signal/memorias.h"

namespace esqueleto {

using cytipos::EXTONEREALPARPROC;
using cytipos::EXTPROC;

// Fundamental period (50 Hz), the time base of every switching law.
inline constexpr double PERIODO = 0.02;
inline constexpr double RSHNT = 0.001;   // current-measuring shunt, ohms
inline constexpr int32_t NPUNTOSDELASMEMORIAS = 512;
inline constexpr double PERIODODEMUESTREODELASMEMORIAS = PERIODO / NPUNTOSDELASMEMORIAS;

// A signal memory of the circuit: its module variable and a short name used
// when its contents are written out.
struct TMEMORIACIRCUITO {
  memorias::TMEMORIA** MEMORIA;
  std::string NOMBRE;
};

// One row of the after-step table: a measured signal, the memory it feeds
// (1-based index into MEMORIAS, 0 for none) and the live channel it is drawn
// on (-1 for none) as ESCALA * value + DESPLAZAMIENTO.
struct TSENAL {
  double (*VALOR)();
  int MEMORIA = 0;
  int CANAL = -1;
  double ESCALA = 1.0;
  double DESPLAZAMIENTO = 0.0;
};

// Time-trace frame set-up: DEFINAY(CANAL, Y0, DY), YLABEL, TITULO, GRID and,
// when asked, LINEA0. The scale is the frame's own at every start; at every
// sweep end the frame (with the overlays on it) takes the smallest scale,
// its own or one whose value per division is a 1-2-5 step above the one its
// label names, that holds every height its rows drew in the sweep, widening
// about its zero, and its label follows (circuits/escalas.h). So a panel
// change that drives a trace past its frame widens the frame at the next
// sweep end, and the frame goes back to its own scale once its traces fit it
// again. The sweep end is expected to clear the frame (LIMPIAVIVO), which
// draws its grid on the new scale.
struct TCANALTIEMPO {
  int CANAL;
  double Y0;
  double DY;
  std::string YLABEL;
  std::string TITULO;
  bool LINEA0;
};

// Spectrum frame set-up: ACTIVECANAL, TITULO, XLABEL.
struct TCANALESPECTRO {
  int CANAL;
  std::string TITULO;
  std::string XLABEL;
};

// Overlay channel: SUPERPONGA(CANAL, BASE), then DEFINACOLOR(CANAL, COLOR)
// unless COLOR is negative (the overlay keeps the base's colour).
inline constexpr int COLORDELABASE = -1;
struct TSUPERPUESTO {
  int CANAL;
  int BASE;
  int COLOR = COLORDELABASE;
};

// The circuit's result variables written by the harmonic-measure block.
struct TMEDIDAS {
  double* DISTORSION = nullptr;
  double* R1 = nullptr;
  double* R3 = nullptr;
  double* R5 = nullptr;
  double* R7 = nullptr;
  double* R9 = nullptr;
  double* R11 = nullptr;
};

// Sweep-end blocks, run in table order when T reaches TFINAL.
enum class TIPOBLOQUE {
  PROPIO,          // the circuit's own procedure
  FFT,             // MEMORIA.FFT
  LIMPIAESPECTRO,  // BORRECANAL(CANAL, 0), DESLIGUE(CANAL), BORDE
  COLOR,           // DEFINACOLOR(CANAL, VALOR)
  ESPECTROUN,      // PLOTMEM_ESPECTROUN(CANAL, MEMORIA, 0, VALOR)
  ESPECTROUNU1,    // PLOTMEM_ESPECTROUNU1(CANAL, MEMORIA, 0, VALOR)
  HOLDON,          // HOLDON(CANAL)
  HOLDOFF,         // HOLDOFF(CANAL)
  MEDIDAS,         // DISTORSION, R1, R3..R11 from MEMORIA
  DISTORSION,      // only DISTORSION from MEMORIA
  REJILLAS,        // GRIDY := 10; GRIDX := 10
  LIMPIAVIVO,      // BORRECANAL(CANAL, 0), DESLIGUE, GRID, BORDE and, when VALOR != 0, LINEA0
  REINICIO,        // time back to the start of the sweep; RETROCESOBARRIDO on every memory
};

struct TBLOQUE {
  TIPOBLOQUE TIPO;
  int CANAL = 0;
  int MEMORIA = 0;  // 1-based index into MEMORIAS
  int VALOR = 0;
  EXTPROC PROC = nullptr;
};

// Table builders, so a circuit's sweep end reads like its description.
namespace bloque {
inline TBLOQUE PROPIO(EXTPROC p) { return {TIPOBLOQUE::PROPIO, 0, 0, 0, p}; }
inline TBLOQUE FFT(int memoria) { return {TIPOBLOQUE::FFT, 0, memoria}; }
inline TBLOQUE LIMPIAESPECTRO(int canal) { return {TIPOBLOQUE::LIMPIAESPECTRO, canal}; }
inline TBLOQUE COLOR(int canal, int color) { return {TIPOBLOQUE::COLOR, canal, 0, color}; }
inline TBLOQUE ESPECTROUN(int canal, int memoria, int ultima) {
  return {TIPOBLOQUE::ESPECTROUN, canal, memoria, ultima};
}
inline TBLOQUE ESPECTROUNU1(int canal, int memoria, int ultima) {
  return {TIPOBLOQUE::ESPECTROUNU1, canal, memoria, ultima};
}
inline TBLOQUE HOLDON(int canal) { return {TIPOBLOQUE::HOLDON, canal}; }
inline TBLOQUE HOLDOFF(int canal) { return {TIPOBLOQUE::HOLDOFF, canal}; }
inline TBLOQUE MEDIDAS(int memoria) { return {TIPOBLOQUE::MEDIDAS, 0, memoria}; }
inline TBLOQUE DISTORSION(int memoria) { return {TIPOBLOQUE::DISTORSION, 0, memoria}; }
inline TBLOQUE REJILLAS() { return {TIPOBLOQUE::REJILLAS}; }
inline TBLOQUE LIMPIAVIVO(int canal, bool linea0) {
  return {TIPOBLOQUE::LIMPIAVIVO, canal, 0, linea0 ? 1 : 0};
}
inline TBLOQUE REINICIO() { return {TIPOBLOQUE::REINICIO}; }
}  // namespace bloque

// Panel entries, created and inserted in table order; displays go to
// INSERTDISPLAY, everything else to INSERT.
enum class TIPOENTRADA { TEXTO, NREAL, NENTERO, PROCEDIMIENTO, DISPLAY };

struct TENTRADA {
  TIPOENTRADA TIPO;
  char LETRA = 'l';
  int32_t RENGLON = 0;
  std::string TEXTO1 = {};
  std::string TEXTO2 = {};
  int32_t CAMPO = 0;
  int32_t DECIMALES = 0;
  double MINVAL = 0.0, MAXVAL = 0.0, DEFVAL = 0.0, INCVAL = 0.0;  // NENTERO: whole values
  double* VARREAL = nullptr;
  int32_t* VARENTERA = nullptr;
  EXTPROC PROC = nullptr;  // PROCEDIMIENTO; null means the circuit's FIN
};

namespace entrada {
inline TENTRADA TEXTO(int32_t renglon, const std::string& texto) {
  TENTRADA e{TIPOENTRADA::TEXTO};
  e.RENGLON = renglon;
  e.TEXTO1 = texto;
  return e;
}
inline TENTRADA NREAL(char letra, int32_t renglon, const std::string& texto1,
                      const std::string& texto2, int32_t campo, int32_t decimales, double minval,
                      double maxval, double defval, double incval, double& variable) {
  TENTRADA e{TIPOENTRADA::NREAL};
  e.LETRA = letra;
  e.RENGLON = renglon;
  e.TEXTO1 = texto1;
  e.TEXTO2 = texto2;
  e.CAMPO = campo;
  e.DECIMALES = decimales;
  e.MINVAL = minval;
  e.MAXVAL = maxval;
  e.DEFVAL = defval;
  e.INCVAL = incval;
  e.VARREAL = &variable;
  return e;
}
inline TENTRADA NENTERO(char letra, int32_t renglon, const std::string& texto1,
                        const std::string& texto2, int32_t campo, int32_t minval, int32_t maxval,
                        int32_t defval, int32_t incval, int32_t& variable) {
  TENTRADA e{TIPOENTRADA::NENTERO};
  e.LETRA = letra;
  e.RENGLON = renglon;
  e.TEXTO1 = texto1;
  e.TEXTO2 = texto2;
  e.CAMPO = campo;
  e.MINVAL = minval;
  e.MAXVAL = maxval;
  e.DEFVAL = defval;
  e.INCVAL = incval;
  e.VARENTERA = &variable;
  return e;
}
// The action entry; without a procedure it runs the circuit's FIN.
inline TENTRADA PROCEDIMIENTO(char letra, int32_t renglon, const std::string& texto,
                              EXTPROC proc = nullptr) {
  TENTRADA e{TIPOENTRADA::PROCEDIMIENTO};
  e.LETRA = letra;
  e.RENGLON = renglon;
  e.TEXTO1 = texto;
  e.PROC = proc;
  return e;
}
inline TENTRADA DISPLAY(int32_t renglon, const std::string& texto1, const std::string& texto2,
                        int32_t campo, int32_t decimales, double& variable) {
  TENTRADA e{TIPOENTRADA::DISPLAY};
  e.RENGLON = renglon;
  e.TEXTO1 = texto1;
  e.TEXTO2 = texto2;
  e.CAMPO = campo;
  e.DECIMALES = decimales;
  e.VARREAL = &variable;
  return e;
}
}  // namespace entrada

// Everything that distinguishes one circuit from another.
struct TCIRCUITO {
  int NUMERO = 0;

  // Network and switching law (engine hooks CIRT1, CIRT2, FUNCSR).
  EXTPROC CIRT1 = nullptr;
  EXTPROC CIRT2 = nullptr;
  EXTONEREALPARPROC FUNCSR = nullptr;

  // Optional circuit-specific steps: run-procedure preparation after the
  // memories exist, the first step of INICIO (carrier period, filter values,
  // initial states), and the first step of PESCA, before the after-step
  // rows (carrier period and step bound, derived values).
  EXTPROC PREPARACION = nullptr;
  EXTPROC ANTESDEINICIO = nullptr;
  EXTPROC ANTESDEFILAS = nullptr;

  // INICIO parameters: DTMAX0 = (TFINAL - TINICIAL) / DIVISORDTMAX0.
  int32_t NN = 0;
  int32_t NINDEP = 0;
  int32_t NCICLOS = 1;
  double DIVISORDTMAX0 = 2000.0;
  double PASODIVISOR = 10.0;
  double TMAXTMIN = 1000.0;

  // Signal memories MEM1.. in number order.
  std::vector<TMEMORIACIRCUITO> MEMORIAS;
  int32_t NPUNTOS = NPUNTOSDELASMEMORIAS;
  double PERIODOMUESTREO = PERIODODEMUESTREODELASMEMORIAS;

  // Oscillograph layout, in the order INICIO applies it.
  std::vector<TCANALTIEMPO> CANALESTIEMPO;
  std::vector<TCANALESPECTRO> CANALESESPECTRO;
  std::vector<TSUPERPUESTO> SUPERPUESTOS;

  std::vector<TSENAL> SENALES;         // every PESCA, in order
  std::vector<TBLOQUE> FINDEBARRIDO;   // at every sweep end, in order
  bool TIEMPOACERO = false;            // REINICIO sets T := 0 instead of T - TFINAL + TINICIAL
  TMEDIDAS MEDIDAS;

  std::vector<TENTRADA> PANEL;

  // Circuits 02 to 11: FIN waits for Enter on the console, and a return from
  // PASEO ends in FIN; circuit 01 releases its memories and returns instead.
  bool ESPERAENTER = true;
};

// The circuit being run (null before the first run).
inline const TCIRCUITO* ENMARCHA = nullptr;

// Runs a circuit: installs its hooks, creates its memories, sets up the
// panel with its entries and calls PASEO.
void EJECUTAR(const TCIRCUITO& circuito);

// The common hooks every circuit installs. FIN returns at once when the
// panel puts the exit off until the sweep in progress is complete (see
// ucntrl::DIFERIR); otherwise it ends the run: the whole program, or, with
// VOLVER, the run alone, back to EJECUTAR's caller.
void INICIO();
void PESCA();
void FIN();

// FIN ends the run instead of the program, and EJECUTAR returns to its
// caller (the launcher, which offers the circuits again). Set by the
// program before its first run; off for tools whose run is the process.
inline bool VOLVER = false;

// Runs the circuit's sweep-end blocks in table order (PESCA does, when T
// reaches TFINAL). A clearing of a live channel whose trace area a later
// clearing of the same run paints afresh only lifts the channel's pen: the
// screen comes out as if every block had drawn.
void FINDEBARRIDO(const TCIRCUITO& c);

// The circuit's memory of the given 1-based number.
memorias::TMEMORIA& MEMORIA(int numero);

// The label time frame CANAL shows now, in the present language (empty for a
// channel that is no time frame of the running circuit).
std::string ROTULOACTUAL(int canal);

// The run's observers (filusr::OBSERVAR) hear of its sweeps here too: every
// sweep end announces BARRIDOCOMPLETO, every restart BARRIDOMEDIDO, and FIN
// asks them for the exit code.

// Set by an observer to end the run: the sweep end that sees it leaves the
// time where it is, so PASEO returns after its next accepted step; the run
// procedure then releases the memories and returns without FIN.
inline bool DETENER = false;

}  // namespace esqueleto
