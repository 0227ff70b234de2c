#include "circuits/u_simul07.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "circuits/esqueleto.h"
#include "circuits/programado.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "numeric/bits.h"
#include "numeric/xmatdefs.h"
#include "platform/textos.h"

namespace u_simul07 {

namespace {

using esqueleto::PERIODO;

// DTMINCC of the table in use in seconds, for its step bound.
double dtminccSegundos = 0.0;

void CIRT1() { programado::RED(EDC, IAC); }

void CIRT2() {
  const double t = variable::T;
  if (MODELIM == 2) {
    // B(t) = not A(t): one table query serves both legs (the second query
    // at the same phase would not move the cursor and gives the same level).
    const bool a = BARREDOR->SALIDA(t / PERIODO);
    libep::LL2P(3, 4, 7, a);
    libep::LL2P(8, 6, 7, !a);
    return;
  }
  libep::LL2P(3, 4, 7, A(t));
  libep::LL2P(8, 6, 7, B(t));
}

void FUNCSR(double t) { programado::FUENTE(t, D_A); }

// Puts a table in use: its mode, its shortest interval and the step bound.
void USAR(tabrama::TTABLARAMA*& barredor, tabrama::TTABLARAMA* tabla) {
  delete barredor;
  barredor = tabla;
  MODELIM = MODOELIMINACION;
  dtminccSegundos = tabla->MINIMOTIEMPOENTRECONMUTACIONES() * PERIODO;
  variable::DTMAX = dtminccSegundos / 3.0;
  DTMINCC = dtminccSegundos * 1000000.0;
}

// The numbers are written here and the translated text only takes them in,
// so no catalogue's text is ever a printf format.
void AVISAR(double modulacion, int32_t narmonicos) {
  char u1[32];
  std::snprintf(u1, sizeof u1, "%.2f", modulacion);
  std::fputs(textos::TRF("u_simul07: angulos inutilizables para u1 = %s, M-1 = %s, MODO = %s; "
                         "sigue la tabla anterior\n",
                         {u1, std::to_string(narmonicos), std::to_string(MODOELIMINACION)})
                 .c_str(),
             stderr);
}

// Run-procedure preparation: the first table, 11 angles, mode 2, u1 0.6.
void PREPARACION() {
  MODOELIMINACION = 2;
  MODELIM = 2;
  for (int32_t k = 1; k <= pwm_modo::MMAX; ++k) KARMONICOSAELIMINAR[k] = 2 * k - 1;
  NARMONICOSAELIMINAR = 10;
  MODULACION = 0.6;
  // A table left by an earlier run in the same process (tests, the headless
  // runner) is not this run's: the first table stands on its own.
  delete BARREDOR;
  BARREDOR = nullptr;
  FALLO = 0.0;
  CREARBARREDOR(BARREDOR, KARMONICOSAELIMINAR, MODULACION, NARMONICOSAELIMINAR);
}

// Sweep end: a new table from the panel's present values.
void NUEVATABLA() { CREARBARREDOR(BARREDOR, KARMONICOSAELIMINAR, MODULACION, NARMONICOSAELIMINAR); }

const esqueleto::TCIRCUITO& DESCRIPCION() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 7;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.PREPARACION = PREPARACION;
    d.NN = 8;
    d.NINDEP = 1;
    d.NCICLOS = NCICLOS;
    d.DIVISORDTMAX0 = 2000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 1000.0;
    d.MEMORIAS = {{&MEM1, "Idc"}, {&MEM2, "Vac"}};
    d.CANALESTIEMPO = programado::CANALESTIEMPO();
    d.CANALESESPECTRO = programado::CANALESESPECTRO("6n/DIV");
    d.SUPERPUESTOS = programado::SUPERPUESTOS();
    d.SENALES = programado::SENALES();
    d.FINDEBARRIDO = programado::FINDEBARRIDO(60, NUEVATABLA);
    d.MEDIDAS = {&DISTORSION, &R1, &R3, &R5, &R7, &R9, &R11};
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NREAL('f', 3, "F.P.:", "[deg]", 5, 1, 0.0, 180.0, 1.0, 1.0, D_A),
        entrada::PROCEDIMIENTO('s', 17, "Retorno)  =  Salir"),
        entrada::NREAL('u', 4, "u1:", "[p.u.]", 6, 2, 0.1, 0.75, 0.6, 0.05, MODULACION),
        entrada::NENTERO('m', 5, "M-1:", "[u]", 6, 1, 18, 10, 1, NARMONICOSAELIMINAR),
        entrada::NENTERO('q', 6, "MODO:", "", 6, 1, 3, 2, 1, MODOELIMINACION),
        entrada::DISPLAY(8, "Dst.Arm.:", "[pu]", 6, 3, DISTORSION),
        entrada::DISPLAY(9, "U3/U1:", "[pu]", 6, 3, R3),
        entrada::DISPLAY(10, "U5/U1:", "[pu]", 6, 3, R5),
        entrada::DISPLAY(11, "U7/U1:", "[pu]", 6, 3, R7),
        entrada::DISPLAY(12, "U9/U1:", "[pu]", 6, 3, R9),
        entrada::DISPLAY(13, "U11/U1:", "[pu]", 6, 3, R11),
        entrada::DISPLAY(15, "dtmin:", "[us]", 6, 1, DTMINCC),
        entrada::DISPLAY(16, "fallo:", "[0/1]", 6, 0, FALLO),
    };
    d.ESPERAENTER = true;
    return d;
  }();
  return c;
}

}  // namespace

