#include "numeric/xmatdefs.h"

#include <cmath>

namespace xmatdefs {

double CALCEPS() {
  // volatile keeps the sum in double precision whatever the compiler would
  // like to fold or keep in a wider register.
  volatile double e = 1.0;
  long count = 0;
  do {
    e = e * 0.5;
    ++count;
    volatile double s = 1.0 + e;
    if (s == 1.0) break;
  } while (count < 500000);
  return 2.0 * e;
}

void INITIALIZE() {
  ASUMACERO = CALCEPS();
  DOSPI = 2.0 * std::acos(-1.0);
}

}  // namespace xmatdefs
