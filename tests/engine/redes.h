// Random networks for the engine: resistors, conductances, capacitors,
// inductors, voltage and current generators (constant or driven by a time
// function) and two-position switches with their own switching laws, within
// the engine's capacities. A network is made from a seed alone, so a seed
// that fails can be printed and run again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace redes {

enum class TTIPO { R, Y, C, L, IG, VG };

struct TELEMENTO {
  TTIPO TIPO;
  int COL;  // time function of a generator, 0 for the constant 1
  int K;
  int J;
  double VALOR;
};

// How a switch chooses its position at every checking pass.
enum class TLEY {
  FIJA,      // always A != 0
  CUADRADA,  // fraction of T / A + B below C: a square wave in time
  TENSION,   // V[P] - V[Q] > A: a comparator on two node voltages
  ESTADO,    // X[P] > A: a comparator on a state
  SALTOS,    // a pseudo-random position for each interval of length A
};

struct TINTERRUPTOR {
  int K1;
  int KM;
  int K0;
  TLEY LEY;
  double A = 0.0;
  double B = 0.0;
  double C = 0.0;
  int P = 0;
  int Q = 0;
};

enum class TFORMA { CONSTANTE, SENO, CUADRADA, RAMPA };

struct TFUNCION {
  TFORMA FORMA;
  double AMPLITUD;
  double FRECUENCIA;  // Hz
  double FASE;        // rad
};

struct TRED {
  uint64_t SEMILLA = 0;
  int NN = 0;
  int NINDEP = 0;
  double DTMAX0 = 0.0;
  double PASODIVISOR = 10.0;
  double TMAXTMIN = 1000.0;
  std::vector<TELEMENTO> ELEMENTOS;          // CIRT1, in call order
  std::vector<TINTERRUPTOR> INTERRUPTORES;  // CIRT2, in call order
  std::vector<TFUNCION> FUNCIONES;          // RF[1..NINDEP]
  std::vector<double> X0;                   // initial states, in state order
};

TRED GENERAR(uint64_t semilla);

// The network as the calls a circuit would make, one per line, so that a
// failing seed can be read and rebuilt by hand.
std::string DESCRIBIR(const TRED& red);

enum class TDESENLACE {
  FINITA,  // ran its steps with finite values and advancing time
  FATAL,   // ended through the fatal report with one of the engine's messages
  FALLO,   // anything else: a crash, a hang, a sanitizer report, a NaN, a stuck step
};

struct TRESULTADO {
  TDESENLACE DESENLACE = TDESENLACE::FALLO;
  std::string MENSAJE;  // the fatal message, or what went wrong
  int FORMULACIONES = 0;  // of a finite run, the sizing pass not counted
};

// The messages with which the engine ends a run it cannot go on with.
const std::vector<std::string>& MENSAJESMOTOR();

// Runs the network in a child process: sizing, switch-state iteration,
// formulation, stable step and `pasos` accepted steps, checking after each
// one that the time advanced and every value is finite. A child that has not
// ended after `segundos` seconds counts as hung.
TRESULTADO PROBAR(const TRED& red, int pasos, int segundos);

}  // namespace redes