bool UTILIZABLE(const tabrama::TTABLARAMA& tabla) {
  double anterior = 0.0;
  for (int32_t k = 1; k <= tabla.N; ++k) {
    const double a = tabla.PV[k];
    if (!std::isfinite(a) || !(a > anterior)) return false;
    anterior = a;
  }
  if (!(anterior < 0.25)) return false;
  const double intervalo = tabla.MINIMOTIEMPOENTRECONMUTACIONES() * PERIODO;
  return std::isfinite(intervalo) && intervalo >= INTERVALOMINIMO;
}

namespace {

// Every sweep end asks for a table from the panel's values, which mostly have
// not changed since the sweep before. The solver's answer depends on nothing
// but what is kept here, so the same question is not solved again.
struct TSOLUCION {
  TRESOLVEDOR RESOLVEDOR = nullptr;
  pwm_modo::FILA N{};
  int32_t M = 0, MODO = 0, MULT = 0, MAXINTERAC = 0;
  double F1 = 0.0, TERMINO_IND = 0.0, EPS = 0.0, PASOMINIMO = 0.0;
  bool CONVERGIO = false;
  pwm_modo::VECTOR ALFA{};

  bool operator==(const TSOLUCION& o) const {
    // Bit for bit: a solve for a NaN setting is asked again like any other.
    const auto igual = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return RESOLVEDOR == o.RESOLVEDOR && N == o.N && M == o.M && MODO == o.MODO && MULT == o.MULT &&
           MAXINTERAC == o.MAXINTERAC && igual(F1, o.F1) && igual(TERMINO_IND, o.TERMINO_IND) &&
           igual(EPS, o.EPS) && igual(PASOMINIMO, o.PASOMINIMO);
  }
};
TSOLUCION ultimasolucion;

bool RESOLVER(const pwm_modo::FILA& n, int32_t m, double f1, pwm_modo::VECTOR& alfa) {
  TSOLUCION pregunta;
  pregunta.RESOLVEDOR = RESOLVEDOR;
  pregunta.N = n;
  pregunta.M = m;
  pregunta.F1 = f1;
  pregunta.MODO = pwm_modo::MODO;
  pregunta.MULT = pwm_modo::MULT;
  pregunta.TERMINO_IND = pwm_modo::TERMINO_IND;
  pregunta.EPS = pwm_modo::EPS;
  pregunta.MAXINTERAC = pwm_modo::MAXINTERAC;
  pregunta.PASOMINIMO = pwm_modo::PASOMINIMO;
  if (!(pregunta == ultimasolucion)) {
    pregunta.CONVERGIO = RESOLVEDOR(n, m, f1, pregunta.ALFA);
    ultimasolucion = pregunta;
  }
  alfa = ultimasolucion.ALFA;
  return ultimasolucion.CONVERGIO;
}

}  // namespace

void CREARBARREDOR(tabrama::TTABLARAMA*& BARREDOR, const pwm_modo::FILA& KARMONICOSAELIMINAR,
                   double MODULACION, int32_t NARMONICOSAELIMINAR) {
  pwm_modo::DETERMINARMODO(MODOELIMINACION);
  const int32_t m = NARMONICOSAELIMINAR + 1;
  auto* nueva = new tabrama::TTABLARAMA(m);
  pwm_modo::VECTOR alfa{};
  CONVERGIO = RESOLVER(KARMONICOSAELIMINAR, m, MODULACION, alfa);
  for (int32_t k = 1; k <= nueva->N; ++k) nueva->PV[k] = alfa[k] / xmatdefs::DOSPI;

  if (UTILIZABLE(*nueva)) {
    USAR(BARREDOR, nueva);
    FALLO = 0.0;
    return;
  }

  ++RECHAZOS;
  if (FALLO == 0.0) AVISAR(MODULACION, NARMONICOSAELIMINAR);
  FALLO = 1.0;
  if (BARREDOR != nullptr) {
    // The table in use stays, with its mode; its step bound is set again,
    // as a new table's would be.
    delete nueva;
    variable::DTMAX = dtminccSegundos / 3.0;
    return;
  }
  // No table yet (the run's first): the solver's equally spaced start angles,
  // always ordered inside the quarter period.
  for (int32_t k = 1; k <= nueva->N; ++k) nueva->PV[k] = k / (4.0 * (m + 1));
  USAR(BARREDOR, nueva);
}

bool A(double t) {
  const double x = t / PERIODO;
  if (MODELIM == 1) return bits::FRACCION(x) >= 0.5;
  return BARREDOR->SALIDA(x);
}

bool B(double t) {
  const double x = t / PERIODO;
  if (MODELIM == 1) return BARREDOR->SALIDA(x);
  if (MODELIM == 3) return bits::FRACCION(x) < 0.5;
  return !BARREDOR->SALIDA(x);
}

void RUN_SIMUL07() { esqueleto::EJECUTAR(DESCRIPCION()); }

}  // namespace u_simul07
