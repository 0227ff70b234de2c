// Circuits 06 and 07 (programmed switching angles) through their own run
// procedures on the headless surface: circuit 06's switching instants,
// circuit 07's first table against the pattern's own Fourier series, the
// runner's memories and displays against the ideal pattern, the panel keys
// that rebuild the table at a sweep end, and the failed-solve behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "circuits/esqueleto.h"
#include "circuits/u_simul06.h"
#include "circuits/u_simul07.h"
#include "corrida.h"
#include "ideal.h"
#include "engine/variable.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "pwm/pwm_modo.h"

namespace {

using std::numbers::pi;
constexpr double PERIODO = esqueleto::PERIODO;
constexpr double EDC = 200.0;
// Samples and steps near a switching instant are not compared. A
// time-driven switching takes effect at most DTMIN after its instant, and a
// memory sample is the mean over the sampling interval it closes, so a
// sample whose interval holds an instant lies between the two levels.
constexpr double DTS = esqueleto::PERIODODEMUESTREODELASMEMORIAS;
constexpr double ANTES = 1e-7;
constexpr double ATRASO06 = DTS + 1e-7;
constexpr double ATRASO07 = DTS + 1e-7;

double FASE(double t) {
  const double x = t / PERIODO;
  return x - std::floor(x);
}

// ---- the pattern of an angle table, built here from its definition -----------

// The level of a first-quarter table (angles as fractions of a period) at
// phase x: false up to the first angle, a change at every angle, mirrored
// about 0.25, inverted in the second half.
bool NIVEL(const std::vector<double>& ang, double x) {
  double d = x - std::floor(x);
  const bool inv = d >= 0.5;
  if (inv) d -= 0.5;
  if (d > 0.25) d = 0.5 - d;
  int cambios = 0;
  for (double a : ang) cambios += d >= a ? 1 : 0;
  return (cambios % 2 == 1) != inv;
}

// Every switching instant of the pattern in one period, as phases.
std::vector<double> FLANCOS(const std::vector<double>& ang) {
  std::vector<double> f = {0.0, 0.5, 1.0};
  for (double a : ang) {
    f.push_back(a);
    f.push_back(0.5 - a);
    f.push_back(0.5 + a);
    f.push_back(1.0 - a);
  }
  std::sort(f.begin(), f.end());
  return f;
}

bool CERCADEFLANCO(const std::vector<double>& flancos, double t, double atraso) {
  const double x = FASE(t);
  for (double f : flancos) {
    const double d = (x - f) * PERIODO;  // time since the switching instant
    if (d > -ANTES && d < atraso) return true;
  }
  return false;
}

// Circuit 07's legs by mode and the output V5 - V6 they give.
double VLEG(bool arriba) { return arriba ? EDC / 2 : -EDC / 2; }
bool PIERNAA(int modo, const std::vector<double>& ang, double x) {
  return modo == 1 ? FASE(x * PERIODO) >= 0.5 : NIVEL(ang, x);
}
bool PIERNAB(int modo, const std::vector<double>& ang, double x) {
  if (modo == 1) return NIVEL(ang, x);
  if (modo == 3) return FASE(x * PERIODO) < 0.5;
  return !NIVEL(ang, x);
}
double VACIDEAL(int modo, const std::vector<double>& ang, double t) {
  const double x = t / PERIODO;
  return VLEG(PIERNAA(modo, ang, x)) - VLEG(PIERNAB(modo, ang, x));
}

std::vector<double> ANGULOS07() {
  const tabrama::TTABLARAMA& t = *u_simul07::BARREDOR;
  return std::vector<double>(t.PV.begin() + 1, t.PV.begin() + 1 + t.N);
}

// Amplitude of harmonic n of a +-1 pattern from its switching instants, in
// closed form: the integral of level*exp(-i n theta) over each interval.
double AMPLITUD(const std::vector<double>& ang, int n) {
  const std::vector<double> f = FLANCOS(ang);
  std::complex<double> c = 0.0;
  for (std::size_t k = 0; k + 1 < f.size(); ++k) {
    const double a = 2 * pi * f[k], b = 2 * pi * f[k + 1];
    if (b <= a) continue;
    const double nivel = NIVEL(ang, (f[k] + f[k + 1]) / 2) ? 1.0 : -1.0;
    // integral of exp(-i n th) from a to b = (exp(-i n a) - exp(-i n b)) / (i n)
    c += nivel * (std::polar(1.0, -n * a) - std::polar(1.0, -n * b)) / std::complex<double>(0.0, n);
  }
  return std::abs(c) / pi;
}

// ---- circuit 06 -------------------------------------------------------------

class Circuito06 : public ::testing::Test {
 protected:
  void SetUp() override { Restaurar(); }
  void TearDown() override { Restaurar(); }
  static void Restaurar() {
    u_simul06::A1 = 18.93;
    u_simul06::A2 = 36.78;
    u_simul06::A3 = 49.08;
    u_simul06::D_A = 0.0;
    variable::T = 0.0;
  }
  static double COMANDOEN(double t) {
    variable::T = t;
    return u_simul06::COMANDO();
  }
};

TEST_F(Circuito06, DefaultAnglesSwitchAtTheListedInstants) {
  const double instantes[] = {0.0,    18.93,  36.78,  49.08,  130.92, 143.22, 161.07, 180.0,
                              198.93, 216.78, 229.08, 310.92, 323.22, 341.07, 360.0};
  // +200 V on [0, 18.93), -200 V on [18.93, 36.78), ... alternating.
  for (int periodo = 0; periodo < 3; ++periodo) {
    for (int i = 0; i + 1 < 15; ++i) {
      const double grados = (instantes[i] + instantes[i + 1]) / 2;
      const double t = (periodo + grados / 360.0) * PERIODO;
      EXPECT_EQ(COMANDOEN(t) > 0, i % 2 == 0) << grados << " deg, period " << periodo;
      // Just after each instant the level is the new one, just before the old.
      const double e = 1e-4 / 360.0 * PERIODO;
      const double ti = (periodo + instantes[i] / 360.0) * PERIODO;
      if (i > 0) {
        EXPECT_EQ(COMANDOEN(ti - e) > 0, i % 2 == 1) << instantes[i];
      }
      EXPECT_EQ(COMANDOEN(ti + e) > 0, i % 2 == 0) << instantes[i];
    }
  }
}

TEST_F(Circuito06, OutputFollowsThePatternAtEverySample) {
  const corrida::TRESULTADO r = corrida::CORRER(u_simul06::RUN_SIMUL06, 2);
  ASSERT_EQ(r.BARRIDOS, 2);
  ASSERT_EQ(r.VENTANAS.size(), 2u);
  const std::vector<double> ang = {18.93 / 360, 36.78 / 360, 49.08 / 360};
  const std::vector<double> flancos = FLANCOS(ang);
  // Circuit 06's output is +EDC where the switching pattern is false
  // before the first angle: the inverse of the table's level.
  int comparadas = 0;
  for (std::size_t j = 0; j < r.VENTANAS[1].size(); ++j) {
    const double t = r.TIEMPOS[1][j];
    if (CERCADEFLANCO(flancos, t, ATRASO06)) continue;
    const double ideal = NIVEL(ang, t / PERIODO) ? -EDC : EDC;
    EXPECT_NEAR(r.VENTANAS[1][j], ideal, 0.1) << "t = " << t;
    ++comparadas;
  }
  EXPECT_GT(comparadas, 450);
}

// The displays are the output's exact harmonics to the three decimals they
// show: the pattern's Fourier series from its angles, as 512 interval means
// per period show it. The start angles eliminate the 5th and 7th.
TEST_F(Circuito06, DisplaysAreTheExactHarmonicsOfThePattern) {
  const char* teclas[] = {"", "AAA", "bbC", "aaaaaBBBBcc"};
  for (const char* t : teclas) {
    Restaurar();
    ideal::ESCRIBIR(t);
    corrida::CORRER(u_simul06::RUN_SIMUL06, 3, ideal::TECLEAR);
    ASSERT_EQ(ideal::SIGUIENTE, std::string(t).size());
    const std::vector<double> ang = {u_simul06::A1 / 360, u_simul06::A2 / 360, u_simul06::A3 / 360};
    const ideal::TMEDIDASEXACTAS e = ideal::MEDIDASEXACTAS(ideal::SERIEEXACTA(
        [&](double x) { return NIVEL(ang, x / PERIODO) ? -EDC : EDC; }, PERIODO, 512, 25,
        PERIODO / 40000));
    EXPECT_NEAR(u_simul06::DISTORSION, e.DISTORSION, ideal::TOLERANCIADISTORSION(e.DISTORSION))
        << "keys " << t;
    const double* r[5] = {&u_simul06::R3, &u_simul06::R5, &u_simul06::R7, &u_simul06::R9,
                          &u_simul06::R11};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(*r[i], e.R[i], ideal::TOLERANCIARAZON(e.R[i]))
          << "keys " << t << ", U" << 3 + 2 * i << "/U1";
    }
    if (*t == '\0') {
      EXPECT_LE(u_simul06::R5, 0.002);
      EXPECT_LE(u_simul06::R7, 0.002);
    }
  }
}

