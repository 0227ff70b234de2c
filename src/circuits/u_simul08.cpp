/*
 * Describes circuit 08, a three-phase bridge in six-step operation feeding the resistive star.
 * PIERNA gives each leg's state from a fixed 0/1 pulse train, and CIRT2 applies the three states
 * at the engine's T. RVAR, the third phase's resistor, is the only adjustable value; no
 * measurements are set.
 */
#include "circuits/u_simul08.h"

#include <cmath>
#include <numbers>

#include "circuits/esqueleto.h"
#include "circuits/estrella.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "numeric/bits.h"
#include "pwm/libdig01.h"

namespace u_simul08 {

namespace {

using esqueleto::PERIODO;

void CIRT1() { estrella::RED(EDC, R0, RVAR); }

void CIRT2() {
  libep::LL2P(4, 5, 2, PIERNA(1, variable::T));
  libep::LL2P(3, 7, 2, PIERNA(2, variable::T));
  libep::LL2P(3, 8, 2, PIERNA(3, variable::T));
}

// Declared for the network's one time function, which no element reads.
void FUNCSR(double t) {
  static bits::TRECIENTES<1> ultimo;
  variable::RF[1] = ultimo(t, D_A, [](double t2, double d_a) {
    // D_A enters here as radians, unlike circuit 02's conversion from degrees; with the default 0
    // the function is cos(2*pi*t/PERIODO).
    return std::cos((2.0 * std::numbers::pi * t2) / PERIODO + d_a);
  });
}

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 8;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.NN = 9;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 1000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "V6"}, {&MEM2, "V6-V7"}, {&MEM3, "V6-V9"}, {&MEM4, "V9"}};
    d.CANALESTIEMPO = estrella::CANALESTIEMPO("V[6] az   V[7] r   V[8] v");
    d.CANALESESPECTRO = estrella::CANALESESPECTRO("1n/DIV");
    d.SUPERPUESTOS = estrella::SUPERPUESTOS();
    d.SENALES = estrella::SENALES();
    d.FINDEBARRIDO = estrella::FINDEBARRIDO(ULTIMAARMONICAAGRAFICAR, false);
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::PROCEDIMIENTO('s', 8, "Retorno)  =  Salir"),
        entrada::NREAL('r', 4, "R3:", "[ohm]", 6, 1, RMIN, RMAX, 20.0, 1.0, RVAR),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

bool PIERNA(int pierna, double t) {
  using libdig01::PULSOC;
  // Half a period at the upper rail from 0, from 120 degrees, and (an
  // inverted train) outside the half period that starts at 60 degrees.
  switch (pierna) {
    case 1:
      // The train is 1 during [0, 0.01 s) of each 0.02 s period, so t = 0.005 s gives true and t =
      // 0.015 s gives false.
      return PULSOC(t, 0.0, 0.01, PERIODO, 0.0, 1.0) > 0.0;
    case 2:
      return PULSOC(t, 0.006666666666666666, 0.01, PERIODO, 0.0, 1.0) > 0.0;
    default:
      // Here the base is 1 and the pulse 0, starting at 0.00333 s (60 degrees) and lasting 0.01 s.
      // Leg 3 is false on [60, 240) degrees and true elsewhere, so its upper-rail half starts at
      // 240 degrees.
      return PULSOC(t, 0.003333333333333333, 0.01, PERIODO, 1.0, 0.0) > 0.0;
  }
}

void RUN_SIMUL08() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul08
