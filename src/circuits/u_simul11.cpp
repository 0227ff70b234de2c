/*
 * Circuit 11's description for the shared skeleton: three legs switched by one sine-triangle
 * comparison shifted in time, each feeding an inductor into a star of capacitors and load
 * resistors. The panel writes L00, C00 and R00; the network is stamped from L0, C0 and R0, which
 * TOMARVALORES copies from them before a run and first thing at every sweep end. The pre-run hooks
 * recompute the carrier period from P and the filter's resonance for the display. The description
 * feeds three memories, the live traces, two spectra and the harmonic ratio displays.
 */
#include "circuits/u_simul11.h"

#include <cmath>

#include "circuits/esqueleto.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/modulacion.h"
#include "scope/traxp.h"

namespace u_simul11 {

namespace {

using esqueleto::PERIODO;
using esqueleto::RSHNT;
using variable::V;

void CIRT1() {
  using namespace lib_basi;
  VG(0, 0, 1, EDC * 0.5);
  VG(0, 2, 0, EDC * 0.5);
  R(1, 3, RSHNT);
  R(3, 4, RSHNT);
  R(5, 6, RSHNT);
  L(6, 9, L0);  // states 1, 2, 3
  L(7, 10, L0);
  L(8, 11, L0);
  R(9, 12, R0);
  R(10, 12, R0);
  R(11, 12, R0);
  C(9, 12, C0);  // states 4, 5, 6
  C(10, 12, C0);
  C(11, 12, C0);
  // Each bridges the series inductor of the same phase: 8-11, 7-10 and 6-9.
  R(8, 11, RPARALELO);
  R(7, 10, RPARALELO);
  R(6, 9, RPARALELO);
}

void CIRT2() {
  using variable::T;
  // The three calls share one comparison shifted by 0.02*2/3, 0.02/3 and 0 seconds, a third of the
  // 0.02 s span the memories sample, so the legs switch a third of that span apart.
  libep::LL2P(4, 5, 2, A(T + 0.013333333333333334));
  libep::LL2P(3, 7, 2, A(T + 0.006666666666666667));
  libep::LL2P(3, 8, 2, A(T));
}

// No time function.
void FUNCSR(double) {}

void ANTESDEINICIO() {
  FFILTRO = FRECUENCIAFILTRO(L0, C0);
  PER_TRI = PERIODO / P;
  // Zeroes the six states: the three inductor currents and the three capacitor voltages.
  for (int32_t k = 1; k <= 6; ++k) variable::X0[k] = 0.0;
}

void ANTESDEFILAS() {
  // Uses the panel's L00 and C00, not the network's L0 and C0, so the display shows the resonance
  // the next sweep will have; ANTESDEINICIO reports the values the network holds.
  FFILTRO = FRECUENCIAFILTRO(L00, C00);
  PER_TRI = PERIODO / P;
  // Tied to the carrier period: with P = 9, DTMAX0 is PERIODO / 900.
  variable::DTMAX0 = PER_TRI / 100.0;
}

// At a sweep end the network takes the panel's values (at its next
// formulation).
void TOMARVALORES() {
  L0 = L00;
  C0 = C00;
  R0 = R00;
}

// Current through the shunt between nodes 5 and 6, which feeds the first phase's series inductor
// at node 6.
double ISALIDA() { return (V[5] - V[6]) / RSHNT; }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 11;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    // A run starts with the network holding the panel's values, as at
    // program start; a second run in one process (tests, the headless
    // runner) would otherwise start from the last sweep end's copy.
    d.PREPARACION = TOMARVALORES;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 12;
    d.NINDEP = 0;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 1000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "V6-V12"}, {&MEM2, "V9-V12"}, {&MEM3, "Isalida"}};
    d.NPUNTOS = NPUNTOSDELASMEMORIAS;
    d.PERIODOMUESTREO = PERIODODEMUESTREODELASMEMORIAS;
    d.CANALESTIEMPO = {
        {0, -500.0, 100.0, "100V/DIV", "V6(az)   V9-V12(r)   V12(v)", false},
        {1, -10.0, 2.0, "2A/DIV", "Idc(az)    Isalida(v)", false},
    };
    d.CANALESESPECTRO = {
        {2, "Espectros  V6-V12(az)  V9-V12(r)", "3n/DIV"},
        {3, "Espectro   Isalida", "3n/DIV"},
    };
    d.SUPERPUESTOS = {
        {4, 0, traxp::ROJO},  {5, 0, traxp::VERDE}, {7, 1, traxp::VERDE},
        {11, 0, traxp::AZUL}, {12, 0, traxp::ROJO}, {13, 0, traxp::VERDE},
    };
    d.SENALES = {
        {[] { return V[6] - V[12]; }, 1},
        {[] { return V[9] - V[12]; }, 2},
        {[] { return V[6]; }, 0, 0, 1.0, 300.0},
        {[] { return V[9] - V[12]; }, 0, 4},
        {[] { return V[12]; }, 0, 5, 1.0, -300.0},
        {ISALIDA, 3},
        {[] { return (V[1] - V[3]) / RSHNT; }, 0, 1},
        {ISALIDA, 0, 7},
        {[] { return 300.0; }, 0, 11},
        {[] { return 0.0; }, 0, 12},
        {[] { return -300.0; }, 0, 13},
    };
    const int h = ULTIMAARMONICAAGRAFICAR;
    // TOMARVALORES comes first, so the values set on the panel during this sweep drive the next
    // one.
    d.FINDEBARRIDO = {
        bloque::PROPIO(TOMARVALORES),
        bloque::FFT(1),
        bloque::LIMPIAESPECTRO(2),
        bloque::FFT(2),
        bloque::FFT(3),
        bloque::COLOR(2, traxp::AZUL),
        bloque::ESPECTROUN(2, 1, h),
        bloque::MEDIDAS(2),
        bloque::COLOR(2, traxp::ROJO),
        bloque::HOLDON(2),
        bloque::ESPECTROUN(2, 2, h),
        bloque::HOLDOFF(2),
        bloque::LIMPIAESPECTRO(3),
        bloque::COLOR(3, traxp::VERDE),
        bloque::ESPECTROUN(3, 3, h),
        bloque::REJILLAS(),
        bloque::LIMPIAVIVO(0, false),
        bloque::LIMPIAVIVO(1, false),
        bloque::LIMPIAVIVO(4, false),
        bloque::LIMPIAVIVO(5, false),
        bloque::LIMPIAVIVO(7, false),
        bloque::REINICIO(),
    };
    d.TIEMPOACERO = true;
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    // Fourteen lines between the credits button and the pause and exit
    // buttons of a 768-pixel-high screen (rows 0 to 17 fit there), in the
    // order the panel lists them, the exit line last.
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::PROCEDIMIENTO('s', 17, "Retorno) = Salir"),
        entrada::NREAL('r', 3, "R:", "[ohm]", 6, 1, RMIN, RMAX, 20.0, 1.0, R00),
        entrada::NREAL('l', 4, "L:", "[Hy]", 8, -3, 0.01, 0.1, 0.001, 0.001, L00),
        entrada::NREAL('c', 5, "C:", "[F]", 8, -3, 1e-06, 0.0001, 1.0, 1e-06, C00),
        entrada::DISPLAY(6, "f filtro:", "Hz", 6, 0, FFILTRO),
        entrada::NENTERO('p', 8, "Frec.Pul.:", "[u]", 7, PMIN, PMAX, 3, 2, P),
        entrada::NREAL('m', 9, "Ind.Mod.:", "[pu]", 7, 3, 0.3, 0.95, 0.3, 0.1, M),
        entrada::DISPLAY(11, "Dst.V9-V12:", "[pu]", 7, 3, DISTORSION),
        entrada::DISPLAY(12, "U3/U1:", "[pu]", 7, 3, R3),
        entrada::DISPLAY(13, "U5/U1:", "[pu]", 7, 3, R5),
        entrada::DISPLAY(14, "U7/U1:", "[pu]", 7, 3, R7),
        entrada::DISPLAY(15, "U9/U1:", "[pu]", 7, 3, R9),
        entrada::DISPLAY(16, "U11/U1:", "[pu]", 7, 3, R11),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

// With L = 0.01 H and C = 1e-5 F, sqrt(l*c) is about 3.162e-4, giving about 503 Hz.
double FRECUENCIAFILTRO(double l, double c) { return 0.15915494309189535 / std::sqrt(l * c); }

double REFERENCIA(double x) { return modulacion::REFERENCIA(x, PERIODO, M); }

bool A(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MAS; }

void RUN_SIMUL11() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul11