TEST_F(Circuito06, Alfa1AboveAlfa2StillFollowsTheSign) {
  u_simul06::A1 = 40.0;  // above alfa2 = 36.78
  // The sum now takes +-3 too; its sign gives +EDC on [0, 49.08) and the
  // mirror and inverse of that: the alfa1/alfa2 notches cancel.
  bool visto3 = false;
  for (int i = 0; i < 3600; ++i) {
    const double grados = (i + 0.5) / 10.0;
    const double c = COMANDOEN(grados / 360.0 * PERIODO);
    EXPECT_TRUE(c == 1 || c == -1 || c == 3 || c == -3) << c;
    visto3 = visto3 || std::fabs(c) == 3;
    const double g = std::fmod(grados, 180.0);
    const bool positivo = (g < 49.08 || g > 130.92) == (grados < 180.0);
    EXPECT_EQ(c > 0, positivo) << grados;
  }
  EXPECT_TRUE(visto3);

  const corrida::TRESULTADO r = corrida::CORRER(u_simul06::RUN_SIMUL06, 1);
  const std::vector<double> ang = {49.08 / 360};
  const std::vector<double> flancos = FLANCOS(ang);
  for (std::size_t j = 0; j < r.VENTANAS[1].size(); ++j) {
    const double t = r.TIEMPOS[1][j];
    if (CERCADEFLANCO(flancos, t, ATRASO06)) continue;
    EXPECT_NEAR(r.VENTANAS[1][j], COMANDOEN(t) > 0 ? EDC : -EDC, 0.1) << "t = " << t;
  }
}

