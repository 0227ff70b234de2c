// Circuits 08 (six-step) and 09 (sine-triangle PWM) run through their own run
// procedures on the headless surface and are compared with the ideal bridge:
// ideal switches on the supply halves feeding the resistive star, whose
// floating star point is solved by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "circuits/esqueleto.h"
#include "circuits/u_simul08.h"
#include "circuits/u_simul09.h"
#include "corrida.h"
#include "engine/variable.h"
#include "ideal.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

constexpr double PERIODO = esqueleto::PERIODO;
constexpr double DTS = esqueleto::PERIODODEMUESTREODELASMEMORIAS;
constexpr double PI = std::numbers::pi;

void VALORESINICIALES() {
  u_simul08::RVAR = 20.0;
  u_simul09::RVAR = 20.0;
  u_simul09::M = 0.6;
  u_simul09::P = 9;
}

struct TAJUSTE {
  std::string NOMBRE;
  cytipos::EXTPROC RUN;
  bool PWM;
  std::string TECLAS;  // typed from the first step on
  double RVAR;
  double M;
  int32_t P;
};

// Whether leg k (1..3) is at its upper rail. Six-step: leg 1 up for the first
// half period, legs 2 and 3 the same a third and two thirds of a period later.
// PWM: the leg's reference M*sin below its carrier, leg 1 two thirds of a
// period ahead, leg 2 one third, leg 3 on time.
bool ARRIBA(const TAJUSTE& a, int pierna, double t) {
  if (!a.PWM) {
    const double x = t / PERIODO - (pierna - 1) / 3.0;
    return x - std::floor(x) < 0.5;
  }
  const double x = t + (3 - pierna) * PERIODO / 3.0;
  return a.M * std::sin(2.0 * PI * x / PERIODO) < ideal::TRIANGULO(x * a.P / PERIODO);
}

// The four recorded voltages: V[6], V[6]-V[7], V[6]-V[9], V[9]. Legs at
// +-EDC/2; the star point from Kirchhoff at node 9, sum (v_k - V9)/R_k = 0.
double VOLTAJE(const TAJUSTE& a, int memoria, double t) {
  double v[4];
  for (int k = 1; k <= 3; ++k) v[k] = ARRIBA(a, k, t) ? 100.0 : -100.0;
  const double g0 = 1.0 / 20.0, g3 = 1.0 / a.RVAR;
  const double v9 = (g0 * v[1] + g0 * v[2] + g3 * v[3]) / (2.0 * g0 + g3);
  switch (memoria) {
    case 1: return v[1];
    case 2: return v[1] - v[2];
    case 3: return v[1] - v9;
    default: return v9;
  }
}

void TECLEAR() { ideal::TECLEAR(); }

// Screen row of value v and column of harmonic h in a spectrum frame, as its
// last plot scaled it (point K = h + 1 at x = K).
double FILA(int canal, double v) {
  const traxp::CUADRO& k = traxp::CANAL[canal];
  return k.YP2 - (v - k.Y1) / (k.Y2 - k.Y1) * (k.YP2 - k.YP1);
}
double COLUMNA(int canal, int h) {
  const traxp::CUADRO& k = traxp::CANAL[canal];
  return k.XP1 + (h + 1 - k.X1) / (k.X2 - k.X1) * (k.XP2 - k.XP1);
}

// A pixel of a trace of the colour (as the palette draws it) within a pixel
// or two of the plotted point.
bool PUNTO(int canal, int h, double v, int color) {
  const int x = static_cast<int>(std::lround(COLUMNA(canal, h)));
  const int y = static_cast<int>(std::lround(FILA(canal, v)));
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      if (headless::Pixel(x + dx, y + dy) == paleta::TINTA(color)) return true;
    }
  }
  return false;
}

class Estrella : public ::testing::TestWithParam<TAJUSTE> {
 protected:
  void SetUp() override { VALORESINICIALES(); }
  void TearDown() override { VALORESINICIALES(); }
};

