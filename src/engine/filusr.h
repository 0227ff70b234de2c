// The six hooks through which a circuit plugs into the engine. A circuit
// installs all of them before it calls simul2::PASEO. Until then each holds
// a procedure that does nothing, so a forgotten hook is harmless.
#pragma once

#include "engine/cytipos.h"

namespace filusr {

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
