/*
 * Describes circuit 05, unipolar PWM. One call to modulacion::DEBAJOSENO at T yields both legs'
 * states: MENOS for the first leg and MAS for the second. REFERENCIA and MENOSREFE both go to the
 * shared signals together with the carrier. ANTESDEINICIO derives PER_TRI from P, and ANTESDEFILAS
 * hands both on to senotriangulo::SEGUIRPORTADORA.
 */
#include "circuits/u_simul05.h"

#include "circuits/esqueleto.h"
#include "circuits/senotriangulo.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "pwm/modulacion.h"

namespace u_simul05 {

namespace {

using esqueleto::PERIODO;

void CIRT1() { senotriangulo::RED(EDC, IAC); }

void CIRT2() {
  // A and B at the same instant, worked out together.
  const modulacion::TPAR ab = modulacion::DEBAJOSENO(variable::T, PERIODO, M, PER_TRI);
  // The two halves are independent, so both legs can sit at the same rail; that gives the zero
  // output level beside +EDC and -EDC.
  libep::LL2P(3, 4, 7, ab.MENOS);
  libep::LL2P(2, 6, 7, ab.MAS);
}

void FUNCSR(double t) { variable::RF[1] = senotriangulo::CARGA(t, D_A); }

// With the default P = 9 the carrier period is PERIODO / 9; the panel offers P from PMIN = 3 to
// PMAX = 31.
void ANTESDEINICIO() { PER_TRI = PERIODO / P; }
void ANTESDEFILAS() { senotriangulo::SEGUIRPORTADORA(P, PER_TRI, 100.0); }

double PORTADORA() { return modulacion::PORTADORA(variable::T, PER_TRI); }
double REFERENCIAAHORA() { return REFERENCIA(variable::T); }
double MENOSREFEAHORA() { return MENOSREFE(variable::T); }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 5;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 7;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    // These step settings are larger than u_simul04's 2000, 6 and 1000.
    d.DIVISORDTMAX0 = 4000.0;
    d.PASODIVISOR = 10.0;
    d.TMAXTMIN = 2000.0;
    d.MEMORIAS = {{&MEM1, "Idc"}, {&MEM2, "Vac"}};
    d.CANALESTIEMPO = senotriangulo::CANALESTIEMPO();
    d.CANALESESPECTRO = senotriangulo::CANALESESPECTRO();
    d.SUPERPUESTOS = senotriangulo::SUPERPUESTOS(true);
    // Unlike u_simul04, the inverted reference is passed as the third signal.
    d.SENALES = senotriangulo::SENALES(PORTADORA, REFERENCIAAHORA, MENOSREFEAHORA);
    d.FINDEBARRIDO = senotriangulo::FINDEBARRIDO(true);
    d.TIEMPOACERO = true;
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NREAL('f', 3, "F.P.:", "[deg]", 5, 1, 0.0, 180.0, 1.0, 1.0, D_A),
        entrada::PROCEDIMIENTO('s', 15, "Retorno)  =  Salir"),
        entrada::NREAL('m', 4, "ind. mod.:", "[pu]", 6, 3, 0.3, 0.95, 0.3, 0.1, M),
        entrada::NENTERO('p', 5, "frec. pul.:", "[u]", 6, PMIN, PMAX, 3, 2, P),
    };
    for (const TENTRADA& e : senotriangulo::DISPLAYS(d.MEDIDAS)) d.PANEL.push_back(e);
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

double REFERENCIA(double x) { return modulacion::REFERENCIA(x, PERIODO, M); }
double MENOSREFE(double x) { return modulacion::MENOSREFE(x, PERIODO, M); }

// A and B each repeat the whole comparison; CIRT2 takes both from one TPAR instead.
bool A(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MENOS; }
bool B(double x) { return modulacion::DEBAJOSENO(x, PERIODO, M, PER_TRI).MAS; }

void RUN_SIMUL05() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul05
