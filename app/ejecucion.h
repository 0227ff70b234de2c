// One run of a circuit for korvel-batch, and the observer that drives it:
// the --set values typed before the start, the scripted keys handed to the
// panel one per step, the sweeps counted until the last one, the steady
// start's search, the files of the last sweep, and what the run measured.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "argumentos.h"
#include "estable.h"

namespace ejecucion {

// What a run measured.
struct TRESUMEN {
  int BARRIDOS = 0;
  double TIEMPOSIMULADO = 0.0;  // seconds of circuit time
  double TIEMPOREAL = 0.0;      // wall-clock seconds
  int64_t ACEPTADOS = 0;
  int64_t RECHAZADOS = 0;
  int64_t FORMULACIONES = 0;
  // The exact method's discretised steps found in its cache and worked out.
  int64_t ACIERTOS = 0;
  int64_t FALLOS = 0;
};

// What a run left besides the panel (whose parameters and displays stay as
// the last sweep left them).
struct TRESULTADO {
  TRESUMEN RESUMEN;
  bool ASENTADO = true;  // the displays settled (a run that waits for them)
  estable::TMETODO METODO = estable::TMETODO::BUSCANDO;  // how the steady start was reached
  int BUSQUEDA = 0;       // the search's sweeps, before sweep 1
  std::string NOTA;       // for the report's note: line ("" for none)
  std::string ERRORUSO;   // a --set or --vary value the panel cannot take
  bool FALLOARCHIVO = false;  // --png or --csv could not be written
};

// Runs the circuit once, headless, with the --set values `fijar` and, for a
// point of a --vary (`variar`, or null), its value `variado`. A point sends
// "F" through `tubo` when a scripted key ends the circuit.
TRESULTADO CORRER(const argumentos::OPCIONES& opciones,
                  const std::vector<argumentos::TFIJAR>& fijar,
                  const argumentos::TVARIAR* variar, const double* variado = nullptr,
                  int tubo = -1);

// The report of a run: the panel's parameters and displays, the times, the
// step counts and the note.
void INFORMAR(std::ostream& salida, int circuito, const TRESULTADO& resultado);

}  // namespace ejecucion
