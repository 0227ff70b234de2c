// Element library: each procedure writes one element's equations into the
// system matrix M, merging node equations along the voltage-generator tree.
// Only meaningful inside a stamping pass (CIRT1/CIRT2 called by FormaEc).
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace lib_basi {

inline constexpr double W50 = 314.1592654;  // rad/s of a 50 Hz network

// Adds val to the current balance of node k in column j, following the tree.
void PON(int32_t k, int32_t j, double val);
// Conductance y between nodes k and j.
void Y(int32_t k, int32_t j, double y);
// Resistor r between k and j; r = 0 exactly is a short (a zero-volt generator).
void R(int32_t k, int32_t j, double r);
// Capacitor from k to j; creates a state, its voltage vk - vj.
void C(int32_t k, int32_t j, double c);
// Inductor from k to j; creates a state, its current from k to j.
void L(int32_t k, int32_t j, double l);
// Current ig*u(col) flowing from k through the generator into j.
void IG(int32_t col, int32_t k, int32_t j, double ig);
// Voltage generator imposing vj - vk = vg*u(col); u(0) = 1, u(l) = RF[l].
void VG(int32_t col, int32_t k, int32_t j, double vg);
// Sets entries 1..NM of a row to 0.0.
void BORRE(cytipos::TVECTFILA& x);

}  // namespace lib_basi
