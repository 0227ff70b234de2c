// The circuit skeleton with the table entries circuits 01 and 02 do not use
// (later circuits do): circuit-specific steps, integer parameters, time
// restart to zero, overlays that keep the base colour, two spectra on one
// scale and the distortion-only block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "circuits/cuadrada.h"
#include "circuits/esqueleto.h"
#include "corrida.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace {

using variable::V;

memorias::TMEMORIA* MEM1 = nullptr;
memorias::TMEMORIA* MEM2 = nullptr;
double DISTORSION = -1.0;
int32_t P = 9;

int preparaciones = 0;
bool memoriasEnPreparacion = false;
int antesDeInicio = 0;
int antesDeFilas = 0;
int propios = 0;
bool holdDuranteElBarrido = false;

// A switch moving node 2 between a 10 V source and ground, into a resistor.
void CIRT1() {
  lib_basi::VG(0, 0, 1, 10.0);
  lib_basi::R(2, 0, 10.0);
}
void CIRT2() { libep::LL2P(1, 2, 0, cuadrada::A(variable::T, 0.25)); }
void FUNCSR(double) {}

void PREPARACION() {
  ++preparaciones;
  memoriasEnPreparacion = MEM1 != nullptr && MEM2 != nullptr;
}
void ANTESDEINICIO() { ++antesDeInicio; }
void ANTESDEFILAS() { ++antesDeFilas; }
void PROPIO() {
  ++propios;
  holdDuranteElBarrido = traxp::CHANELHOLDSTATUS(2);
}

const esqueleto::TCIRCUITO& PRUEBA() {
  using namespace esqueleto;
  static const TCIRCUITO c = [] {
    TCIRCUITO d;
    d.NUMERO = 99;
    d.CIRT1 = CIRT1;
    d.CIRT2 = CIRT2;
    d.FUNCSR = FUNCSR;
    d.PREPARACION = PREPARACION;
    d.ANTESDEINICIO = ANTESDEINICIO;
    d.ANTESDEFILAS = ANTESDEFILAS;
    d.NN = 2;
    d.NINDEP = 0;
    d.NCICLOS = 2;
    d.DIVISORDTMAX0 = 1000.0;
    d.PASODIVISOR = 6.0;
    d.TMAXTMIN = 2000.0;
    d.MEMORIAS = {{&MEM1, "V2"}, {&MEM2, "V1"}};
    d.CANALESTIEMPO = {{0, -5.0, 2.0, "2V/DIV", "V2", true}};
    d.CANALESESPECTRO = {{2, "Espectros", "1n/DIV"}};
    d.SUPERPUESTOS = {{5, 0}, {6, 0, traxp::VERDE}};
    d.SENALES = {
        {[] { return V[2]; }, 1, 0},
        {[] { return V[1]; }, 2, -1},
        {[] { return 0.0; }, 0, 5, 1.0, 7.5},  // a reference line at 7.5
    };
    d.FINDEBARRIDO = {
        bloque::FFT(1),
        bloque::FFT(2),
        bloque::LIMPIAESPECTRO(2),
        bloque::COLOR(2, 1),
        bloque::ESPECTROUN(2, 1, 10),
        bloque::HOLDON(2),
        bloque::PROPIO(PROPIO),
        bloque::COLOR(2, 4),
        bloque::ESPECTROUN(2, 2, 10),
        bloque::HOLDOFF(2),
        bloque::DISTORSION(1),
        bloque::REJILLAS(),
        bloque::LIMPIAVIVO(0, false),
        bloque::REINICIO(),
    };
    d.TIEMPOACERO = true;
    d.MEDIDAS.DISTORSION = &DISTORSION;
    d.PANEL = {
        entrada::TEXTO(1, "CONTROLES:"),
        entrada::NENTERO('p', 3, "P:", "[u]", 4, 3, 31, 3, 2, P),
        entrada::PROCEDIMIENTO('s', 8, "Retorno)  =  Salir"),
        entrada::DISPLAY(5, "Dst.:", "[pu]", 6, 3, DISTORSION),
    };
    d.ESPERAENTER = false;
    return d;
  }();
  return c;
}

void RUN_PRUEBA() { esqueleto::EJECUTAR(PRUEBA()); }

// Types "PPP" into the panel, one key per polling pass, and watches the time
// right after each sweep end.
int pasos = 0;
double tiempoTrasBarrido = -1.0;
double pasoTrasBarrido = -1.0;
bool barridoPendiente = false;
void PASO() {
  if (pasos++ < 3 && !wingraph::KeyPressed()) headless::InjectChar('P');
  if (barridoPendiente) {
    tiempoTrasBarrido = variable::T;
    pasoTrasBarrido = variable::DT;  // the step just accepted
    barridoPendiente = false;
  }
  if (variable::T >= variable::TFINAL) barridoPendiente = true;
}

