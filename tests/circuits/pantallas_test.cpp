// Live traces leave out the segments that would only paint their own pixels
// again. Every circuit's whole screen, taken when a sweep is complete, must be
// the screen drawn with every segment, but for the few pixels where traces
// overlaid on one frame cross and the skipped segment would have painted
// over the other trace's colour.
#include <gtest/gtest.h>

#include <string>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul04.h"
#include "circuits/u_simul05.h"
#include "corrida.h"
#include "scope/traxp.h"

namespace {

std::string PANTALLA(cytipos::EXTPROC run, bool diezmar) {
  traxp::DIEZMAR = diezmar;
  std::string p = corrida::CORRER(run, 2).PANTALLA;
  traxp::DIEZMAR = true;
  return p;
}

TEST(PantallasDiezmadas, EveryCircuitLooksAsDrawnSegmentBySegment) {
  int probados = 0;
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN == nullptr) continue;
    SCOPED_TRACE("circuit " + std::to_string(c.NUMERO));
    const std::string completa = PANTALLA(c.RUN, false);
    const std::string diezmada = PANTALLA(c.RUN, true);
    ASSERT_EQ(completa.size(), 1024u * 768u);
    ASSERT_EQ(diezmada.size(), completa.size());
    int distintos = 0;
    for (std::size_t i = 0; i < completa.size(); ++i) distintos += completa[i] != diezmada[i];
    EXPECT_LE(distintos, 200) << "pixels that differ";
    ++probados;
  }
  EXPECT_EQ(probados, 10);
}

// Rows whose values are left out while their points surely stay on their
// pixel rows must give the very screen that working out every value gives:
// every circuit, and the sine-triangle inverters also with the modulation
// index (which the reference windows depend on) changed in the middle of
// sweeps.
std::string PANTALLAVENTANAS(cytipos::EXTPROC run, bool ventanas, cytipos::EXTPROC paso = nullptr) {
  esqueleto::CONVENTANAS = ventanas;
  std::string p = corrida::CORRER(run, 2, paso).PANTALLA;
  esqueleto::CONVENTANAS = true;
  return p;
}

int pasos = 0;

TEST(PantallasConVentanas, EveryCircuitLooksAsWithEveryValueWorkedOut) {
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN == nullptr) continue;
    SCOPED_TRACE("circuit " + std::to_string(c.NUMERO));
    const std::string todos = PANTALLAVENTANAS(c.RUN, false);
    ASSERT_EQ(todos.size(), 1024u * 768u);
    EXPECT_TRUE(PANTALLAVENTANAS(c.RUN, true) == todos);
  }
  struct TCASO {
    cytipos::EXTPROC run;
    double* m;
  };
  static double* indice = nullptr;
  for (const TCASO& k : {TCASO{u_simul04::RUN_SIMUL04, &u_simul04::M},
                         TCASO{u_simul05::RUN_SIMUL05, &u_simul05::M}}) {
    const double antes = *k.m;
    indice = k.m;
    // The index moves at steps that fall in the middle of sweeps.
    const cytipos::EXTPROC cambiar = [] {
      ++pasos;
      if (pasos % 700 == 350) *indice = *indice > 0.6 ? 0.45 : 0.85;
    };
    pasos = 0;
    const std::string todos = PANTALLAVENTANAS(k.run, false, cambiar);
    *k.m = antes;
    pasos = 0;
    const std::string conVentanas = PANTALLAVENTANAS(k.run, true, cambiar);
    *k.m = antes;
    EXPECT_GT(pasos, 1400);
    EXPECT_TRUE(conVentanas == todos);
  }
}

}  // namespace