TEST_P(Estrella, LegLinePhaseAndStarVoltagesAndTheirSpectraFollowTheIdealStar) {
  const TAJUSTE& a = GetParam();
  ideal::ESCRIBIR(a.TECLAS);
  const corrida::TRESULTADO r = corrida::CORRER(a.RUN, 3, TECLEAR);
  ASSERT_EQ(ideal::SIGUIENTE, a.TECLAS.size());
  EXPECT_NEAR(a.PWM ? u_simul09::RVAR : u_simul08::RVAR, a.RVAR, 1e-9);
  if (a.PWM) {
    EXPECT_NEAR(u_simul09::M, a.M, 1e-9);
    EXPECT_EQ(u_simul09::P, a.P);
  }
  ASSERT_EQ(r.VENTANAS.size(), 4u);

  // A sample is the mean over the sampling interval it closes, so one whose
  // interval holds an edge lies between the levels on either side (the
  // switching itself comes at most DTMIN late); shunt drops of a few 10 mV
  // aside.
  const double atraso = DTS + variable::DTMIN;
  const std::vector<double>& t = r.TIEMPOS[0];
  int flancos = 0;  // of the three legs together
  for (int k = 1; k <= 3; ++k) {
    flancos += ideal::FLANCOS(t.front() - DTS, t.back(), DTS / 20,
                              [&](double x) { return double(ARRIBA(a, k, x)); });
  }
  const int ultima = a.PWM ? 30 : 10;
  ideal::TCOMPARACION c[4];
  for (int m = 0; m < 4; ++m) {
    c[m] = ideal::COMPARAR(r.VENTANAS[m], r.TIEMPOS[m], atraso, 0.1,
                           [&](double tc, double) { return VOLTAJE(a, m + 1, tc); });
    EXPECT_EQ(c[m].FUERA, 0) << "memory " << m + 1;
    EXPECT_LE(c[m].ATRASADAS, flancos) << "memory " << m + 1;
    for (int k = 0; k <= ultima; ++k) {
      EXPECT_NEAR(r.ESPECTROS[m][k], ideal::ARMONICO(c[m].IDEAL, k), c[m].COTA())
          << "memory " << m + 1 << " harmonic " << k;
    }
  }
  if (a.PWM) {
    double h = 0.0;  // root sum of squares of harmonics 2..25 of the line voltage
    for (int j = 2; j <= 25; ++j) h += std::pow(ideal::ARMONICO(c[1].IDEAL, j), 2);
    h = std::sqrt(h);
    const double u1 = ideal::ARMONICO(c[1].IDEAL, 1), cota = c[1].COTA();
    const double ch = c[1].COTAVECTOR(24);
    const auto d = [](double h, double u1) { return h / std::sqrt(u1 * u1 + h * h); };
    EXPECT_GE(u_simul09::DISTORSION, d(std::max(0.0, h - ch), u1 + cota));
    EXPECT_LE(u_simul09::DISTORSION, d(h + ch, u1 - cota));
    // And to the three decimals it shows, the line voltage's exact
    // distortion: its Fourier series from the instants where the legs'
    // laws switch, as 512 interval means per period show it.
    const ideal::TMEDIDASEXACTAS exacta = ideal::MEDIDASEXACTAS(ideal::SERIEEXACTA(
        [&](double t) { return VOLTAJE(a, 2, t); }, PERIODO, 512, 25, PERIODO / 40000));
    EXPECT_NEAR(u_simul09::DISTORSION, exacta.DISTORSION,
                ideal::TOLERANCIADISTORSION(exacta.DISTORSION));
  }

  // Channel 2: the leg voltage's spectrum in blue under the star point's in
  // red; channel 3: the line voltage's in blue under the phase voltage's in
  // green. Every plotted point of the upper one, and of the lower one where
  // the upper does not cover it, is in its colour.
  const struct {
    int canal, abajo, arriba, color;
  } espectros[] = {{2, 0, 3, traxp::ROJO}, {3, 1, 2, traxp::VERDE}};
  for (const auto& e : espectros) {
    for (int h = 0; h <= ultima; ++h) {
      const double arriba = r.ESPECTROS[e.arriba][h], abajo = r.ESPECTROS[e.abajo][h];
      EXPECT_TRUE(PUNTO(e.canal, h, arriba, e.color)) << "channel " << e.canal << " h" << h;
      if (std::abs(FILA(e.canal, arriba) - FILA(e.canal, abajo)) > 4) {
        EXPECT_TRUE(PUNTO(e.canal, h, abajo, traxp::AZUL)) << "channel " << e.canal << " h" << h;
      }
    }
  }
}

const TAJUSTE AJUSTES[] = {
    {"Circuit08Balanced", u_simul08::RUN_SIMUL08, false, "", 20.0, 0.0, 0},
    {"Circuit08R3at200", u_simul08::RUN_SIMUL08, false, std::string(180, 'R'), 200.0, 0.0, 0},
    {"Circuit09Defaults", u_simul09::RUN_SIMUL09, true, "", 20.0, 0.6, 9},
    {"Circuit09M08P11R3at10", u_simul09::RUN_SIMUL09, true, "MMP" + std::string(10, 'r'), 10.0,
     0.8, 11},
};

