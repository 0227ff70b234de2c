// Live traces are drawn a pixel column at a time. Every circuit's whole
// screen, taken when five sweeps are complete, must be the screen drawn with
// every segment, but for the few pixels where traces overlaid on one frame
// cross and the order their columns and segments are drawn in gives the
// crossing pixel the other trace's colour.
#include <gtest/gtest.h>

#include <string>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "corrida.h"
#include "scope/traxp.h"

namespace {

std::string PANTALLA(cytipos::EXTPROC run, bool diezmar) {
  traxp::DIEZMAR = diezmar;
  std::string p = corrida::CORRER(run, 5).PANTALLA;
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

}  // namespace
