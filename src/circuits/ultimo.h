// The last value of a source time function, kept with its arguments. Every
// step evaluation starts at the last accepted instant, and those retried
// after a rejection (and the switch-state iteration's) start at the same
// one, so they ask again for what was just computed. The key is the
// arguments' bit patterns: a kept value is exactly what a new call would give.
#pragma once

#include <cstdint>

#include "numeric/bits.h"

namespace esqueleto {

struct TULTIMO {
  std::uint64_t T = 0, PARAMETRO = 0;
  double VALOR = 0.0;
  bool USADO = false;

  template <class FUNCION>
  double operator()(double t, double parametro, FUNCION f) {
    const auto bt = bits::BITS(t);
    const auto bp = bits::BITS(parametro);
    if (!USADO || bt != T || bp != PARAMETRO) {
      VALOR = f(t, parametro);
      T = bt;
      PARAMETRO = bp;
      USADO = true;
    }
    return VALOR;
  }
};

}  // namespace esqueleto
