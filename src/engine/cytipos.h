// Fixed capacities of the engine and the array types built on them.
// Arrays are sized one larger than their capacity so that index 1 is the
// first element, as everywhere in the engine (node arrays start at 0).
#pragma once

#include <array>
#include <cstdint>

namespace cytipos {

inline constexpr int32_t QNN = 24;       // highest node number; node 0 is the reference
inline constexpr int32_t QNX = 12;       // most state variables
inline constexpr int32_t QN = QNN + QNX; // rows of the system matrix
inline constexpr int32_t QNM = 56;       // columns of the system matrix
inline constexpr int32_t QNDIODOS = 34;  // most switches
inline constexpr int32_t QNINDEP = 8;    // most independent time functions

using TVECTFILA = std::array<double, QNM + 1>;          // [1..56]
using TMATSISTEMA = std::array<TVECTFILA, QN + 1>;      // [1..36]
using TVECTESTLOG = std::array<bool, QNDIODOS + 1>;     // [1..34]
using TVECTESTREAL = std::array<double, QNX + 1>;       // [1..12]
using TVECTESTREALIDX = std::array<uint16_t, QNX + 1>;  // [1..12]
using TVECTVOLT = std::array<double, QNN + 1>;          // [0..24]
using TVECTVOLTIDX = std::array<int32_t, QN + 1>;       // [0..36]
using TVECTINDEPS = std::array<double, QNINDEP + 1>;    // [1..8]

// Hook procedure types: a circuit plugs into the engine through these.
using EXTPROC = void (*)();
using EXTONEREALPARPROC = void (*)(double);

}  // namespace cytipos
