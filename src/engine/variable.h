// The state of the one circuit being simulated: system matrix, state and
// switch vectors, node voltages, time and step variables, size counters.
// Single global instance; the initialisers are the values at program start.
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace variable {

// Time and step (seconds).
inline double TINICIAL = 0.0;
inline double TFINAL = 0.0;
inline double DTMAX0 = 0.0;
inline double PASODIVISOR = 10.0;
inline double TMAXTMIN = 1000.0;
inline double T = 0.0;
inline double T_SIGUIENTE = 0.0;
inline double DT = 1.0;
inline double DTMIN = 1.0;
inline double DTMAX = 1.0;

// Sizes and running counters.
inline int32_t NN = 0;
inline int32_t NINDEP = 0;
inline int32_t NX = 0;
inline int32_t N = 0;
inline int32_t NM = 0;
inline int32_t NDIODOS = 0;
inline int32_t NVE = 0;
inline int32_t NVECIRT1 = 0;
inline int32_t ND = 0;
inline uint16_t REDUNDANCIA = 0;
inline bool CHEK = false;
// Counts the passes that write M (stamping, elimination, sizing), so that a
// copy of the equations made after one knows when it is out of date.
inline uint64_t VERSIONM = 0;

// Equations and vectors.
inline cytipos::TMATSISTEMA M{};
inline cytipos::TVECTVOLTIDX ARBV{};
inline cytipos::TVECTESTLOG DX{};
inline cytipos::TVECTESTLOG DX0{};
inline cytipos::TVECTESTREAL X{};
inline cytipos::TVECTESTREAL X0{};
inline cytipos::TVECTESTREALIDX INDX{};
inline cytipos::TVECTVOLT V{};
inline cytipos::TVECTINDEPS RF{};

// Gives every variable its program-start value (T = 0, DT = DTMIN = DTMAX = 1,
// PASODIVISOR = 10, TMAXTMIN = 1000, everything else zero or false).
void INITIALIZE();

}  // namespace variable
