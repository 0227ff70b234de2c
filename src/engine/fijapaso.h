// Largest stable forward-Euler step for the present equations.
//
// Stability was first tested with Jury's test on the characteristic polynomial
// of the state matrix after scaling and shifting its variable. For a small
// step that polynomial is formed from terms as large as the step to the
// power -n that cancel, and for lightly damped networks the test then calls
// every step unstable. The test here is the same question asked of the
// eigenvalues mu of the normalised state matrix directly: the Euler factor
// 1 + t*mu lies inside or on the unit circle exactly when
// t*(2*Re(mu) + t*|mu|^2) <= 0, a form without cancellation. The bisections
// around it are unchanged, so where Jury's test was right the bound is the
// same. Eigenvalues of magnitude up to UMBRALCERO (normalised units) count as
// exact zeros, like the zeros HOMOTECIA divides out: a state without
// dynamics, or one whose eigenvalue is round-off, does not limit the step.
// If the eigenvalue iteration fails (it needs finite entries), the
// polynomial test is used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/cytipos.h"
#include "numeric/compol.h"

namespace fijapaso {

// Eigenvalues of the normalised state matrix (largest entry magnitude 1) at
// or below this magnitude do not limit the step. A dropped eigenvalue mu
// could only have limited a step t of the normalised system through a
// damping -Re(mu) below t*|mu|^2/2 <= t*1.1e-16, that is below the round-off
// of the matrix's own entries.
inline constexpr double UMBRALCERO = 1.4901161193847656e-08;  // sqrt(2^-52)

// The eigenvalues that limit the step, of the last PASOESTABLE call.
inline int32_t NAUTOVALORES = 0;
inline std::array<double, cytipos::QNX> AUTOVALORRE{};
inline std::array<double, cytipos::QNX> AUTOVALORIM{};
// The eigenvalues above are of the state matrix divided by this (its largest
// entry magnitude): the network's own eigenvalues, in 1/s, are their products
// with it.
inline double ESCALAAUTOVALORES = 1.0;
// False when the last call fell back to the polynomial test.
inline bool CONAUTOVALORES = true;

// Characteristic polynomial of the normalised state matrix, and the working
// copy each polynomial stability test transforms (fallback only). Both live
// until program exit.
inline std::unique_ptr<compol::TPOLIR> P;
inline std::unique_ptr<compol::TPOLIR> R;

// On entry the circuit's bound; on return the step bound. Also sets DTMIN.
void PASOESTABLE(double& tmax);

// +1.0 when the Euler discretisation of the normalised system with step t is
// stable (or on the edge of stability), -1.0 when it is unstable.
double STABLE(double t);

}  // namespace fijapaso
