/*
 * Describes circuit 09, the resistive star of circuit 08 driven by sine-triangle PWM. All three
 * legs use the same switching function A. Each reads it at T shifted by two thirds, one third or
 * none of a 0.02 s period. ANTESDEINICIO derives PER_TRI from P, and ANTESDEFILAS hands both to
 * senotriangulo::SEGUIRPORTADORA.
 */
#include "circuits/u_simul09.h"

#include "circuits/esqueleto.h"
#include "circuits/estrella.h"
#include "circuits/senotriangulo.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/modulacion.h"

namespace u_simul09 {

namespace {

using esqueleto::PERIODO;

void CIRT1() { estrella::RED(EDC, R0, RVAR); }

void CIRT2() {
  using variable::T;
  // Reading A 0.01333 s and 0.00667 s ahead shifts legs 1 and 2 by 240 and 120 degrees from leg 3.
  // The carrier inside A is read at the shifted time as well.
  libep::LL2P(4, 5, 2, A(T + 0.013333333333333334));
  libep::LL2P(3, 7, 2, A(T + 0.006666666666666667));
  libep::LL2P(3, 8, 2, A(T));
}

// No time function.
void FUNCSR(double) {}

void ANTESDEINICIO() { PER_TRI = PERIODO / P; }
void ANTESDEFILAS() { senotriangulo::SEGUIRPORTADORA(P, PER_TRI, 100.0); }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 9;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 9;
    // NINDEP is 0 here, matching a FUNCSR that writes no RF entry.
    d.NINDEP = 0;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 1000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "V6"}, {&MEM2, "V6-V7"}, {&MEM3, "V6-V9"}, {&MEM4, "V9"}};
    d.CANALESTIEMPO = estrella::CANALESTIEMPO("V[6]az   V[7]r   V[8]v");
    d.CANALESESPECTRO = estrella::CANALESESPECTRO("3n/DIV");
    d.SUPERPUESTOS = estrella::SUPERPUESTOS();
    d.SENALES = estrella::SENALES();
    d.FINDEBARRIDO = estrella::FINDEBARRIDO(ULTIMAARMONICAAGRAFICAR, true);
    // Only DISTORSION is filled, and the panel shows it as "Dst.V6-V7:".
    d.MEDIDAS.DISTORSION = &DISTORSION;
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::PROCEDIMIENTO('s', 9, "Retorno)  =  Salir"),
        entrada::NREAL('r', 3, "R3:", "[ohm]", 6, 1, RMIN, RMAX, 20.0, 1.0, RVAR),
        entrada::NREAL('m', 4, "Ind.Mod.:", "[pu]", 7, 3, 0.3, 0.95, 0.3, 0.1, M),
        entrada::NENTERO('p', 5, "Frec.Pul.:", "[u]", 7, PMIN, PMAX, 3, 2, P),
        entrada::DISPLAY(7, "Dst.V6-V7:", "[pu]", 7, 3, DISTORSION),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

double REFERENCIA(double x) { return modulacion::REFERENCIA(x, PERIODO, M); }

bool A(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MAS; }

void RUN_SIMUL09() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul09
