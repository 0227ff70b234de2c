/*
 * Describes circuit 04, a bridge whose two legs are driven from one sine-triangle comparison.
 * CIRT2 evaluates B at T once, giving the second leg B itself and the first leg its negation.
 * ANTESDEINICIO derives PER_TRI from P, and ANTESDEFILAS hands both to
 * senotriangulo::SEGUIRPORTADORA. PORTADORA and B both read that PER_TRI.
 */
#include "circuits/u_simul04.h"

#include "circuits/esqueleto.h"
#include "circuits/senotriangulo.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/modulacion.h"

namespace u_simul04 {

namespace {

using esqueleto::PERIODO;

void CIRT1() { senotriangulo::RED(EDC, IAC); }

void CIRT2() {
  // One evaluation serves both legs, so the two always get opposite values at the same instant.
  const bool b = B(variable::T);
  libep::LL2P(3, 4, 7, !b);
  libep::LL2P(2, 6, 7, b);
}

void FUNCSR(double t) { variable::RF[1] = senotriangulo::CARGA(t, D_A); }

// With P = 9 the carrier period is PERIODO / 9: nine carrier periods per fundamental period.
void ANTESDEINICIO() { PER_TRI = PERIODO / P; }
void ANTESDEFILAS() { senotriangulo::SEGUIRPORTADORA(P, PER_TRI, 100.0); }

double PORTADORA() { return modulacion::PORTADORA(variable::T, PER_TRI); }
double REFERENCIAAHORA() { return REFERENCIA(variable::T); }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 4;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 7;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 2000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "Idc"}, {&MEM2, "Vac"}};
    d.CANALESTIEMPO = senotriangulo::CANALESTIEMPO();
    d.CANALESESPECTRO = senotriangulo::CANALESESPECTRO();
    d.SUPERPUESTOS = senotriangulo::SUPERPUESTOS(false);
    // No inverted reference is given here (nullptr), unlike u_simul05, as the switching uses only
    // the MAS half of the comparison.
    d.SENALES = senotriangulo::SENALES(PORTADORA, REFERENCIAAHORA, nullptr);
    d.FINDEBARRIDO = senotriangulo::FINDEBARRIDO(false);
    d.TIEMPOACERO = true;
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NREAL('f', 3, "F.P.:", "[deg]", 6, 1, 0.0, 180.0, 1.0, 1.0, D_A),
        entrada::PROCEDIMIENTO('s', 15, "Retorno)  =  Salir"),
        entrada::NREAL('m', 4, "Ind.Mod.:", "[pu]", 8, 3, 0.3, 0.95, 0.3, 0.1, M),
        entrada::NENTERO('p', 5, "Frec.Pul.:", "[u]", 8, PMIN, PMAX, 3, 2, P),
    };
    for (const TENTRADA& e : senotriangulo::DISPLAYS(d.MEDIDAS)) d.PANEL.push_back(e);
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

double REFERENCIA(double x) { return modulacion::REFERENCIA(x, PERIODO, M); }

bool B(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MAS; }

void RUN_SIMUL04() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul04
