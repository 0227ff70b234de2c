// Circuits 04 (bipolar) and 05 (unipolar sine-triangle PWM) run through their
// own run procedures on the headless surface and are compared with the ideal
// bridge: ideal switches on the supply halves, the imposed load current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "circuits/esqueleto.h"
#include "circuits/u_simul04.h"
#include "circuits/u_simul05.h"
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

struct TCIRCUITOPWM {
  std::string NOMBRE;
  cytipos::EXTPROC RUN;
  bool UNIPOLAR;
  double* M;
  int32_t* P;
  double* D_A;
  double* DISTORSION;
  double* R1;
  double* R[5];  // R3 .. R11
};

const TCIRCUITOPWM C04 = {"Circuit04", u_simul04::RUN_SIMUL04, false, &u_simul04::M,
                          &u_simul04::P, &u_simul04::D_A, &u_simul04::DISTORSION, &u_simul04::R1,
                          {&u_simul04::R3, &u_simul04::R5, &u_simul04::R7, &u_simul04::R9,
                           &u_simul04::R11}};
const TCIRCUITOPWM C05 = {"Circuit05", u_simul05::RUN_SIMUL05, true, &u_simul05::M,
                          &u_simul05::P, &u_simul05::D_A, &u_simul05::DISTORSION, &u_simul05::R1,
                          {&u_simul05::R3, &u_simul05::R5, &u_simul05::R7, &u_simul05::R9,
                           &u_simul05::R11}};

void VALORESINICIALES() {
  for (const TCIRCUITOPWM* c : {&C04, &C05}) {
    *c->M = 0.6;
    *c->P = 9;
    *c->D_A = 0.0;
  }
  u_simul09::M = 0.6;
  u_simul09::P = 9;
}

// The ideal bridge's s1 - s2 (+1: output at +EDC, -1: at -EDC, 0: both legs
// at the same rail) straight from the switching law.
int PUENTE(double t, double m, int p, bool unipolar) {
  const double portadora = ideal::TRIANGULO(t * p / PERIODO);
  const double seno = std::sin(2.0 * PI * t / PERIODO);
  const bool s2 = m * seno < portadora;
  const bool s1 = unipolar ? -m * seno < portadora : !s2;
  return int(s1) - int(s2);
}

void TECLEAR() { ideal::TECLEAR(); }

class PuentePWM : public ::testing::Test {
 protected:
  void SetUp() override { VALORESINICIALES(); }
  void TearDown() override { VALORESINICIALES(); }
};

struct TAJUSTE {
  std::string NOMBRE;
  const TCIRCUITOPWM* CIRCUITO;
  std::string TECLAS;  // typed from the first step on
  double M;
  int32_t P;
  double D_A;
};

class AjustePWM : public PuentePWM, public ::testing::WithParamInterface<TAJUSTE> {};

// Harmonic RMS values lie within the comparison's bound of the ideal ones, so
// a ratio or a distortion built from them lies within the interval the bound
// allows.
void ESPERARMEDIDAS(const TCIRCUITOPWM& c, const ideal::TCOMPARACION& v) {
  const double cota = v.COTA();
  const double u1 = ideal::ARMONICO(v.IDEAL, 1);
  EXPECT_NEAR(std::sqrt(*c.R1), u1, cota);
  const int k[] = {3, 5, 7, 9, 11};
  for (int i = 0; i < 5; ++i) {
    const double uk = ideal::ARMONICO(v.IDEAL, k[i]);
    EXPECT_GE(*c.R[i], (uk - cota) / (u1 + cota)) << "U" << k[i] << "/U1";
    EXPECT_LE(*c.R[i], (uk + cota) / (u1 - cota)) << "U" << k[i] << "/U1";
  }
  double h = 0.0;  // root sum of squares of harmonics 2..25
  for (int j = 2; j <= 25; ++j) h += std::pow(ideal::ARMONICO(v.IDEAL, j), 2);
  h = std::sqrt(h);
  const double ch = v.COTAVECTOR(24);
  const auto d = [](double h, double u1) { return h / std::sqrt(u1 * u1 + h * h); };
  EXPECT_GE(*c.DISTORSION, d(std::max(0.0, h - ch), u1 + cota));
  EXPECT_LE(*c.DISTORSION, d(h + ch, u1 - cota));
}

