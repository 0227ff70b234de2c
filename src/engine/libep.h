// The two-position switch.
#pragma once

#include <cstdint>

namespace libep {

// Switch number ND (counted per pass): common terminal km joins k1 in position
// true and k0 in position false. In a checking pass it only records pos in DX.
void LL2P(int32_t k1, int32_t km, int32_t k0, bool pos);

}  // namespace libep
