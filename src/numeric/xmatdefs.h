// Machine epsilon and 2*pi, shared by every numeric routine.
#pragma once

#include <cmath>

namespace xmatdefs {

// Both hold their IEEE double values from the start, so code that runs before
// INITIALIZE() (static initialisers, tests) already sees sensible numbers;
// INITIALIZE() sets them again from CALCEPS and from pi.
inline double ASUMACERO = 2.220446049250313e-16;
inline double DOSPI = 6.283185307179586;

// Halves 1.0 until adding it to 1.0 changes nothing (at most 500000 times)
// and returns twice the last value.
double CALCEPS();

// True when |x| is strictly below ASUMACERO.
inline bool ESCERO(double x) { return std::fabs(x) < ASUMACERO; }

void INITIALIZE();

}  // namespace xmatdefs