INSTANTIATE_TEST_SUITE_P(Ajustes, Estrella, ::testing::ValuesIn(AJUSTES),
                         [](const auto& info) { return info.param.NOMBRE; });

// Six-step into the balanced star: the star point is +-EDC/6 at three times
// the fundamental; unbalanced by R3 = 200 ohms it gains a fundamental of
// |10 + 10 a^2 + a| / 21 = 9/21 of the legs' fundamental 400/pi V.
TEST_F(Estrella, StarPointOfSixStepSwingsAtThreeTimesTheFundamentalUntilUnbalanced) {
  const corrida::TRESULTADO r = corrida::CORRER(u_simul08::RUN_SIMUL08, 2);
  const std::vector<double>& v9 = r.VENTANAS[3];
  EXPECT_NEAR(*std::max_element(v9.begin(), v9.end()), 100.0 / 3.0, 0.05);
  EXPECT_NEAR(*std::min_element(v9.begin(), v9.end()), -100.0 / 3.0, 0.05);
  const double cuadrada3 = 4.0 / PI * (100.0 / 3.0) / std::sqrt(2.0);  // RMS, harmonic 3
  EXPECT_NEAR(r.ESPECTROS[3][3], cuadrada3, 0.02 * cuadrada3);
  EXPECT_LT(r.ESPECTROS[3][1], 0.5);

  ideal::ESCRIBIR(std::string(180, 'R'));
  const corrida::TRESULTADO d = corrida::CORRER(u_simul08::RUN_SIMUL08, 3, TECLEAR);
  const double fundamental = 9.0 / 21.0 * 400.0 / PI / std::sqrt(2.0);
  EXPECT_NEAR(d.ESPECTROS[3][1], fundamental, 0.02 * fundamental);
}

// The reference lines are never lifted: right after a sweep end cleared the
// frames, the first step's segment runs back along each line, so each line
// spans its frame while the traces have only begun at the left edge.
struct TLINEA {
  int CANAL;
  double NIVEL;
  int COLOR;
};
const TLINEA LINEAS[] = {{11, 300.0, traxp::AZUL},  {12, 0.0, traxp::ROJO},
                         {13, -300.0, traxp::VERDE}, {10, 100.0, traxp::AZUL},
                         {8, -200.0, traxp::ROJO},   {9, -400.0, traxp::VERDE}};
double tprevio = 0.0;
bool mirar = false;  // the call after the one that saw T move back: its step is drawn
int nuevos = 0;      // sweeps begun
int cubiertas[6];    // share of each line's columns in its colour, per cent, worst seen
void MIRARLINEAS() {
  if (mirar) {
    mirar = false;
    ++nuevos;
    for (int i = 0; i < 6; ++i) {
      const traxp::CUADRO& k = traxp::CANAL[LINEAS[i].CANAL];
      const double y = k.YP2 - (LINEAS[i].NIVEL - k.Y1) / (k.Y2 - k.Y1) * (k.YP2 - k.YP1);
      const int fila = static_cast<int>(std::lround(y));
      int columnas = 0;
      for (int x = k.XP1; x <= k.XP2; ++x) {
        bool hay = false;
        for (int dy = -1; dy <= 1; ++dy) hay = hay || headless::Pixel(x, fila + dy) == paleta::TINTA(LINEAS[i].COLOR);
        columnas += hay;
      }
      cubiertas[i] = std::min(cubiertas[i], 100 * columnas / (k.XP2 - k.XP1 + 1));
    }
  }
  if (variable::T < tprevio) mirar = true;
  tprevio = variable::T;
}

TEST_F(Estrella, ReferenceLinesStayWholeAcrossSweepEnds) {
  for (cytipos::EXTPROC run : {u_simul08::RUN_SIMUL08, u_simul09::RUN_SIMUL09}) {
    tprevio = 0.0;
    mirar = false;
    nuevos = 0;
    std::fill(std::begin(cubiertas), std::end(cubiertas), 100);
    corrida::CORRER(run, 4, MIRARLINEAS);
    EXPECT_EQ(nuevos, 3);
    for (int i = 0; i < 6; ++i) EXPECT_GE(cubiertas[i], 95) << "line at " << LINEAS[i].NIVEL;
  }
}

}  // namespace