TEST(Esqueleto, TablesOfTheLaterCircuitsPlugIn) {
  const corrida::TRESULTADO r = corrida::CORRER(RUN_PRUEBA, 3, PASO);

  EXPECT_EQ(r.BARRIDOS, 3);
  EXPECT_EQ(preparaciones, 1);
  EXPECT_TRUE(memoriasEnPreparacion);  // preparation comes after the memories
  EXPECT_EQ(antesDeInicio, 2);         // the engine calls INICIO twice
  EXPECT_EQ(antesDeFilas, r.PESCAS);
  EXPECT_EQ(propios, 3);
  EXPECT_TRUE(holdDuranteElBarrido);
  EXPECT_FALSE(traxp::CHANELHOLDSTATUS(2));
  EXPECT_EQ(MEM1, nullptr);  // released when the run returns
  EXPECT_EQ(MEM2, nullptr);
  // The panel took part in this run only, and the runner's observer left
  // with it: nothing stays in the list to be called in the next run.
  EXPECT_EQ(filusr::NOBSERVADORES, 0);

  // INICIO's parameters.
  EXPECT_EQ(variable::NN, 2);
  EXPECT_EQ(variable::NINDEP, 0);
  EXPECT_DOUBLE_EQ(variable::TFINAL, 0.04);
  EXPECT_DOUBLE_EQ(variable::DTMAX0, 0.04 / 1000.0);
  EXPECT_DOUBLE_EQ(variable::PASODIVISOR, 6.0);
  EXPECT_DOUBLE_EQ(variable::TMAXTMIN, 2000.0);

  // The sweep starts again from exactly 0, so the first step after it ends
  // at one step length, not at the overshoot past TFINAL plus a step.
  EXPECT_GT(tiempoTrasBarrido, 0.0);
  EXPECT_EQ(tiempoTrasBarrido, pasoTrasBarrido);

  // An overlay without a colour keeps its base's; one with a colour has it.
  EXPECT_EQ(traxp::CANAL[5].COLOR, traxp::CANAL[0].COLOR);
  EXPECT_EQ(traxp::CANAL[6].COLOR, traxp::VERDE);
  EXPECT_EQ(traxp::CANAL[5].YP1, traxp::CANAL[0].YP1);

  // The integer entry took its three keys, 2 each.
  EXPECT_EQ(P, 15);

  // A 0/10 V square wave: distortion from the distortion-only block.
  EXPECT_NEAR(DISTORSION, 0.42, 0.01);
}

// Overlaid channels share their base's trace area and each is cleared at a
// sweep end. The screen and the pens after the sweep-end blocks are what
// every clearing block drawn in full leaves, including zero marks that reach
// past the area's edge (channel 0's zero at its bottom edge) and clearings
// of other areas in between.
TEST(Esqueleto, SweepEndClearingsLeaveTheScreenOfEveryBlockDrawn) {
  using esqueleto::bloque::LIMPIAVIVO;
  corrida::PREPARAR();
  traxp::INICIEGR();
  const struct {
    double y0;  // channel 0's lowest value (0: zero at the bottom edge)
    std::vector<esqueleto::TBLOQUE> bloques;
  } casos[] = {
      {-5.0, {LIMPIAVIVO(0, false), LIMPIAVIVO(1, false), LIMPIAVIVO(4, false), LIMPIAVIVO(5, false)}},
      {-5.0, {LIMPIAVIVO(0, true), LIMPIAVIVO(1, true), LIMPIAVIVO(4, false), LIMPIAVIVO(5, true)}},
      {0.0, {LIMPIAVIVO(0, true), LIMPIAVIVO(4, false), LIMPIAVIVO(1, true), LIMPIAVIVO(5, false)}},
      {0.0, {LIMPIAVIVO(4, true), LIMPIAVIVO(0, false)}},
  };
  // Channels 0 and 1 with 4 on 0 and 5 on 1, every one with a trace.
  const auto preparar = [](double y0) {
    wingraph::SetViewPort(0, 0, wingraph::GetMaxX(), wingraph::GetMaxY(), false);
    wingraph::ClearDevice();
    traxp::GRIDX = 10;
    traxp::GRIDY = 10;
    traxp::XINICIAL = 0.0;
    traxp::XFINAL = 1.0;
    traxp::SUBPLOT(2, 2);
    traxp::DEFINAY(0, y0, 1.0);
    traxp::SUPERPONGA(4, 0);
    traxp::SUPERPONGA(5, 1);
    traxp::DEFINACOLOR(4, traxp::ROJO);
    for (int canal : {0, 1, 4, 5}) {
      traxp::DESLIGUE(canal);
      for (int i = 0; i <= 100; ++i) traxp::TRAZOXY(canal, i * 0.01, 2.0 + canal + (i % 7));
    }
  };
  for (const auto& caso : casos) {
    preparar(caso.y0);
    // Each block as the table describes it.
    for (const esqueleto::TBLOQUE& b : caso.bloques) {
      traxp::BORRECANAL(b.CANAL, traxp::NEGRO);
      traxp::DESLIGUE(b.CANAL);
      traxp::GRID();
      traxp::BORDE();
      if (b.VALOR != 0) traxp::LINEA0();
    }
    const std::string esperada = headless::Snapshot();
    const int color = wingraph::GetColor();

    preparar(caso.y0);
    esqueleto::TCIRCUITO c;
    c.FINDEBARRIDO = caso.bloques;
    esqueleto::FINDEBARRIDO(c);
    EXPECT_TRUE(headless::Snapshot() == esperada) << caso.y0 << " " << caso.bloques.size();
    EXPECT_EQ(wingraph::GetColor(), color);
    EXPECT_EQ(traxp::ACTIVO, caso.bloques.back().CANAL);
    for (const esqueleto::TBLOQUE& b : caso.bloques) EXPECT_FALSE(traxp::CANAL[b.CANAL].INICIALIZADO);
  }
}

}  // namespace
