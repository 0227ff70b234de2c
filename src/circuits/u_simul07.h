// Circuit 07: single-phase full-bridge inverter whose switching angles are
// solved on line so that the fundamental has the amplitude set on the panel
// ("u1:") and the first "M-1:" odd harmonics above it vanish; the angles go
// into a switching table, rebuilt at every sweep end, and the pattern is
// assigned to the legs in one of three modes ("MODO:").
#pragma once

#include <cstdint>

#include "pwm/pwm_modo.h"
#include "pwm/tabrama.h"
#include "signal/memorias.h"

namespace u_simul07 {

inline constexpr int32_t NCICLOS = 1;  // periods per sweep (0.02 s)

inline double EDC = 200.0;  // DC supply, V
inline double IAC = 10.0;   // load current amplitude, A
inline double D_A = 0.0;    // load current phase, degrees (panel "F.P.:")

// Set by the run procedure, then adjusted on the panel; read at sweep ends.
inline double MODULACION = 0.0;               // F1 asked of the fundamental ("u1:")
inline int32_t NARMONICOSAELIMINAR = 0;       // M - 1 ("M-1:")
inline pwm_modo::FILA KARMONICOSAELIMINAR{};  // 1, 3, 5, ..., 99
inline int32_t MODOELIMINACION = 0;           // pattern mode asked for ("MODO:")

// The table in use and what goes with it; they change together.
inline int32_t MODELIM = 0;                      // mode of the table in use
inline tabrama::TTABLARAMA* BARREDOR = nullptr;  // the table in use
inline double DTMINCC = 0.0;                     // its shortest switching interval, us ("dtmin:")

inline double DISTORSION = 0.0;
inline double R1 = 0.0;  // mean square of the output's fundamental
inline double R3 = 0.0, R5 = 0.0, R7 = 0.0, R9 = 0.0, R11 = 0.0;

inline memorias::TMEMORIA* MEM1 = nullptr;  // DC-side current
inline memorias::TMEMORIA* MEM2 = nullptr;  // output voltage

// Unusable angles (not finite, not strictly increasing inside the quarter
// period, or a shortest interval below INTERVALOMINIMO): the new table is
// dropped and the one in use is kept with its mode and step bound (the first
// table of a run falls back to the solver's equally spaced start angles).
// FALLO (panel "fallo:") is 1 while the panel's present setting is not the
// one in use for that reason, 0 otherwise; RECHAZOS counts dropped tables.
inline double FALLO = 0.0;
inline int32_t RECHAZOS = 0;
inline bool CONVERGIO = false;  // the last solve's own verdict (not used)
// Shortest usable switching interval, s: three engine minimum steps
// (DTMAX0 / TMAXTMIN = 1e-8 s), so that DTMAX = interval / 3 never falls
// below the engine's smallest step.
inline constexpr double INTERVALOMINIMO = 3.0e-8;

// The solver CREARBARREDOR calls (pwm_modo::CALCANG); tests replace it to
// force a failed solve.
using TRESOLVEDOR = bool (*)(const pwm_modo::FILA& N, int32_t M, double F1, pwm_modo::VECTOR& ALFA);
inline TRESOLVEDOR RESOLVEDOR = pwm_modo::CALCANG;

// Builds a table from the given values (always the module variables of the
// same names): mode, CALCANG with NARMONICOSAELIMINAR + 1 angles, angles to
// fractions of a period, DTMINCC and the engine's DTMAX := DTMINCC / 3.
void CREARBARREDOR(tabrama::TTABLARAMA*& BARREDOR, const pwm_modo::FILA& KARMONICOSAELIMINAR,
                   double MODULACION, int32_t NARMONICOSAELIMINAR);

// Whether a table's angles can drive the legs: finite, strictly increasing
// inside (0, 0.25) periods, shortest interval at least INTERVALOMINIMO.
bool UTILIZABLE(const tabrama::TTABLARAMA& tabla);

// The legs' switching functions at time t, by MODELIM.
bool A(double t);
bool B(double t);

void RUN_SIMUL07();

}  // namespace u_simul07
