// Runs a demonstration circuit in-process on the headless surface for a few
// sweeps through its own run procedure, and keeps what the tests look at.
#pragma once

#include <string>
#include <vector>

#include "engine/cytipos.h"

namespace corrida {

struct TRESULTADO {
  // Each memory's last window, oldest sample first, and the sample times.
  std::vector<std::vector<double>> VENTANAS;
  std::vector<std::vector<double>> TIEMPOS;
  // Each memory's spectrum from the last sweep end's FFT: the RMS value of
  // harmonics 0 .. N/2.
  std::vector<std::vector<double>> ESPECTROS;
  int BARRIDOS = 0;     // sweep ends seen
  int PESCAS = 0;       // after-step calls
  double TMAXIMO = 0.0; // largest time seen by the after-step hook
  // Colour counts of channel 1's trace area when the last sweep was complete
  // (before the sweep end clears it), indexed by colour number.
  std::vector<int> COLORESCANAL1;
  // The whole screen at the same moment, one byte per pixel, row by row.
  std::string PANTALLA;
};

// Opens the headless surface and starts every module once per process.
void PREPARAR();

// Runs the circuit for `barridos` sweeps; `paso` (may be null) is called at
// every after-step call, before the circuit samples its signals.
TRESULTADO CORRER(cytipos::EXTPROC run, int barridos, cytipos::EXTPROC paso = nullptr);

// Colour counts of a screen rectangle (inclusive corners).
std::vector<int> COLORES(int x1, int y1, int x2, int y2);

}  // namespace corrida