TEST_P(AjustePWM, OutputDcCurrentSpectraAndDisplaysFollowTheIdealBridge) {
  const TAJUSTE& a = GetParam();
  const TCIRCUITOPWM& c = *a.CIRCUITO;
  ideal::ESCRIBIR(a.TECLAS);
  const corrida::TRESULTADO r = corrida::CORRER(c.RUN, 3, TECLEAR);
  ASSERT_EQ(ideal::SIGUIENTE, a.TECLAS.size());
  EXPECT_NEAR(*c.M, a.M, 1e-9);
  EXPECT_EQ(*c.P, a.P);
  EXPECT_NEAR(*c.D_A, a.D_A, 1e-9);
  ASSERT_EQ(r.VENTANAS.size(), 2u);
  ASSERT_EQ(r.VENTANAS[1].size(), 512u);

  // A sample is the mean over the sampling interval it closes, so one whose
  // interval holds an edge lies between the levels on either side (the
  // switching itself comes at most DTMIN late); shunt drops of a few 10 mV
  // aside.
  const double atraso = DTS + variable::DTMIN;
  const auto salida = [&](double tc, double) { return 200.0 * PUENTE(tc, a.M, a.P, c.UNIPOLAR); };
  // The load current's sine at the middle of the sample's interval, where
  // its mean over the interval lies.
  const auto corrienteDC = [&](double tc, double t) {
    return 10.0 * std::sin(2.0 * PI * (t - DTS / 2) / PERIODO - a.D_A * PI / 180.0) *
           PUENTE(tc, a.M, a.P, c.UNIPOLAR);
  };
  const ideal::TCOMPARACION vac = ideal::COMPARAR(r.VENTANAS[1], r.TIEMPOS[1], atraso, 0.1, salida);
  const ideal::TCOMPARACION idc =
      ideal::COMPARAR(r.VENTANAS[0], r.TIEMPOS[0], atraso, 0.1, corrienteDC);
  const int flancos = ideal::FLANCOS(r.TIEMPOS[1].front() - DTS, r.TIEMPOS[1].back(), DTS / 20,
                                     [&](double t) { return salida(t, t); });
  EXPECT_EQ(vac.FUERA, 0);
  EXPECT_EQ(idc.FUERA, 0);
  EXPECT_LE(vac.ATRASADAS, flancos);
  EXPECT_LE(idc.ATRASADAS, flancos);

  // Output levels: 04 only +-200 V; 05 also 0 V while both legs share a rail.
  const int enCero = static_cast<int>(std::count_if(r.VENTANAS[1].begin(), r.VENTANAS[1].end(),
                                                    [](double v) { return std::abs(v) < 0.1; }));
  if (c.UNIPOLAR) {
    EXPECT_GT(enCero, 150);
  } else {
    EXPECT_EQ(enCero, 0);
  }

  // Spectra of both memories up to the plotted harmonic 30, and the displays.
  for (int k = 0; k <= 30; ++k) {
    EXPECT_NEAR(r.ESPECTROS[0][k], ideal::ARMONICO(idc.IDEAL, k), idc.COTA()) << "Idc h" << k;
    EXPECT_NEAR(r.ESPECTROS[1][k], ideal::ARMONICO(vac.IDEAL, k), vac.COTA()) << "Vac h" << k;
  }
  ESPERARMEDIDAS(c, vac);
  // The fundamental of naturally sampled sine-triangle PWM is M times the
  // output's full swing of 200 V.
  EXPECT_NEAR(std::sqrt(*c.R1), a.M * 200.0 / std::sqrt(2.0), 0.01 * a.M * 200.0);

  // The displays are the output's exact harmonics, to the three decimals
  // they show: the ideal bridge's Fourier series from the instants where
  // its law switches, as 512 interval means per period show them.
  const ideal::TMEDIDASEXACTAS exacta = ideal::MEDIDASEXACTAS(ideal::SERIEEXACTA(
      [&](double t) { return double(PUENTE(t, a.M, a.P, c.UNIPOLAR)); }, PERIODO, 512, 25,
      PERIODO / 40000));
  EXPECT_NEAR(*c.DISTORSION, exacta.DISTORSION, ideal::TOLERANCIADISTORSION(exacta.DISTORSION));
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(*c.R[i], exacta.R[i], ideal::TOLERANCIARAZON(exacta.R[i])) << "U" << 3 + 2 * i << "/U1";
  }

  // Output and load current (and 05's inverted reference) on channel 1
  // before the sweep end cleared it; both spectra drawn.
  EXPECT_GT(r.COLORESCANAL1[paleta::TINTA(traxp::AZUL)], 300);
  EXPECT_GT(r.COLORESCANAL1[paleta::TINTA(traxp::ROJO)], 300);
  if (c.UNIPOLAR) {
    EXPECT_GT(r.COLORESCANAL1[paleta::TINTA(traxp::VERDE)], 100);
  }
  for (int canal : {2, 3}) {
    const traxp::CUADRO& k = traxp::CANAL[canal];
    EXPECT_GT(corrida::COLORES(k.XP1 + 1, k.YP1 + 1, k.XP2 - 1, k.YP2 - 1)[paleta::TINTA(traxp::AZUL)], 50)
        << "spectrum on channel " << canal;
  }
}

