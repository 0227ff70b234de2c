/*
 * Builds the tables shared by the programmed-angle inverters: the full-bridge network, the load
 * current's shape, the layout, the after-step rows and the sweep end. FUENTE writes RF[1], which
 * the load current source declared in RED with function number 1 uses. The SENALES rows derive
 * currents from shunt voltage drops and the output from a node difference.
 */
#include "circuits/programado.h"

#include <cmath>
#include <numbers>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "numeric/bits.h"
#include "scope/traxp.h"

namespace programado {

using esqueleto::PERIODO;
using esqueleto::RSHNT;
using variable::V;

void RED(double edc, double iac) {
  lib_basi::VG(0, 0, 1, edc * 0.5);
  lib_basi::VG(0, 7, 0, edc * 0.5);
  lib_basi::IG(1, 5, 6, iac);
  lib_basi::R(1, 2, RSHNT);
  lib_basi::R(2, 3, RSHNT);
  lib_basi::R(4, 5, RSHNT);
  // This fourth shunt, from 2 to 8, is the one the Ib1 row reads.
  lib_basi::R(2, 8, RSHNT);
}

void FUENTE(double t, double d_a) {
  // Being static, this object outlives each call and is shared by every circuit that calls FUENTE.
  static bits::TRECIENTES<1> ultimo;
  variable::RF[1] = ultimo(t, d_a, [](double t2, double d_a2) {
    using std::numbers::pi;
    // Worked example: t = 0 and d_a = 30 give -sin(-pi/6) = 0.5.
    return -std::sin((2.0 * pi * t2) / PERIODO - (d_a2 * pi) / 180.0);
  });
}

std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO() {
  // DY = 80/10 = 8, which matches the 8A/DIV label.
  return {
      {0, -24.0, 80.0 / 10, "8A/DIV", "Idc (Azul)  Ia1 (Rojo)  Ib1 (Verde)", false},
      {1, -250.0, 50.0, "50V/DIV  -  5A/DIV", "Vac (Azul) - Iac (Rojo)", true},
  };
}

std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO(const std::string& xlabel) {
  return {
      {2, "Espectro de Idc (Un)", xlabel},
      {3, "Espectro de Vac (Un/U1)", xlabel},
  };
}

std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS() {
  return {{4, 0, traxp::ROJO}, {5, 0, traxp::VERDE}, {6, 1, traxp::ROJO}};
}

std::vector<esqueleto::TSENAL> SENALES() {
  // A current is its shunt drop over RSHNT: 0.01 V across 0.001 ohm gives 10 A.
  return {
      {[] { return (V[1] - V[2]) / RSHNT; }, 1, 0, 1.0, -8.0},
      {[] { return (V[2] - V[3]) / RSHNT; }, 0, 4, 1.0, 16.0},
      {[] { return (V[2] - V[8]) / RSHNT; }, 0, 5, 1.0, 40.0},
      {[] { return V[5] - V[6]; }, 2, 1},
      {[] { return (V[4] - V[5]) / RSHNT; }, 0, 6, 10.0},  // 5 A per division
  };
}

std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultima, cytipos::EXTPROC propio) {
  namespace bloque = esqueleto::bloque;
  std::vector<esqueleto::TBLOQUE> b;
  // The circuit's own update runs before the FFTs, so it sees the sweep just ended.
  if (propio != nullptr) b.push_back(bloque::PROPIO(propio));
  const esqueleto::TBLOQUE resto[] = {
      bloque::FFT(1),
      bloque::LIMPIAESPECTRO(2),
      bloque::ESPECTROUN(2, 1, ultima),
      bloque::FFT(2),
      bloque::MEDIDAS(2),
      bloque::LIMPIAESPECTRO(3),
      bloque::ESPECTROUNU1(3, 2, ultima),
      bloque::REJILLAS(),
      bloque::LIMPIAVIVO(0, true),
      bloque::LIMPIAVIVO(1, true),
      bloque::LIMPIAVIVO(4, false),
      bloque::LIMPIAVIVO(5, false),
      bloque::LIMPIAVIVO(6, true),
      bloque::REINICIO(),
  };
  b.insert(b.end(), std::begin(resto), std::end(resto));
  return b;
}

}  // namespace programado
