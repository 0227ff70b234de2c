// Runs a circuit: sizing, switch-state iteration, forward Euler with an
// adaptive step, and the trace log "korvel.log".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace simul2 {

#ifdef KORVEL_AUTOTRACE
inline constexpr bool AUTOTRACE = true;
#else
inline constexpr bool AUTOTRACE = false;
#endif

inline constexpr const char* NOMBREFLOG = "korvel.log";

// A switch-state iteration that has not settled after this many formulations
// never will for the circuits of this program; it is reported, not waited for.
inline constexpr int MAXPASADASBEE = 1000;

// Reported when the step is too short to change T (the stable step of a
// network with extremely fast dynamics, late in a run).
inline constexpr const char* MENSAJEPASONULO =
    "simul2.PASEO: el paso es demasiado corto para hacer avanzar el tiempo";
// Equations that grow without bound (a network whose formulated state matrix
// has no stable step at all) would otherwise fill every display with
// infinities and NaN; the run ends through the fatal report instead.
inline constexpr const char* MENSAJENOFINITO =
    "simul2.PASEO: las tensiones y variables de estado dejan de ser finitas";

inline std::FILE* FLOG = nullptr;

// After a rejected step, the part of it not yet accepted: the switching
// instant lies in it, so once a half is accepted the next try is that
// remainder (then its half, and so on), a bisection, instead of a grown step
// that would cross the instant again. Zero when nothing is pending. A tool
// that restarts a sweep on a held step grid (T and DT) holds this too.
inline double RESTO = 0.0;

// What the present run (the last PASEO) has done so far, counted from its
// start: steps accepted (those at DTMIN whose switch positions did not settle
// included), steps rejected and halved, and formulations of the equations
// (those of the switch-state iterations; the sizing pass is none).
struct TCUENTAS {
  int64_t ACEPTADOS = 0;
  int64_t RECHAZADOS = 0;
  int64_t FORMULACIONES = 0;
  // The exact method's discretised steps: found in its cache, and worked out.
  int64_t ACIERTOS = 0;
  int64_t FALLOS = 0;
};
inline TCUENTAS CUENTAS;

// How a step advances the states within a switch state.
//   EULER   the forward Euler rule at the largest stable step, halved until
//           a switching instant is passed: what a textbook integrator does.
//   EXACTO  the exact solution of the formulated linear equations over the
//           step, with the time functions ramped from the step's start to
//           its end (exact where they are piecewise linear); no stability
//           bound, and steps of at most a sixteenth of the period of the
//           fastest oscillating mode. Switching instants are still found by
//           halving.
enum class TMETODO { EULER, EXACTO };
inline TMETODO METODO = TMETODO::EULER;
// The exact method keeps at most this many discretised steps (switch states
// and step lengths), the least recently used going first.
inline constexpr int CACHEEXACTO = 64;
// Reported when the exact step of a formulation cannot be worked out: its
// exponential overflows (a network that grows without bound) or an entry
// is not finite.
inline constexpr const char* MENSAJEEXPONENCIAL =
    "simul2.PASEO: la red formulada no tiene paso exacto finito (crece sin limite)";

// Runs the installed circuit from TINICIAL. Returns only when a normally
// accepted step leaves T > TFINAL.
void PASEO();

// One step evaluation from T and X0 with step dt, ending with the checking pass.
void RUNC(double dt);

// True when the requested positions DX equal the formulated ones DX0.
bool IGULEE();

// Finds a switch state the circuit agrees with, formulates it, and sets
// DTMAX, DTMIN and DT.
void BEE();

// Writes one trace line ending with xc.
void TRACE(char xc);

// A real as the trace writes it: sign position, d.dE+ddd (9 characters).
std::string FORMATOTRAZA(double x);

// The log's file: KORVEL_LOG when it is set and not empty, else NOMBREFLOG
// in the working directory.
std::string NOMBREDELFLOG();

// Opens the log, creating it or emptying it. A log that cannot be opened
// (a read-only or full directory, a symbolic link, another user's file) is
// said once on standard error and the program goes on without one: FLOG
// stays null and nothing is traced.
void ABRIRFLOG();
void CERRARFLOG();

// Start-up: creates (or empties) the log and registers ALFINAL with atexit.
// Engine start-up order at program start: xmatdefs::INITIALIZE(),
// variable::INITIALIZE(), filusr::INITIALIZE(), simul2::INITIALIZE(); then
// the oscillograph's and the panel's own.
void ALINICIO();
void ALFINAL();
inline void INITIALIZE() { ALINICIO(); }

}  // namespace simul2