// ---- circuit 07 -------------------------------------------------------------

class Circuito07 : public ::testing::Test {
 protected:
  void SetUp() override { Restaurar(); }
  void TearDown() override {
    Restaurar();
    wingraph::SetNullDrawing(false);
  }
  static void Restaurar() {
    u_simul07::RESOLVEDOR = pwm_modo::CALCANG;
    u_simul07::D_A = 0.0;
    pwm_modo::PASOMINIMO = 1e-10;
    pwm_modo::EPS = 0.01;
    pwm_modo::MAXINTERAC = 50;
  }
};

TEST_F(Circuito07, StartTablesPatternHasTheAskedFundamentalAndNoHarmonics3To21) {
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 1);
  ASSERT_EQ(r.BARRIDOS, 1);
  ASSERT_NE(u_simul07::BARREDOR, nullptr);
  EXPECT_EQ(u_simul07::BARREDOR->N, 11);
  EXPECT_EQ(u_simul07::MODELIM, 2);
  EXPECT_EQ(u_simul07::FALLO, 0.0);
  const std::vector<double> ang = ANGULOS07();
  for (std::size_t k = 0; k < ang.size(); ++k) {
    EXPECT_GT(ang[k], k == 0 ? 0.0 : ang[k - 1]);
    EXPECT_LT(ang[k], 0.25);
  }
  EXPECT_NEAR(u_simul07::DTMINCC,
              u_simul07::BARREDOR->MINIMOTIEMPOENTRECONMUTACIONES() * PERIODO * 1e6, 1e-9);

  // The solver stops at a residual norm of 0.01*F1: every harmonic of the
  // mode-2 pattern is (4/(n pi)) FI(n), so within (4/(n pi))*0.006 of its aim.
  const double tolerancia = 0.01 * 0.6;
  EXPECT_NEAR(AMPLITUD(ang, 1), 4 / pi * 0.6, 4 / pi * tolerancia);
  for (int n = 3; n <= 21; n += 2) {
    EXPECT_LE(AMPLITUD(ang, n), 4 / (n * pi) * tolerancia + 1e-12) << "harmonic " << n;
  }
  for (int n = 2; n <= 40; n += 2) EXPECT_LT(AMPLITUD(ang, n), 1e-12) << n;  // half-wave symmetry
  EXPECT_GT(AMPLITUD(ang, 23), 0.1 * AMPLITUD(ang, 1));                      // the first large one
}

