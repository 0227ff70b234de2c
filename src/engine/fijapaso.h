// Largest stable forward-Euler step for the present equations (Jury's test
// on the characteristic polynomial of the state matrix).
#pragma once

#include <memory>

#include "numeric/compol.h"

namespace fijapaso {

// Characteristic polynomial of the normalised state matrix, and the working
// copy each stability test transforms. Both live until program exit.
inline std::unique_ptr<compol::TPOLIR> P;
inline std::unique_ptr<compol::TPOLIR> R;

// On entry the circuit's bound; on return the step bound. Also sets DTMIN.
void PASOESTABLE(double& tmax);

// +1.0 when the Euler discretisation of the normalised system with step t is
// stable (or the test is singular), -1.0 when it is unstable.
double STABLE(double t);

}  // namespace fijapaso
