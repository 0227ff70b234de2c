// The stage of a run the program is in, for a sampling profiler (korvel-batch
// --profile): the code stores the stage it enters at each boundary, and a
// CPU-time timer's signal handler counts its samples against whatever stage
// is current. A boundary costs one store whether anyone samples or not, so
// the marks stay in place in every build.
#pragma once

#include <csignal>

namespace etapas {

enum TETAPA : int {
  OTRA,        // anything not below: start-up, the panel's poll, the observers
  PASO,        // the step evaluation: the network's equations and the step control
  LEYES,       // the switching laws: the circuit's switch states checked at a step's end
  MEMORIAS,    // the signal memories fed after an accepted step
  TRAZOS,      // the live traces drawn after an accepted step
  FINBARRIDO,  // the sweep end: spectra, displays, frame redraws
  N
};

// The stage now. Read by a signal handler, so a volatile sig_atomic_t: each
// store is one plain store the handler sees whole.
inline volatile std::sig_atomic_t ACTUAL = OTRA;

// Enters a stage for a scope and goes back to the one before when it ends,
// however it ends (an exception that unwinds the engine's loop included).
class TGUARDA {
 public:
  explicit TGUARDA(TETAPA etapa) : antes_(ACTUAL) { ACTUAL = etapa; }
  ~TGUARDA() { ACTUAL = antes_; }
  TGUARDA(const TGUARDA&) = delete;
  TGUARDA& operator=(const TGUARDA&) = delete;

 private:
  std::sig_atomic_t antes_;
};

}  // namespace etapas