// Each sweep end makes the table for the u1 the panel holds then: changed,
// changed back and left alone, the pattern in use over the next sweep has
// that fundamental (from its own switching instants).
std::vector<double> FUNDAMENTALES;
int FINESVISTOS = 0;
void CAMBIARU1ALFINAL() {
  if (esqueleto::DETENER || variable::T < variable::TFINAL) return;
  // Before this sweep end's new table: the one the ending sweep ran with.
  FUNDAMENTALES.push_back(AMPLITUD(ANGULOS07(), 1) * pi / 4);
  static const double u1[] = {0.4, 0.6, 0.4, 0.4, 0.4};
  u_simul07::MODULACION = u1[FINESVISTOS++ % 5];
}

TEST_F(Circuito07, EachSweepEndSolvesForThePresentU1) {
  FUNDAMENTALES.clear();
  FINESVISTOS = 0;
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 5, CAMBIARU1ALFINAL);
  ASSERT_EQ(r.BARRIDOS, 5);
  ASSERT_GE(FUNDAMENTALES.size(), 5u);
  const double esperado[] = {0.6, 0.4, 0.6, 0.4, 0.4};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(FUNDAMENTALES[k], esperado[k], 0.01 * esperado[k]) << k;
}

// The accepted step times of the last sweep, in that sweep's time frame
// (the step that crossed the previous sweep end comes first, moved back).
std::vector<double> PASOS, PASOSPREVIOS;
void REGISTRARPASO() {
  if (esqueleto::DETENER) return;  // the run's last step, after its last sweep end
  PASOS.push_back(variable::T);
  if (variable::T >= variable::TFINAL) {
    PASOSPREVIOS = PASOS;
    PASOS = {variable::T - variable::TFINAL};
  }
}

TEST_F(Circuito07, MemoriesAndDisplaysAgreeWithTheIdealPatternAtTheMemoryInstants) {
  PASOS.clear();
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 2, REGISTRARPASO);
  ASSERT_EQ(r.VENTANAS.size(), 2u);
  const std::vector<double> ang = ANGULOS07();
  const std::vector<double> flancos = FLANCOS(ang);
  const std::vector<double>& vac = r.VENTANAS[1];
  const std::vector<double>& tm = r.TIEMPOS[1];

  // 1. Away from the switching instants every sample is the ideal level.
  std::vector<double> ideal;
  int comparadas = 0;
  for (std::size_t j = 0; j < vac.size(); ++j) {
    ideal.push_back(VACIDEAL(2, ang, tm[j]));
    if (CERCADEFLANCO(flancos, tm[j], ATRASO07)) continue;
    EXPECT_NEAR(vac[j], ideal.back(), 0.1) << "t = " << tm[j];
    ++comparadas;
  }
  EXPECT_GT(comparadas, 450);

  // 2. Everywhere, the mean of the ideal pattern over the sample's interval,
  // to within the switching's lag of at most DTMIN at an edge.
  const double lag = 2.0 * EDC * variable::DTMIN / DTS;
  for (std::size_t j = 0; j < vac.size(); ++j) {
    const double media = ideal::MEDIA(tm[j] - DTS, tm[j], DTS / 64,
                                      [&](double t) { return VACIDEAL(2, ang, t); });
    EXPECT_NEAR(vac[j], media, 0.1 + lag) << "t = " << tm[j];
  }
  EXPECT_GT(PASOSPREVIOS.size(), 2000u);
}

// Over a spread of settings (u1, M-1, MODO), the displays are the exact
// harmonics of the pattern of the table in use, to the three decimals they
// show, and in mode 2 the harmonics the table eliminates show as zero.
TEST_F(Circuito07, DisplaysAreTheExactHarmonicsOfTheTablesPattern) {
  const char* teclas[] = {"", "uuu", "UUmmmmm", "q", "Q", "uuuuummmmmmm"};
  for (const char* t : teclas) {
    ideal::ESCRIBIR(t);
    corrida::CORRER(u_simul07::RUN_SIMUL07, 3, ideal::TECLEAR);
    ASSERT_EQ(ideal::SIGUIENTE, std::string(t).size());
    ASSERT_EQ(u_simul07::FALLO, 0.0) << "keys " << t;
    const std::vector<double> ang = ANGULOS07();
    const int modo = u_simul07::MODELIM;
    const ideal::TMEDIDASEXACTAS e = ideal::MEDIDASEXACTAS(ideal::SERIEEXACTA(
        [&](double x) { return VACIDEAL(modo, ang, x); }, PERIODO, 512, 25, PERIODO / 40000));
    EXPECT_NEAR(u_simul07::DISTORSION, e.DISTORSION, ideal::TOLERANCIADISTORSION(e.DISTORSION))
        << "keys " << t;
    const double* r[5] = {&u_simul07::R3, &u_simul07::R5, &u_simul07::R7, &u_simul07::R9,
                          &u_simul07::R11};
    for (int i = 0; i < 5; ++i) {
      const int h = 3 + 2 * i;
      EXPECT_NEAR(*r[i], e.R[i], ideal::TOLERANCIARAZON(e.R[i])) << "keys " << t << ", U" << h << "/U1";
      if (modo == 2 && h <= 2 * u_simul07::NARMONICOSAELIMINAR + 1) {
        EXPECT_LE(*r[i], 0.002) << "keys " << t << ", eliminated U" << h << "/U1";
      }
    }
  }
}

