// The bit pattern of a double, for caches keyed on exact arguments: two
// values share a key only when they are the same number to the last bit
// (0.0 and -0.0, or two NaNs of different payload, stay apart).
#pragma once

#include <cstdint>
#include <cstring>

namespace bits {

inline std::uint64_t BITS(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace bits
