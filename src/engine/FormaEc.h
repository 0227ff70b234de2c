// Turns the circuit's element entries into explicit state equations for the
// present switch positions, and runs the sizing and checking passes.
#pragma once

#include "engine/cytipos.h"

namespace FormaEc {

inline constexpr double CERO = 1e-20;  // smallest accepted pivot magnitude

void DIMENCIONE();         // sizing pass: sets NX, NDIODOS, N, NM
void COMPILE();            // stamping pass: CIRT1 then CIRT2 with CHEK false
void CHEQUEO();            // checking pass: CIRT2 with CHEK true, fills DX
void LIMPIE();             // clears M and ARBV, resets INDX, X := X0
void BORRE(cytipos::TVECTFILA& x);
void ESCALER(cytipos::TMATSISTEMA& A);  // the elimination
void OBTENERECUACIONES();  // COMPILE, then ESCALER on M

}  // namespace FormaEc
