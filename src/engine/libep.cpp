#include "engine/libep.h"

#include "engine/lib_basi.h"
#include "engine/variable.h"

namespace libep {

void LL2P(int32_t k1, int32_t km, int32_t k0, bool pos) {
  using namespace variable;
  ND = ND + 1;
  if (CHEK) {
    DX[ND] = pos;
    return;
  }
  // The open contact is simply absent from the network.
  lib_basi::VG(0, DX[ND] ? k1 : k0, km, 0.0);
}

}  // namespace libep
