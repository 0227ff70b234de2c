// korvel-batch: runs one circuit's own run procedure headless for a number of
// sweeps, feeding scripted keys, and reports the panel's displays, timing and
// step counts; optionally the memories as CSV and the screen as PNG.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace lote {

struct OPCIONES {
  int CIRCUITO = 0;
  int BARRIDOS = 3;
  // TECLAS[k]: the keys that arrive at the start of sweep k (index 0 unused).
  std::vector<std::string> TECLAS;
  std::string PNG;
  std::string CSV;
  bool SINDIBUJO = false;
};

// Parses the arguments after the program name. False with a one-line reason
// in `error` for an unknown option, a malformed value, an unknown circuit or
// one that is not built yet.
bool ANALIZAR(const std::vector<std::string>& argumentos, OPCIONES& opciones, std::string& error);

std::string USO();

// What a run measured.
struct TRESUMEN {
  int BARRIDOS = 0;
  double TIEMPOSIMULADO = 0.0;  // seconds of circuit time
  double TIEMPOREAL = 0.0;      // wall-clock seconds
  int64_t ACEPTADOS = 0;
  int64_t RECHAZADOS = 0;
  int64_t FORMULACIONES = 0;
};

// Runs the circuit as the options say and writes the report to `salida`.
// Returns the exit code (0, or 1 when a requested file cannot be written).
int EJECUTAR(const OPCIONES& opciones, std::ostream& salida);

// The command: parses, runs, and answers a usage error with exit code 2.
int PRINCIPAL(int argc, char** argv);

}  // namespace lote