const TAJUSTE AJUSTES[] = {
    {"Circuit04Defaults", &C04, "", 0.6, 9, 0.0},
    {"Circuit04M09P11", &C04, "MMMP", 0.9, 11, 0.0},
    {"Circuit04M03P7", &C04, "mmmp", 0.3, 7, 0.0},
    {"Circuit05Defaults", &C05, "", 0.6, 9, 0.0},
    {"Circuit05M09P21", &C05, "MMMPPPPPP", 0.9, 21, 0.0},
    {"Circuit05M04P13Lag30", &C05, "mmPP" + std::string(30, 'F'), 0.4, 13, 30.0},
};

INSTANTIATE_TEST_SUITE_P(Ajustes, AjustePWM, ::testing::ValuesIn(AJUSTES),
                         [](const auto& info) { return info.param.NOMBRE; });

// Where the engine changed circuit 04's switches: at every after-step call,
// the positions in use and T; a change of positions since the call before
// is a switching at this T (a sweep end's move of T back starts afresh).
struct TCONMUTACIONES {
  bool PRIMERO = true;
  double TANTERIOR = 0.0;
  unsigned ANTERIOR = 0;
  std::vector<std::pair<double, double>> TRAMOS;  // stretches of time run
  std::vector<std::pair<double, double>> CAMBIOS;  // (T before, T) of each change
};
TCONMUTACIONES conmutaciones;

void MIRARCONMUTACIONES() {
  TCONMUTACIONES& c = conmutaciones;
  unsigned posiciones = 0;
  for (int32_t k = 1; k <= variable::NDIODOS; ++k) posiciones |= unsigned(variable::DX0[k]) << k;
  const double t = variable::T;
  if (c.PRIMERO || t < c.TANTERIOR) {
    c.TRAMOS.push_back({t, t});
  } else if (posiciones != c.ANTERIOR) {
    c.CAMBIOS.push_back({c.TANTERIOR, t});
  }
  c.TRAMOS.back().second = t;
  c.PRIMERO = false;
  c.TANTERIOR = t;
  c.ANTERIOR = posiciones;
}

// Every switching instant of circuit 04's closed-form law (the bipolar
// bridge: triangle against sine) is where the engine changes the switches,
// at most DTMIN later; none is missed and none is added.
TEST_F(PuentePWM, Circuit04SwitchesWithinDtminOfEveryClosedFormInstant) {
  conmutaciones = TCONMUTACIONES{};
  corrida::CORRER(C04.RUN, 2, MIRARCONMUTACIONES);
  const auto ley = [](double t) { return PUENTE(t, *C04.M, *C04.P, false); };
  const double paso = PERIODO / 40000;
  std::size_t instantes = 0;
  for (const auto& [t0, t1] : conmutaciones.TRAMOS) instantes += ideal::INSTANTES(t0, t1, paso, ley).size();
  EXPECT_EQ(conmutaciones.CAMBIOS.size(), instantes);
  EXPECT_GT(instantes, 60u);
  double peor = 0.0;
  for (const auto& [antes, t] : conmutaciones.CAMBIOS) {
    // The law's instant in (antes, t]: found by bisection on the law itself.
    const std::vector<double> i = ideal::INSTANTES(antes, t, t - antes, ley);
    ASSERT_EQ(i.size(), 1u) << "no closed-form instant before the switching at " << t;
    const double retraso = t - i[0];
    EXPECT_GE(retraso, -1e-12) << "switched early at " << t;
    EXPECT_LE(retraso, variable::DTMIN + 1e-12) << "switched late at " << t;
    peor = std::max(peor, retraso);
  }
  std::printf("largest switching lag: %.3g s (DTMIN %.3g s)\n", peor, variable::DTMIN);
}

// What channels 5, 6 and 7 are drawn with, read from the circuit's own
// after-step table at every call.
struct TRAZOS {
  double MIN[8], MAX[8];
  std::vector<double> SUBIDAS;  // times the carrier trace rose through -300
  double ANTERIOR = 0.0, TANTERIOR = 0.0;
};
TRAZOS trazos;

void MIRARTRAZOS() {
  ideal::TECLEAR();
  for (const esqueleto::TSENAL& s : esqueleto::ENMARCHA->SENALES) {
    if (s.CANAL < 5) continue;
    const double y = s.ESCALA * s.VALOR() + s.DESPLAZAMIENTO;
    trazos.MIN[s.CANAL] = std::min(trazos.MIN[s.CANAL], y);
    trazos.MAX[s.CANAL] = std::max(trazos.MAX[s.CANAL], y);
    if (s.CANAL == 5) {
      if (variable::T > trazos.TANTERIOR && trazos.ANTERIOR < -300.0 && y >= -300.0) {
        trazos.SUBIDAS.push_back(variable::T);
      }
      trazos.ANTERIOR = y;
      trazos.TANTERIOR = variable::T;
    }
  }
}

