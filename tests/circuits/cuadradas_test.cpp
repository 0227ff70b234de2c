// Circuits 01 and 02 run through their own run procedures on the headless
// surface: switching pattern, output levels, load current, harmonic measures,
// the DC-side current's sign and the live drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "circuits/cuadrada.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul01.h"
#include "circuits/u_simul02.h"
#include "corrida.h"
#include "engine/variable.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

constexpr double PERIODO = esqueleto::PERIODO;

TEST(PatronCuadrado, QuarterWaveTableWithEvenAndOddSymmetry) {
  struct {
    double fase;
    bool esperado;
  } casos[] = {
      {0.0, true},     {0.1, true},    {0.2499, true},  {0.2501, false}, {0.5, false},
      {0.7499, false}, {0.7501, true}, {0.99, true},    {1.1, true},     {2.6, false},
      {-0.1, true},    {-0.3, false},  {-0.6, false},   {-0.8, true},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(cuadrada::A(c.fase * PERIODO, 0.25), c.esperado) << "phase " << c.fase;
  }
  EXPECT_FALSE(cuadrada::TABLACONMUTACION(std::nan(""), 0.25));
}

TEST(PatronCuadrado, SecondLegOfCircuit02IsTheComplementAwayFromTheSwitchingInstants) {
  for (int i = 0; i < 400; ++i) {
    const double fase = (i + 0.5) / 400.0;  // never exactly 0.25 or 0.75
    const double t = 0.02 + fase * PERIODO;
    EXPECT_NE(u_simul02::A(t), u_simul02::A(t - u_simul02::RETARDORAMAB * PERIODO)) << fase;
  }
}

struct TCASO {
  std::string NOMBRE;
  cytipos::EXTPROC RUN;
  double* D_A;
  double* DISTORSION;
  double* R1;
  double* R[5];  // R3 .. R11
  double NIVEL;  // output voltage level of the square wave
};

const TCASO CASOS[] = {
    {"Circuit01", u_simul01::RUN_SIMUL01, &u_simul01::D_A, &u_simul01::DISTORSION, &u_simul01::R1,
     {&u_simul01::R3, &u_simul01::R5, &u_simul01::R7, &u_simul01::R9, &u_simul01::R11},
     100.0},
    {"Circuit02", u_simul02::RUN_SIMUL02, &u_simul02::D_A, &u_simul02::DISTORSION, &u_simul02::R1,
     {&u_simul02::R3, &u_simul02::R5, &u_simul02::R7, &u_simul02::R9, &u_simul02::R11},
     200.0},
};

class CircuitoCuadrado : public ::testing::TestWithParam<TCASO> {
 protected:
  void SetUp() override { *GetParam().D_A = 0.0; }
  void TearDown() override { *GetParam().D_A = 0.0; }
};

double FASE(double t) {
  const double x = t / PERIODO;
  return x - std::floor(x);
}

TEST_P(CircuitoCuadrado, OutputIsASquareWaveOfTheSupplyLevels) {
  const TCASO& c = GetParam();
  const corrida::TRESULTADO r = corrida::CORRER(c.RUN, 3);
  ASSERT_EQ(r.VENTANAS.size(), 2u);
  const std::vector<double>& vac = r.VENTANAS[1];
  ASSERT_EQ(vac.size(), 512u);
  int comparadas = 0;
  for (std::size_t j = 0; j < vac.size(); ++j) {
    const double f = FASE(r.TIEMPOS[1][j]);
    // A sample next to a switching instant may lie on the interpolated edge.
    if (std::abs(f - 0.25) < 0.005 || std::abs(f - 0.75) < 0.005) continue;
    const double esperado = (f < 0.25 || f > 0.75) ? c.NIVEL : -c.NIVEL;
    EXPECT_NEAR(vac[j], esperado, 0.1) << "phase " << f;
    ++comparadas;
  }
  EXPECT_GT(comparadas, 480);
}

TEST_P(CircuitoCuadrado, HarmonicRatiosAndDistortionOfASquareWave) {
  const TCASO& c = GetParam();
  corrida::CORRER(c.RUN, 3);
  const double k[] = {3, 5, 7, 9, 11};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(*c.R[i], 1.0 / k[i], 0.003) << "U" << k[i] << "/U1";
  }
  EXPECT_NEAR(*c.DISTORSION, 0.42, 0.01);
  // R1 is the mean square of the fundamental: (4/pi * level)^2 / 2.
  const double u1 = 4.0 / M_PI * c.NIVEL;
  EXPECT_NEAR(*c.R1, u1 * u1 / 2.0, 0.01 * u1 * u1 / 2.0);
}

double MEDIA(const std::vector<double>& v) {
  return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

TEST_P(CircuitoCuadrado, DcSideCurrentMeanFollowsTheLoadAngle) {
  const TCASO& c = GetParam();
  *c.D_A = 0.0;
  const double enFase = MEDIA(corrida::CORRER(c.RUN, 2).VENTANAS.at(0));
  *c.D_A = 180.0;
  const double enContrafase = MEDIA(corrida::CORRER(c.RUN, 2).VENTANAS.at(0));
  EXPECT_GT(enFase, 0.5);
  EXPECT_LT(enContrafase, -0.5);
}

TEST_P(CircuitoCuadrado, EverySweepEndMovesTimeBackAndRedrawsTheFrames) {
  const TCASO& c = GetParam();
  const corrida::TRESULTADO r = corrida::CORRER(c.RUN, 4);
  EXPECT_EQ(r.BARRIDOS, 4);
  EXPECT_GE(r.TMAXIMO, 0.06);
  EXPECT_LT(r.TMAXIMO, 0.06 + 2 * variable::DTMAX0);  // never a sweep longer than one
  // Output voltage in blue and load current in red (as the palette draws
  // them) on channel 1 before the sweep end cleared it.
  ASSERT_EQ(r.COLORESCANAL1.size(), 16u);
  EXPECT_GT(r.COLORESCANAL1[paleta::TINTA(traxp::AZUL)], 300);
  EXPECT_GT(r.COLORESCANAL1[paleta::TINTA(traxp::ROJO)], 300);
  // The spectrum of the output voltage is drawn on channel 3 at the sweep end.
  const traxp::CUADRO& k = traxp::CANAL[3];
  const std::vector<int> espectro = corrida::COLORES(k.XP1 + 1, k.YP1 + 1, k.XP2 - 1, k.YP2 - 1);
  EXPECT_GT(espectro[paleta::TINTA(traxp::AZUL)], 50);
}

INSTANTIATE_TEST_SUITE_P(Circuitos, CircuitoCuadrado, ::testing::ValuesIn(CASOS),
                         [](const auto& info) { return info.param.NOMBRE; });

double imax = -1e9;
double imin = 1e9;
void CORRIENTECARGA01() {
  const double i = (variable::V[4] - variable::V[5]) / esqueleto::RSHNT;
  imax = std::max(imax, i);
  imin = std::min(imin, i);
}

TEST(Circuito01, LoadCurrentIsTenAmperesPeak) {
  corrida::CORRER(u_simul01::RUN_SIMUL01, 2, CORRIENTECARGA01);
  EXPECT_NEAR(imax, 10.0, 0.01);
  EXPECT_NEAR(imin, -10.0, 0.01);
}

}  // namespace
