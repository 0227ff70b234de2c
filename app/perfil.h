// korvel-batch --profile: where a run's CPU time goes, by the stages the
// code marks (engine/etapas.h), sampled by a CPU-time timer whose signal
// counts one sample against the stage current when it fires.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/etapas.h"

namespace perfil {

// The sampling interval, of the process's CPU time.
inline constexpr int MICROSEGUNDOS = 1000;

// Samples per stage, and the CPU time between EMPEZAR and PARAR.
struct TPERFIL {
  std::array<std::int64_t, etapas::N> MUESTRAS{};
  double CPU = 0.0;  // seconds
};

// Starts counting samples from zero. False, with the reason, when the timer
// or its handler cannot be set (nothing is left running then).
bool EMPEZAR(std::string& error);

// Stops the timer and gives what was counted. A signal still pending when
// the timer stops is discarded, never taken by the default action.
TPERFIL PARAR();

// The table after the report: the interval, the total, and each stage's
// samples and share of the total, in the order of etapas::TETAPA with
// "other" last.
void INFORMAR(std::ostream& salida, const TPERFIL& perfil);

}  // namespace perfil
