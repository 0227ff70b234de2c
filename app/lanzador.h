// The launcher: a small form with the title, the two credit lines and one
// push button per circuit; each button runs its circuit on the main thread.
#pragma once

#include <array>
#include <string>

#include "circuits/circuitos.h"
#include "platform/forms.h"

namespace lanzador {

using TABLACIRCUITOS = std::array<circuitos::TENTRADACIRCUITO, 10>;

// Creates the launcher form (TFORM1; the application's one form, FORM1) with
// its texts, one button per circuit of the table and, last, the button that
// chooses the palette (its caption names the present one).
forms::Form& CREARFORM1(const TABLACIRCUITOS& tabla);
std::string BOTONPALETA();
// The language button's caption: every language's code, the one in force in brackets.
std::string BOTONIDIOMA();

// The main program: module start-up, then the form and the application loop
// until the form is closed. Leaving a circuit comes back to the form, and
// each circuit starts as in a fresh program. `--help` (or `-h`) prints the
// usage instead and returns 0; any other argument is a usage error (2).
// Returns the exit code.
int PROGRAMA(const TABLACIRCUITOS& tabla, int argc = 1, char** argv = nullptr);

// The usage `korvel --help` prints, in the language in force (UTF-8).
std::string AYUDA();

}  // namespace lanzador
