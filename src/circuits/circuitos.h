// The program's circuits as the launcher and the headless runner see them,
// and the start-up of every module, in the order the program needs it.
#pragma once

#include <array>
#include <string>

#include "engine/cytipos.h"

namespace circuitos {

struct TENTRADACIRCUITO {
  int NUMERO;                        // 1, 2, 4..11 (there is no circuit 03)
  cytipos::EXTPROC RUN;              // the run procedure; null while the circuit is not built
};

// The ten circuits in launcher order.
extern const std::array<TENTRADACIRCUITO, 10> CIRCUITOS;

// The entry of circuit NUMERO, or null when there is no such circuit.
const TENTRADACIRCUITO* BUSCAR(int numero);

// "Sim01" .. "Sim11": the launcher's caption for a circuit.
std::string ETIQUETA(int numero);

// Gives every module its program-start values, in order: machine epsilon and
// 2*pi, scale helpers, engine state and hooks, the trace log, the
// oscillograph, the panel. Exit procedures are registered on the way.
void INICIARMODULOS();

}  // namespace circuitos