// ---- circuit 07 through panel keys ----------------------------------------------

// What a key-driven run records: the keys for each sweep, and, at every
// after-step call, the check that the switching follows the table that was
// in use when the sweep began.
struct TGUION {
  std::vector<std::string> TECLAS;  // TECLAS[k]: typed at the start of sweep k + 1
  int BARRIDO = 0;                  // sweeps begun
  std::string PENDIENTES;
  const tabrama::TTABLARAMA* TABLA = nullptr;  // in use at the start of the sweep
  std::vector<double> ANGULOS;
  int MODO = 0;
  int NOCONVERGIDOS = 0;      // tables whose solve did not converge
  std::vector<int> N;         // angle count of each sweep's table
  std::vector<int> MODOS;     // mode of each sweep's table
  std::vector<double> DTMIN;  // "dtmin:" during each sweep
  int PASOSCOMPARADOS = 0;
  int DESVIOS = 0;
  int TABLACAMBIADA = 0;  // table changed other than at a sweep end
  bool NOFINITO = false;
  bool SINESCRIBIR = false;  // keys left over at a sweep end
  bool finDeBarrido = false;
};
TGUION G;

void NUEVOBARRIDO() {
  G.TABLA = u_simul07::BARREDOR;
  G.ANGULOS = ANGULOS07();
  G.MODO = u_simul07::MODELIM;
  G.N.push_back(u_simul07::BARREDOR->N);
  G.MODOS.push_back(u_simul07::MODELIM);
  G.DTMIN.push_back(u_simul07::DTMINCC);
  if (!u_simul07::CONVERGIO) ++G.NOCONVERGIDOS;
  if (G.BARRIDO < static_cast<int>(G.TECLAS.size())) G.PENDIENTES += G.TECLAS[G.BARRIDO];
  ++G.BARRIDO;
}

void PASOGUION() {
  using variable::T;
  using variable::V;
  // The last sweep end may leave one more step to take (a switching at the
  // sweep's end): it belongs to no sweep of the run.
  if (esqueleto::DETENER) return;
  if (G.BARRIDO == 0 || G.finDeBarrido) {
    G.finDeBarrido = false;
    NUEVOBARRIDO();
  }
  if (!std::isfinite(T) || !std::isfinite(variable::DTMAX) || !(variable::DTMAX > 0)) {
    G.NOFINITO = true;
  }
  if (u_simul07::BARREDOR != G.TABLA || u_simul07::MODELIM != G.MODO) ++G.TABLACAMBIADA;
  // The switching follows the sweep's table at every accepted step.
  if (!CERCADEFLANCO(FLANCOS(G.ANGULOS), T, ATRASO07)) {
    const double x = T / PERIODO;
    const bool a = PIERNAA(G.MODO, G.ANGULOS, x), b = PIERNAB(G.MODO, G.ANGULOS, x);
    if (std::fabs(V[4] - VLEG(a)) > 0.1 || std::fabs(V[6] - VLEG(b)) > 0.1) ++G.DESVIOS;
    ++G.PASOSCOMPARADOS;
  }
  if (!G.PENDIENTES.empty() && !wingraph::KeyPressed()) {
    headless::InjectChar(G.PENDIENTES.front());
    G.PENDIENTES.erase(0, 1);
  }
  if (T >= variable::TFINAL) {
    if (!G.PENDIENTES.empty()) G.SINESCRIBIR = true;
    G.finDeBarrido = true;  // the table is rebuilt after this call
  }
}

