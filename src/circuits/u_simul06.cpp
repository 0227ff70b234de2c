/*
 * Describes circuit 06, a bridge driven by a notched square wave with three switching angles per
 * quarter period. COMANDO sums seven PULSOC trains at the engine's T, and CIRT2 tests the sign of
 * that sum once to drive both legs. FUNCSR hands the load phase D_A to programado::FUENTE.
 * DESCRIPCION adds the panel's angle entries A1 to A3.
 */
#include "circuits/u_simul06.h"

#include "circuits/esqueleto.h"
#include "circuits/programado.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/libdig01.h"

namespace u_simul06 {

namespace {

using esqueleto::PERIODO;

void CIRT1() { programado::RED(EDC, IAC); }

// Both legs follow the one pattern at the one instant: it is summed once.
void CIRT2() {
  const bool arriba = COMANDO() > 0;
  libep::LL2P(3, 4, 7, arriba);
  libep::LL2P(7, 6, 8, arriba);
}

void FUNCSR(double t) { programado::FUENTE(t, D_A); }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 6;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.NN = 8;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 2000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "Idc"}, {&MEM2, "Vac"}};
    d.CANALESTIEMPO = programado::CANALESTIEMPO();
    d.CANALESESPECTRO = programado::CANALESESPECTRO("3n/DIV");
    d.SUPERPUESTOS = programado::SUPERPUESTOS();
    d.SENALES = programado::SENALES();
    d.FINDEBARRIDO = programado::FINDEBARRIDO(30, nullptr);
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NREAL('f', 3, "F.P.:", "[deg]", 5, 1, 0.0, 180.0, 1.0, 1.0, D_A),
        entrada::PROCEDIMIENTO('s', 15, "Retorno)  =  Salir"),
        entrada::NREAL('a', 4, "alfa1:", "[deg]", 6, 2, 10.0, 80.0, 18.93, 1.0, A1),
        entrada::NREAL('b', 5, "alfa2:", "[deg]", 6, 2, 12.0, 85.0, 36.78, 1.0, A2),
        entrada::NREAL('c', 6, "alfa3:", "[deg]", 6, 2, 14.0, 89.0, 49.08, 1.0, A3),
        entrada::DISPLAY(8, "Dst.Arm.:", "[pu]", 6, 3, DISTORSION),
        entrada::DISPLAY(9, "U3/U1:", "[pu]", 6, 3, R3),
        entrada::DISPLAY(10, "U5/U1:", "[pu]", 6, 3, R5),
        entrada::DISPLAY(11, "U7/U1:", "[pu]", 6, 3, R7),
        entrada::DISPLAY(12, "U9/U1:", "[pu]", 6, 3, R9),
        entrada::DISPLAY(13, "U11/U1:", "[pu]", 6, 3, R11),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

double COMANDO() {
  using libdig01::PULSOC;
  const double t = variable::T;
  // Degrees are turned into seconds: with the 0.02 s period, A1 = 18.93 gives about 0.00105 s. The
  // 0.01 below is half that period.
  const double a1 = A1 * PERIODO / 360.0;
  const double a2 = A2 * PERIODO / 360.0;
  const double a3 = A3 * PERIODO / 360.0;
  // The first train is +1 in the first half period and -1 in the second. Each angle adds a pair of
  // trains between the angle and its mirror image: a1 and a3 add -2 in the first half and +2 in
  // the second, while a2 does the reverse. With A1 < A2 < A3, the sum between a1 and a2 is 1 - 2 =
  // -1. Between a2 and a3 it is 1 - 2 + 2 = +1, and between a3 and 0.01 - a3 it is -1 again.
  return PULSOC(t, 0.0, 0.01, PERIODO, -1.0, 1.0) +
         PULSOC(t, a1, 0.01 - 2.0 * a1, PERIODO, 0.0, -2.0) +
         PULSOC(t, 0.01 + a1, 0.01 - 2.0 * a1, PERIODO, 0.0, 2.0) +
         PULSOC(t, a2, 0.01 - 2.0 * a2, PERIODO, 0.0, 2.0) +
         PULSOC(t, 0.01 + a2, 0.01 - 2.0 * a2, PERIODO, 0.0, -2.0) +
         PULSOC(t, a3, 0.01 - 2.0 * a3, PERIODO, 0.0, -2.0) +
         PULSOC(t, 0.01 + a3, 0.01 - 2.0 * a3, PERIODO, 0.0, 2.0);
}

void RUN_SIMUL06() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul06
