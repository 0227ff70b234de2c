// korvel-batch --vary: one fresh run per value of a panel parameter, each in
// a child process forked from the freshly initialised runner and started
// from its periodic steady state; a table of the displays (report and CSV)
// and a chart of each display against the parameter (PNG).
#pragma once

#include <iosfwd>
#include <string>

#include "argumentos.h"

namespace variacion {

// Runs every point and writes the report to `salida`. The exit code and
// `error` as lote::EJECUTAR gives them.
int EJECUTAR(const argumentos::OPCIONES& o, std::ostream& salida, std::string& error);

}  // namespace variacion
