// korvel-batch: runs one circuit's own run procedure headless for a number of
// sweeps, feeding scripted keys, and reports the panel's parameters and
// displays, timing and step counts; optionally the memories as CSV and the
// screen as PNG. A parameter can be set before the first sweep (--set) or
// varied over a range, one fresh run per value (--vary), which gives a table
// of the displays (report and CSV) and a chart of each display against the
// varied parameter drawn with the oscillograph (PNG).
#pragma once

#include <iosfwd>
#include <string>

#include "argumentos.h"

// The parts, one job each: argumentos (the command line), alcanzables (the
// values the panel's keys reach), ejecucion (one run and its observer),
// variacion (--vary's processes and table), grafico (--vary's chart),
// archivos (files written whole).
namespace lote {

// Runs the circuit as the options say and writes the report to `salida`.
// Returns the exit code: 0; 1 when a requested file cannot be written or a
// point of a --vary fails; 2 when a --set or --vary value is one the panel
// cannot reach, or a --vary circuit has no displays (the reason in `error`,
// nothing in `salida`). A scripted key that ends the circuit ends the
// process (exit code 1 when --png or --csv was left unwritten, else 0).
int EJECUTAR(const argumentos::OPCIONES& opciones, std::ostream& salida, std::string& error);

// The command: parses, runs, writes the report to standard output; a usage
// error gives exit code 2, a report that cannot be written exit code 1.
int PRINCIPAL(int argc, char** argv);

}  // namespace lote
