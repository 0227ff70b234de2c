// How a circuit plugs into the engine, and how the rest of the program
// watches it run.
//
// A circuit's six hooks travel together in one TGANCHOS, installed once per
// run (INSTALAR) before simul2::PASEO. Until then each holds a procedure that
// does nothing, so a forgotten hook is harmless.
//
// Whoever else takes part in a run (the panel, the batch runner, the page, a
// link that types values onto the panel) is an observer: a TOBSERVADOR added
// to one ordered list, called around the circuit's own start-up and
// after-step hooks instead of wrapping them. After every accepted step the
// engine runs, in this order:
//   every observer's ANTESDEPESCA, in list order;
//   the circuit's PESCA;
//   every observer's DESPUESDEPESCA, in list order.
#pragma once

#include <array>

#include "engine/cytipos.h"
#include "engine/etapas.h"

namespace filusr {

// What time each hook sees, and when (variable::T):
// - FUNCSR(t) is called at the start of every step evaluation with t = T,
//   the step's start; the node voltages of that evaluation use those values.
// - CIRT2 runs in two ways. While the equations are formed it stamps the
//   positions DX the formulation was asked for (T is then the instant of the
//   formulation). In the checking pass at the end of every step evaluation
//   it records the positions it wants, seeing V and X at the step's end and
//   T = the step's end (start + step). A law that depends on time alone thus
//   rejects every step that crosses one of its instants; the engine halves
//   the step towards the instant and changes the positions at most DTMIN
//   after it. A law may be asked about times out of order (a rejected step's
//   end, then an earlier one).
// - PESCA runs after every accepted step with T = the step's end; it may move
//   T back by whole sweeps.

using cytipos::EXTONEREALPARPROC;
using cytipos::EXTPROC;

void SINACCION();          // no-op EXTPROC
void SINACCIONT(double);   // no-op EXTONEREALPARPROC

struct TGANCHOS {
  EXTPROC CIRT1 = SINACCION;         // elements independent of the switches
  EXTPROC CIRT2 = SINACCION;         // the switches (LL2P), same order every call
  EXTPROC INICIO = SINACCION;        // sizes, time window, initial states
  EXTPROC PESCA = SINACCION;         // after every accepted step
  EXTONEREALPARPROC FUNCSR = SINACCIONT;  // writes RF[1..NINDEP] for a time
  EXTPROC FIN = SINACCION;           // the circuit's exit; never called by the engine
};

// The running circuit's hooks.
inline TGANCHOS GANCHOS;

// Makes `ganchos` the running circuit's hooks; a null one does nothing.
void INSTALAR(const TGANCHOS& ganchos);

// Puts the do-nothing procedure back into every hook. The observers stay:
// they belong to whoever added them, not to a circuit.
void INITIALIZE();

// A participant in a run from outside the circuit. Any member may be null.
struct TOBSERVADOR {
  // Around every call of the circuit's INICIO (the engine makes two per
  // run). Before it the panel exists, so values typed onto it here are the
  // ones the start-up sees; after it the panel paints itself.
  EXTPROC ANTESDEINICIO = nullptr;
  EXTPROC DESPUESDEINICIO = nullptr;
  // After every accepted step, and once after the first formulation before
  // any step: before the circuit's PESCA (a key handed over here is read by
  // the panel's poll of the same step) and after it (the panel's poll).
  EXTPROC ANTESDEPESCA = nullptr;
  EXTPROC DESPUESDEPESCA = nullptr;
  // Announced by circuits that run in sweeps (esqueleto): T reached TFINAL,
  // before the sweep-end blocks; and at the sweep-end restart, before the
  // time moves back (the displays are those of the whole sweep).
  EXTPROC BARRIDOCOMPLETO = nullptr;
  EXTPROC BARRIDOMEDIDO = nullptr;
  // The circuit ends through its FIN (its exit key or button), before any
  // wait for Enter: the program's exit code. The largest one given wins.
  int (*FIN)() = nullptr;
};

// Enough for every participant at once, with room to spare.
inline constexpr int MAXOBSERVADORES = 8;

// The observers, in the order they were added. A fixed array of plain
// pointers, so the after-step calls are a short loop with nothing to
// allocate; constant-initialised, so an observer may be added before main.
inline std::array<const TOBSERVADOR*, MAXOBSERVADORES> OBSERVADORES{};
inline int NOBSERVADORES = 0;

// Appends `o` (which must outlive its stay in the list). One already in the
// list keeps its place. More than MAXOBSERVADORES is a fatal error.
void OBSERVAR(const TOBSERVADOR& o);
// Takes `o` out of the list; the others keep their order.
void DEJARDEOBSERVAR(const TOBSERVADOR& o);

// The circuit's INICIO with the observers around it.
void INICIAR();

// Calls the given member of every observer that has one, in order.
void AVISAR(EXTPROC TOBSERVADOR::*momento);

// The observers' FIN: the largest exit code, 0 when none gives one.
int AVISARFIN();

// The observers' after-step members that are not null, in list order,
// gathered whenever the list changes: the step itself then only runs down
// two short arrays of plain procedure pointers.
struct TLLAMADAS {
  std::array<EXTPROC, MAXOBSERVADORES> P{};
  int N = 0;
};
inline TLLAMADAS PREVIOS;     // the ANTESDEPESCA members
inline TLLAMADAS POSTERIORES;  // the DESPUESDEPESCA members

// After an accepted step: the circuit's PESCA with the observers around it.
// The observers count as no stage of the run's own; the circuit's PESCA
// marks its stages itself; the engine's step control follows.
inline void DESPUESDEPASO() {
  etapas::ACTUAL = etapas::OTRA;
  for (int i = 0; i < PREVIOS.N; ++i) PREVIOS.P[i]();
  GANCHOS.PESCA();
  etapas::ACTUAL = etapas::OTRA;
  for (int i = 0; i < POSTERIORES.N; ++i) POSTERIORES.P[i]();
  etapas::ACTUAL = etapas::PASO;
}

}  // namespace filusr