corrida::TRESULTADO GUION(std::vector<std::string> teclas, int barridos) {
  G = TGUION{};
  G.TECLAS = std::move(teclas);
  return corrida::CORRER(u_simul07::RUN_SIMUL07, barridos, PASOGUION);
}

TEST_F(Circuito07, MMinus1To18GivesNineteenAnglesAtTheNextSweepEndAndDtminFalls) {
  const corrida::TRESULTADO r = GUION({"MMMMMMMM"}, 2);
  ASSERT_EQ(r.BARRIDOS, 2);
  EXPECT_FALSE(G.SINESCRIBIR);
  EXPECT_EQ(u_simul07::NARMONICOSAELIMINAR, 18);
  ASSERT_EQ(G.N.size(), 2u);
  EXPECT_EQ(G.N[0], 11);  // keys typed early in sweep 1 change nothing in it
  EXPECT_EQ(G.N[1], 19);
  EXPECT_LT(G.DTMIN[1], G.DTMIN[0]);
  EXPECT_EQ(G.TABLACAMBIADA, 0);  // never between sweep ends
  EXPECT_GT(G.PASOSCOMPARADOS, 2000);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_FALSE(G.NOFINITO);
  EXPECT_EQ(u_simul07::FALLO, 0.0);
}

TEST_F(Circuito07, ModesOneAndThreeMakeOneLegASquareWaveAtTheNextSweepEnd) {
  // Sweep 1 types mode 1, sweep 2 runs it and types mode 3, sweep 3 runs it.
  const corrida::TRESULTADO r = GUION({"q", "QQ"}, 3);
  ASSERT_EQ(r.BARRIDOS, 3);
  EXPECT_FALSE(G.SINESCRIBIR);
  ASSERT_EQ(G.MODOS.size(), 3u);
  EXPECT_EQ(G.MODOS[0], 2);
  EXPECT_EQ(G.MODOS[1], 1);
  EXPECT_EQ(G.MODOS[2], 3);
  EXPECT_EQ(G.TABLACAMBIADA, 0);
  // PASOGUION compared both legs at every step with the sweep's mode: in
  // mode 1 leg A is the square wave, in mode 3 leg B.
  EXPECT_GT(G.PASOSCOMPARADOS, 3000);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_FALSE(G.NOFINITO);
  // Mode 3's output has the levels 0 and -EDC in the first half period.
  const std::vector<double>& vac = r.VENTANAS[1];
  const std::vector<double>& t = r.TIEMPOS[1];
  int cero = 0, negativo = 0;
  for (std::size_t j = 0; j < vac.size(); ++j) {
    if (FASE(t[j]) > 0.01 && FASE(t[j]) < 0.49) {
      if (std::fabs(vac[j]) < 0.1) ++cero;
      if (std::fabs(vac[j] + EDC) < 0.1) ++negativo;
    }
  }
  EXPECT_GT(cero, 20);
  EXPECT_GT(negativo, 20);
}

// ---- failed solves --------------------------------------------------------------

TEST(Circuito07Utilizable, RejectsWhatCannotDriveTheLegs) {
  auto tabla = [](std::vector<double> a) {
    tabrama::TTABLARAMA t(static_cast<int32_t>(a.size()));
    for (std::size_t k = 0; k < a.size(); ++k) t.PV[k + 1] = a[k];
    return t;
  };
  const double nan = std::nan("");
  EXPECT_TRUE(u_simul07::UTILIZABLE(tabla({0.05, 0.1, 0.2})));
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.1, 0.05, 0.2})));   // not increasing
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, 0.05, 0.2})));  // zero interval
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({-0.01, 0.1, 0.2})));  // before phase 0
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, 0.1, 0.25})));  // on the mirror point
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, 0.1, 0.3})));   // past it
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, nan, 0.2})));
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, 0.1, INFINITY})));
  // A positive interval too short for the engine's smallest step.
  EXPECT_FALSE(u_simul07::UTILIZABLE(tabla({0.05, 0.05 + 1e-7, 0.2})));
  EXPECT_TRUE(u_simul07::UTILIZABLE(tabla({0.05, 0.05 + 2e-6, 0.2})));
}