struct TPORTADORA {
  std::string NOMBRE;
  const TCIRCUITOPWM* CIRCUITO;
  std::string TECLAS;
  int32_t P;
};

class Portadora : public PuentePWM, public ::testing::WithParamInterface<TPORTADORA> {};

TEST_P(Portadora, CarrierAndReferencesOnChannel1KeepTheirRangesAndPeriod) {
  const TPORTADORA& a = GetParam();
  trazos = TRAZOS{};
  for (int k = 0; k < 8; ++k) {
    trazos.MIN[k] = 1e9;
    trazos.MAX[k] = -1e9;
  }
  ideal::ESCRIBIR(a.TECLAS);
  corrida::CORRER(a.CIRCUITO->RUN, 2, MIRARTRAZOS);
  // Carrier between -400 and -200, references (M = 0.6) between -360 and -240.
  EXPECT_NEAR(trazos.MIN[5], -400.0, 1.0);
  EXPECT_NEAR(trazos.MAX[5], -200.0, 1.0);
  EXPECT_GE(trazos.MIN[5], -400.0);
  EXPECT_LE(trazos.MAX[5], -200.0);
  const int ultimo = a.CIRCUITO->UNIPOLAR ? 7 : 6;
  for (int k = 6; k <= ultimo; ++k) {
    EXPECT_NEAR(trazos.MIN[k], -360.0, 0.5) << "channel " << k;
    EXPECT_NEAR(trazos.MAX[k], -240.0, 0.5) << "channel " << k;
  }
  if (!a.CIRCUITO->UNIPOLAR) {
    EXPECT_EQ(trazos.MAX[7], -1e9);  // 04 draws no channel 7
  }
  // One carrier period is PERIODO / P from the first keyed step on (within
  // the step the crossing is seen at).
  ASSERT_GT(trazos.SUBIDAS.size(), 10u);
  for (std::size_t i = 1; i < trazos.SUBIDAS.size(); ++i) {
    const double d = trazos.SUBIDAS[i] - trazos.SUBIDAS[i - 1];
    if (d <= 0.0) continue;  // across a sweep end
    EXPECT_NEAR(d, PERIODO / a.P, 1.1 * variable::DTMAX) << "at " << trazos.SUBIDAS[i];
  }
}

const TPORTADORA PORTADORAS[] = {
    {"Circuit04", &C04, "", 9},
    {"Circuit05", &C05, "", 9},
    {"Circuit04P11", &C04, "P", 11},
};

INSTANTIATE_TEST_SUITE_P(Canal1, Portadora, ::testing::ValuesIn(PORTADORAS),
                         [](const auto& info) { return info.param.NOMBRE; });

TEST_F(PuentePWM, PulseNumberStepsByTwoWithinThreeAndThirtyOne) {
  struct {
    cytipos::EXTPROC run;
    int32_t* p;
    std::string teclas;
    int32_t esperado;
  } casos[] = {
      {u_simul04::RUN_SIMUL04, &u_simul04::P, std::string(14, 'P'), 31},
      {u_simul05::RUN_SIMUL05, &u_simul05::P, std::string(5, 'p'), 3},
      {u_simul09::RUN_SIMUL09, &u_simul09::P, "PPpppp" + std::string(15, 'P'), 31},
      {u_simul09::RUN_SIMUL09, &u_simul09::P, "ppPp", 5},
  };
  for (const auto& c : casos) {
    VALORESINICIALES();
    ideal::ESCRIBIR(c.teclas);
    corrida::CORRER(c.run, 1, TECLEAR);
    EXPECT_EQ(ideal::SIGUIENTE, c.teclas.size());
    EXPECT_EQ(*c.p, c.esperado) << c.teclas;
  }
}

// T at the first after-step call of each new sweep: a restart at exactly 0.0
// leaves T equal to the one step taken since (or, after a switching change,
// to that step's last short try).
double tanterior = 0.0;
int reinicios = 0;
void MIRARREINICIO() {
  if (variable::T < tanterior) {
    ++reinicios;
    EXPECT_TRUE(variable::T == variable::DT || variable::T <= variable::DTMIN)
        << "T " << variable::T << " DT " << variable::DT;
  }
  tanterior = variable::T;
}

TEST_F(PuentePWM, TimeIsExactlyZeroAfterEverySweepEnd) {
  for (const TCIRCUITOPWM* c : {&C04, &C05}) {
    tanterior = 0.0;
    reinicios = 0;
    const corrida::TRESULTADO r = corrida::CORRER(c->RUN, 4, MIRARREINICIO);
    EXPECT_EQ(reinicios, 3) << c->NOMBRE;
    EXPECT_GE(r.TMAXIMO, 0.04);
    EXPECT_LT(r.TMAXIMO, 0.04 + 2 * variable::DTMAX);
  }
}

}  // namespace
