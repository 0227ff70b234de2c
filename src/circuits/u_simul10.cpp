/*
 * Circuit 10's description for the shared skeleton: a half-bridge whose one switch follows the
 * sine-triangle comparison B, feeding the two-branch filter and load that CIRT1 stamps.
 * VALORESDERIVADOS turns the panel's X and Y into C1, L1, C2, L2 and NCR, and both pre-run hooks
 * call it, so a panel change reaches the network. PER_TRI is recomputed from P in both hooks as
 * well, since B reads it. The description wires the signals to memories, live traces and spectra,
 * and lists the sweep-end blocks and the panel.
 */
#include "circuits/u_simul10.h"

#include <cmath>
#include <numbers>

#include "circuits/esqueleto.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/libdig01.h"
#include "pwm/modulacion.h"
#include "scope/traxp.h"

namespace u_simul10 {

namespace {

using esqueleto::PERIODO;
using esqueleto::RSHNT;
using variable::V;

void CIRT1() {
  // Two half-supply sources with node 0 as their midpoint: with EDC = 200, node 1 sits at +100 V
  // and node 2 at -100 V, the two rails the leg switches between.
  lib_basi::VG(0, 0, 1, EDC * 0.5);
  lib_basi::VG(0, 2, 0, EDC * 0.5);
  lib_basi::R(1, 3, RSHNT);
  lib_basi::R(4, 5, RSHNT);
  lib_basi::C(5, 6, C1);  // state 1: V[5] - V[6]
  lib_basi::L(6, 7, L1);  // state 2: current 6 -> 7
  lib_basi::C(7, 0, C2);  // state 3: the load voltage V[7]
  lib_basi::L(7, 0, L2);  // state 4: current 7 -> 0
  lib_basi::R(7, 0, R0);
}

// The switch gets the negation of B at the present time; PER_TRI must already hold PERIODO / P,
// which both pre-run hooks set.
void CIRT2() { libep::LL2P(3, 4, 2, !B(variable::T)); }

// No time function.
void FUNCSR(double) {}

void ANTESDEINICIO() {
  VALORESDERIVADOS();
  // Zeroes the initial values of the four states CIRT1 creates, so a run starts with the filter
  // discharged.
  for (int32_t k = 1; k <= 4; ++k) variable::X0[k] = 0.0;
  PER_TRI = PERIODO / P;
}

void ANTESDEFILAS() {
  // P may have changed on the panel, so the carrier period and DTMAX0 are recomputed from it; with
  // P = 9, DTMAX0 is PERIODO / 1800.
  PER_TRI = PERIODO / P;
  variable::DTMAX0 = PER_TRI / 200.0;
  VALORESDERIVADOS();
}

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 10;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 7;
    d.NINDEP = 0;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 2000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "V4"}, {&MEM2, "V7"}};
    d.CANALESTIEMPO = {
        {0, -250.0, 50.0, "10A/DIV - 100V/DIV", "Isalida(az)   Vsalida(r)", true},
        {1, -500.0, 100.0, "100V/DIV", "Vcarga (az)  Vtriang.(az)  Vrefer.(r)", false},
    };
    d.CANALESESPECTRO = {
        {2, "Espectro de Vsalida", "3n/DIV"},
        {3, "Espectro de Vcarga", "3n/DIV"},
    };
    d.SUPERPUESTOS = {
        {5, 1, traxp::AZUL}, {6, 1, traxp::ROJO}, {4, 0, traxp::ROJO},
        {7, 1, traxp::AZUL}, {8, 1, traxp::AZUL},
    };
    d.SENALES = {
        {[] { return (V[4] - V[5]) / RSHNT; }, 0, 0, ESCALACORRIENTE0},
        {[] { return V[4]; }, 1, 4, ESCALATENSION0},
        {[] { return V[7]; }, 2, 1, 1.0, 200.0},
        {[] { return libdig01::TRIANGULAR(variable::T / PER_TRI); }, 0, 5, 100.0, -200.0},
        {[] { return REFERENCIA(variable::T); }, 0, 6, 100.0, -200.0},
        {[] { return 200.0; }, 0, 7},
        {[] { return -200.0; }, 0, 8},
    };
    const int h = ULTIMAARMONICAAGRAFICAR;
    d.FINDEBARRIDO = {
        bloque::FFT(1),
        bloque::FFT(2),
        bloque::LIMPIAESPECTRO(2),
        bloque::COLOR(2, traxp::AZUL),
        bloque::ESPECTROUN(2, 1, h),
        bloque::DISTORSION(2),
        bloque::LIMPIAESPECTRO(3),
        bloque::COLOR(3, traxp::AZUL),
        bloque::ESPECTROUN(3, 2, h),
        bloque::REJILLAS(),
        bloque::LIMPIAVIVO(0, true),
        bloque::LIMPIAVIVO(1, true),
        bloque::LIMPIAVIVO(4, true),
        bloque::LIMPIAVIVO(5, false),
        bloque::LIMPIAVIVO(6, false),
        bloque::REINICIO(),
    };
    d.MEDIDAS.DISTORSION = &DISTORSION;
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::PROCEDIMIENTO('s', 13, "Retorno)  =  Salir"),
        entrada::NREAL('r', 3, "R:", "[ohm]", 6, 1, RMIN, RMAX, 20.0, 1.0, R0),
        entrada::NREAL('x', 4, "X:", "[u]", 8, -3, 0.1, 5.0, 1.0, 0.1, X),
        entrada::NREAL('y', 5, "Y:", "[u]", 8, -3, 0.1, 5.0, 1.0, 0.1, Y),
        entrada::NREAL('m', 6, "Ind.Mod.:", "[pu]", 7, 3, 0.3, 0.95, 0.3, 0.1, M),
        entrada::NENTERO('p', 7, "Frec.Pul.:", "[u]", 7, PMIN, PMAX, 3, 2, P),
        entrada::DISPLAY(9, "nCr:", "[u]", 7, 3, NCR),
        entrada::DISPLAY(10, "Dst.Vcar.:", "[pu]", 7, 3, DISTORSION),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

void VALORESDERIVADOS() {
  // With omega = 2*pi*F, C1 = 1/(X*omega) and L1 = X/omega, so both series elements have reactance
  // X and cancel at F; with X = 1 each comes to about 3.18 m (mF, mH). Y plays the same part for
  // the parallel pair.
  C1 = 1.0 / (X * 2.0 * std::numbers::pi * F);
  L1 = X / 314.1592653589793;
  L2 = 1.0 / (Y * 2.0 * std::numbers::pi * F);
  C2 = Y / 314.1592653589793;
  // With X = Y = 1: 0.5*(sqrt(5) + 1), about 1.618.
  NCR = 0.5 * (std::sqrt(1.0 / (X * Y) + 4.0) + std::sqrt(1.0 / (X * Y)));
}

double REFERENCIA(double x) { return modulacion::REFERENCIA(x, PERIODO, M); }

bool B(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MAS; }

void RUN_SIMUL10() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul10