TEST_F(Circuito07, AFailedSolveKeepsThePreviousTableAndShowsIt) {
  // The solver's own setting forces the failure: without step halving,
  // mode 1 with M-1 = 5 at u1 = 0.75 ends in unordered angles.
  G = TGUION{};
  G.TECLAS = {"qmmmmmUUU", "", ""};
  const int32_t rechazosAntes = u_simul07::RECHAZOS;
  auto paso = [] {
    PASOGUION();
    // Set after the run's first table, restored for the last sweep end.
    pwm_modo::PASOMINIMO = G.BARRIDO >= 3 ? 1e-10 : 2.0;
  };
  ::testing::internal::CaptureStderr();
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 4, paso);
  const std::string avisos = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(r.BARRIDOS, 4);
  EXPECT_FALSE(G.SINESCRIBIR);
  ASSERT_EQ(G.N.size(), 4u);
  // Sweeps 2 and 3 keep the start table (11 angles, mode 2); the last sweep
  // end, solved normally again, brings in mode 1 with 6 angles.
  EXPECT_EQ(G.N[1], 11);
  EXPECT_EQ(G.MODOS[1], 2);
  EXPECT_EQ(G.N[2], 11);
  EXPECT_EQ(G.MODOS[2], 2);
  EXPECT_EQ(G.DTMIN[2], G.DTMIN[0]);
  EXPECT_EQ(G.N[3], 6);
  EXPECT_EQ(G.MODOS[3], 1);
  EXPECT_EQ(u_simul07::RECHAZOS - rechazosAntes, 2);
  EXPECT_EQ(u_simul07::FALLO, 0.0);
  // Once, not every sweep, with the values as they always read.
  EXPECT_EQ(avisos,
            "u_simul07: angulos inutilizables para u1 = 0.75, M-1 = 5, MODO = 1; "
            "sigue la tabla anterior\n");
  EXPECT_EQ(G.TABLACAMBIADA, 0);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_FALSE(G.NOFINITO);
  for (double d : {u_simul07::DISTORSION, u_simul07::R3, u_simul07::R5, u_simul07::R7,
                   u_simul07::R9, u_simul07::R11, u_simul07::DTMINCC}) {
    EXPECT_TRUE(std::isfinite(d));
  }
}

bool RESUELVEMAL(const pwm_modo::FILA&, int32_t M, double, pwm_modo::VECTOR& ALFA) {
  for (int32_t i = 1; i <= M; ++i) ALFA[i] = std::nan("");
  return false;
}

bool RESUELVEALREVES(const pwm_modo::FILA&, int32_t M, double, pwm_modo::VECTOR& ALFA) {
  for (int32_t i = 1; i <= M; ++i) ALFA[i] = (M + 1 - i) * 0.1;  // decreasing
  return true;
}

TEST_F(Circuito07, FailedFirstSolveFallsBackToEquallySpacedAngles) {
  u_simul07::RESOLVEDOR = RESUELVEMAL;
  ::testing::internal::CaptureStderr();
  G = TGUION{};
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 2, PASOGUION);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(r.BARRIDOS, 2);
  ASSERT_EQ(u_simul07::BARREDOR->N, 11);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(u_simul07::BARREDOR->PV[k], k / 48.0);
  EXPECT_EQ(u_simul07::FALLO, 1.0);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_FALSE(G.NOFINITO);
  for (double v : r.VENTANAS[1]) ASSERT_TRUE(std::isfinite(v));
  for (double d : {u_simul07::DISTORSION, u_simul07::R3, u_simul07::R11, u_simul07::DTMINCC}) {
    EXPECT_TRUE(std::isfinite(d));
  }
}

TEST_F(Circuito07, UnorderedAnglesFromTheSolverAreNotUsed) {
  G = TGUION{};
  auto paso = [] {
    PASOGUION();
    u_simul07::RESOLVEDOR = RESUELVEALREVES;  // from the first sweep end on
  };
  ::testing::internal::CaptureStderr();
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, 3, paso);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(r.BARRIDOS, 3);
  EXPECT_EQ(G.N, (std::vector<int>{11, 11, 11}));
  EXPECT_EQ(G.TABLACAMBIADA, 0);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_FALSE(G.NOFINITO);
  EXPECT_EQ(u_simul07::FALLO, 1.0);
}

// ---- every panel setting ----------------------------------------------------------

// All 756 settings of circuit 07 (u1 0.10..0.75 by 0.05, M-1 1..18, MODO
// 1..3), reached with the panel's keys, one setting per sweep, drawing off.
// Each setting's keys are typed at the start of a sweep, its table comes in
// at that sweep's end and runs the whole next sweep, whose end measures it.
// The sanitizer build, some twenty times slower, runs every ninth setting.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SALTO = 9;
#else
constexpr int SALTO = 1;
#endif

