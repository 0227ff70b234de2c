// The six hooks through which a circuit plugs into the engine. A circuit
// installs all of them before it calls simul2::PASEO. Until then each holds
// a procedure that does nothing, so a forgotten hook is harmless.
#pragma once

#include "engine/cytipos.h"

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

inline EXTPROC CIRT1 = SINACCION;         // elements independent of the switches
inline EXTPROC CIRT2 = SINACCION;         // the switches (LL2P), same order every call
inline EXTPROC INICIO = SINACCION;        // sizes, time window, initial states
inline EXTPROC PESCA = SINACCION;         // after every accepted step
inline EXTONEREALPARPROC FUNCSR = SINACCIONT;  // writes RF[1..NINDEP] for a time
inline EXTPROC FIN = SINACCION;           // the circuit's exit; never called by the engine

// Puts the do-nothing procedure back into every hook.
void INITIALIZE();

}  // namespace filusr
