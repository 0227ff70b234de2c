// The launcher: a small form with the title, the two credit lines and one
// push button per circuit; each button runs its circuit on the main thread.
#pragma once

#include <array>

#include "circuits/circuitos.h"
#include "platform/forms.h"

namespace lanzador {

using TABLACIRCUITOS = std::array<circuitos::TENTRADACIRCUITO, 10>;

// Creates the launcher form (TFORM1; the application's one form, FORM1) with
// its texts and one button per circuit of the table.
forms::Form& CREARFORM1(const TABLACIRCUITOS& tabla);

// The main program: module start-up, then the form and the application loop
// until the form is closed (a circuit's end procedure ends the program
// itself). Returns the exit code.
int PROGRAMA(const TABLACIRCUITOS& tabla);

}  // namespace lanzador