TEST_F(Circuito07, EveryPanelSettingRuns) {
  wingraph::SetNullDrawing(true);
  struct TAJUSTE {
    int MODO, M, U;  // u1 = 0.10 + 0.05 U
  };
  // Snake order, so that one key separates neighbours.
  std::vector<TAJUSTE> todos;
  for (int modo = 1; modo <= 3; ++modo) {
    for (int i = 0; i < 18; ++i) {
      const int m = modo % 2 == 1 ? 1 + i : 18 - i;
      for (int j = 0; j <= 13; ++j) {
        todos.push_back({modo, m, (todos.size() / 14) % 2 == 0 ? j : 13 - j});
      }
    }
  }
  ASSERT_EQ(todos.size(), 756u);
  std::vector<TAJUSTE> ajustes;
  for (std::size_t s = 0; s < todos.size(); s += SALTO) ajustes.push_back(todos[s]);

  // Keys from one setting to the next, starting at the run's (2, 10, 0.60).
  std::vector<std::string> teclas;
  std::vector<int> esperadoN = {0}, esperadoModo = {0};
  TAJUSTE ahora{2, 10, 10};
  for (const TAJUSTE& a : ajustes) {
    std::string k;
    k += std::string(std::abs(a.MODO - ahora.MODO), a.MODO > ahora.MODO ? 'Q' : 'q');
    k += std::string(std::abs(a.M - ahora.M), a.M > ahora.M ? 'M' : 'm');
    k += std::string(std::abs(a.U - ahora.U), a.U > ahora.U ? 'U' : 'u');
    teclas.push_back(k);
    esperadoN.push_back(a.M + 1);
    esperadoModo.push_back(a.MODO);
    ahora = a;
  }
  const int n = static_cast<int>(ajustes.size());
  G = TGUION{};
  G.TECLAS = teclas;
  const int32_t rechazosAntes = u_simul07::RECHAZOS;
  static const std::vector<TAJUSTE>* lista = nullptr;
  static int fueraDeAjuste = 0;
  lista = &ajustes;
  fueraDeAjuste = 0;
  auto paso = [] {
    PASOGUION();
    // At the sweep end the panel holds the setting typed in this sweep.
    if (G.finDeBarrido && G.BARRIDO <= static_cast<int>(lista->size())) {
      const TAJUSTE& a = (*lista)[G.BARRIDO - 1];
      if (std::fabs(u_simul07::MODULACION - (0.10 + 0.05 * a.U)) > 1e-9 ||
          u_simul07::NARMONICOSAELIMINAR != a.M || u_simul07::MODOELIMINACION != a.MODO) {
        ++fueraDeAjuste;
      }
    }
    for (double d : {u_simul07::DISTORSION, u_simul07::R3, u_simul07::R5, u_simul07::R7,
                     u_simul07::R9, u_simul07::R11, u_simul07::DTMINCC}) {
      if (!std::isfinite(d)) G.NOFINITO = true;
    }
  };
  const corrida::TRESULTADO r = corrida::CORRER(u_simul07::RUN_SIMUL07, n + 1, paso);
  ASSERT_EQ(r.BARRIDOS, n + 1);
  EXPECT_FALSE(G.SINESCRIBIR);
  EXPECT_EQ(fueraDeAjuste, 0);
  EXPECT_FALSE(G.NOFINITO);
  EXPECT_EQ(G.TABLACAMBIADA, 0);
  EXPECT_EQ(G.DESVIOS, 0);
  EXPECT_EQ(u_simul07::RECHAZOS - rechazosAntes, 0);
  ASSERT_EQ(G.N.size(), static_cast<std::size_t>(n + 1));
  for (int s = 1; s <= n; ++s) {
    EXPECT_EQ(G.N[s], esperadoN[s]) << "setting " << s;
    EXPECT_EQ(G.MODOS[s], esperadoModo[s]) << "setting " << s;
    EXPECT_GT(G.DTMIN[s], 0.0) << "setting " << s;
  }
  EXPECT_LT(r.TMAXIMO, 0.021);
  EXPECT_EQ(G.NOCONVERGIDOS, 0);
  std::printf("%d settings: smallest dtmin %.2f us, largest %.2f us\n", n,
              *std::min_element(G.DTMIN.begin() + 1, G.DTMIN.end()),
              *std::max_element(G.DTMIN.begin() + 1, G.DTMIN.end()));
}

}  // namespace
