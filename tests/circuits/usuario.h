// A seeded, replayable random user for a circuit run: keys from the whole
// keyboard (held down too), mouse moves, presses, releases and wheel turns
// over the panel and the frames, pauses and the credits window (which it
// answers as it opens, with a key or a click), at random polling passes; it
// never asks the circuit to end, and a process that exits in the middle of a
// run exits with code 1 whatever code it was given. After every step and
// every sweep it checks what the user must always be able to rely on: each
// controlled variable within its panel limits, finite displays, time moving
// forward and every sweep coming to its end.
//
// It drives the run through corrida::CORRER and the panel itself: its hand is
// one more control at the end of the panel's list, offered a key in every
// polling pass (the paused ones included), and it finds the circuit's
// controls, its exit and the panel's buttons in the panel's own lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/cytipos.h"

namespace usuario {

struct TOPCIONES {
  uint64_t SEMILLA = 1;
  int BARRIDOS = 10;     // sweeps to run at most
  int64_t EVENTOS = -1;  // the run ends at the next sweep end once this many were given
  double ACTIVIDAD = 0.3;  // chance of doing something in a polling pass; 0: no random input
  // A setting of the controls drawn from this seed (0: none): each control's
  // key typed a few times in either case, one per pass from the start,
  // before any random input.
  uint64_t AJUSTE = 0;
  // Called after the checks of each completed sweep, with its number.
  std::function<void(int)> ALBARRIDO;
};

struct TINFORME {
  int BARRIDOS = 0;
  int64_t PASADAS = 0;  // polling passes, the paused ones included
  int64_t PASOS = 0;    // after-step calls
  int64_t EVENTOS = 0;  // keys and mouse messages given
  int64_t TECLAS = 0;
  int64_t RATON = 0;
  int64_t PAUSAS = 0;    // pauses entered
  int64_t CREDITOS = 0;  // credits windows opened
  int64_t MAXPASOSBARRIDO = 0;
  std::vector<std::string> FALLOS;     // broken promises, with the sweep they were seen in
  std::vector<std::string> NOFINITOS;  // displays showing a value that is not finite
  std::vector<std::string> DISPLAYS;   // every display's line at the end
  std::vector<double> VALORESDISPLAYS; // and its value
};

TINFORME CORRER(cytipos::EXTPROC run, const TOPCIONES& opciones);

}  // namespace usuario
