// The launcher: a small form with the title, the two credit lines and one
// push button per circuit; each button runs its circuit on the main thread.
#pragma once

#include <array>

#include "circuits/circuitos.h"

namespace lanzador {

using TABLACIRCUITOS = std::array<circuitos::TENTRADACIRCUITO, 10>;

// The main program: module start-up, then the form and the application loop
// until the form is closed (a circuit's end procedure ends the program
// itself). Returns the exit code.
int PROGRAMA(const TABLACIRCUITOS& tabla);

}  // namespace lanzador
