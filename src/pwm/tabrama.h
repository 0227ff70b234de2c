// Switching-angle table: the angles of one quarter period, as fractions of a
// period, turned into the on/off state of an inverter branch at any phase by
// quarter-wave and half-wave symmetry. A cursor on the last bracketing pair
// of angles makes steadily advancing queries cost one comparison or one move.
#pragma once

#include <cstdint>

#include "numeric/matreal.h"

namespace tabrama {

// PV[1..N]: the angles, strictly increasing inside (0, 0.25); PV[0] is 0.0.
// The owner fills PV[1..N] after creation.
class TTABLARAMA : public matreal::TVECTR {
 public:
  // CREATE_INITDIM: XN angles, all 0.0; K1 = K2 = 0, SALIDA0 = true.
  explicit TTABLARAMA(int32_t XN);

  // The level at phase D (in periods, not negative). In the first quarter it
  // is false up to the first angle and changes at every angle; the second
  // quarter mirrors the first about 0.25, the second half is the first
  // inverted. D = 0.25 (and 0.75) gives the level on both sides.
  bool SALIDA(double D);

  // Shortest interval between consecutive switchings of the pattern, in
  // periods: the smallest of PV[1], PV[k] - PV[k-1] and 2*(0.25 - PV[N]).
  double MINIMOTIEMPOENTRECONMUTACIONES() const;

  int32_t K1 = 0;       // the angle at or before the last phase asked for
  int32_t K2 = 0;       // the next angle after it (N + 1 past the last)
  bool SALIDA0 = true;  // the level between angle K1 and angle K2
};

}  // namespace tabrama
