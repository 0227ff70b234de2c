/*
 * Describes circuit 02 for the shared engine. CIRT1 lays the fixed network: two half-supply
 * sources, the load current source and three shunts. CIRT2 sets both legs at the engine's present
 * T from the one pattern A. FUNCSR writes the load current's time function into RF[1]. DESCRIPCION
 * gathers these with the channels, signals and panel into one TCIRCUITO, which RUN_SIMUL02 runs.
 */
#include "circuits/u_simul02.h"

#include <cmath>
#include <numbers>

#include "circuits/cuadrada.h"
#include "circuits/esqueleto.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "scope/traxp.h"

namespace u_simul02 {

namespace {

using esqueleto::PERIODO;
using esqueleto::RSHNT;
using variable::V;

void CIRT1() {
  lib_basi::VG(0, 0, 1, EDC * 0.5);
  lib_basi::VG(0, 7, 0, EDC * 0.5);
  lib_basi::IG(1, 5, 6, IAC);
  // Each shunt's drop divided by RSHNT is a branch current: SENALES reads V[1] - V[2] as the
  // DC-side current and V[4] - V[5] as the load current.
  lib_basi::R(1, 2, RSHNT);
  lib_basi::R(2, 3, RSHNT);
  lib_basi::R(4, 5, RSHNT);
}

void CIRT2() {
  libep::LL2P(3, 4, 7, A(variable::T));
  // The second leg reads the pattern RETARDORAMAB periods in the past: with 0.5, its state at T is
  // the first leg's state at T - PERIODO / 2.
  libep::LL2P(2, 6, 7, A(variable::T - RETARDORAMAB * PERIODO));
}

void FUNCSR(double t) {
  using std::numbers::pi;
  // D_A is turned from degrees into radians; with D_A = 90 the function is 0 at t = 0 and reaches
  // -1 a quarter period later.
  variable::RF[1] = std::cos((D_A * pi) / 180.0 + (2.0 * pi * t) / PERIODO);
}

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 2;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.NN = 7;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 2000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "Idc"}, {&MEM2, "Vac"}};
    d.CANALESTIEMPO = {
        {0, -10.0, 20.0 / 10, "2A/DIV", "Idc", true},
        {1, -250.0, 50.0, "50V/DIV", "Vac (Azul) - Iac (Rojo)", true},
    };
    d.CANALESESPECTRO = {
        {2, "EspectPot(idc)", "1n/DIV"},
        {3, "EspectPot(vac)", "1n/DIV"},
    };
    d.SUPERPUESTOS = {{4, 1, traxp::ROJO}};
    d.SENALES = {
        {[] { return (V[1] - V[2]) / RSHNT; }, 1, 0},
        {[] { return V[5] - V[6]; }, 2, 1},
        {[] { return (V[4] - V[5]) / RSHNT; }, 0, 4, 10.0},  // load current, 5 A per division
    };
    d.FINDEBARRIDO = cuadrada::FINDEBARRIDO(ULTIMAARMONICAAGRAFICAR);
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NREAL('f', 2, "F.P.:", "[deg]", 6, 1, 0.0, 180.0, 1.0, 1.0, D_A),
        entrada::PROCEDIMIENTO('s', 12, "Retorno)  =  Salir"),
        entrada::DISPLAY(4, "Dst.Arm.:", "[pu]", 6, 3, DISTORSION),
        entrada::DISPLAY(5, "U3/U1:", "[pu]", 8, 3, R3),
        entrada::DISPLAY(6, "U5/U1:", "[pu]", 8, 3, R5),
        entrada::DISPLAY(7, "U7/U1:", "[pu]", 8, 3, R7),
        entrada::DISPLAY(8, "U9/U1:", "[pu]", 8, 3, R9),
        entrada::DISPLAY(9, "U11/U1:", "[pu]", 7, 3, R11),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

bool A(double t) { return cuadrada::A(t, TABLA_D1); }

void RUN_SIMUL02() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul02
