// The time frames' scales: every circuit's traces inside their frames at its
// start values, and a frame that follows a panel change on the 1-2-5 steps
// (and back), judged from the signals' own values, not from the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "circuits/circuitos.h"
#include "circuits/escalas.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul10.h"
#include "circuits/u_simul11.h"
#include "corrida.h"
#include "engine/variable.h"
#include "ideal.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace {

TEST(Escalas, FactorIsTheFirstStepThatHoldsTheHeights) {
  const struct {
    const char* que;
    double y1, y2, numero, bajo, alto, factor;
  } casos[] = {
      {"inside", -5, 5, 1, -4.9, 4.9, 1},
      {"on both edges", -5, 5, 1, -5, 5, 1},
      {"a little past both edges", -5, 5, 1, -5.11, 5.11, 2},
      {"exactly twice the top", -5, 5, 1, 0, 10, 2},
      {"just past twice the top", -5, 5, 1, 0, 10.0001, 5},
      {"past the bottom only", -5, 5, 1, -30, 0, 10},
      {"far past", -5, 5, 1, -1e6, 0, 2e5},
      {"a frame off centre", -24, 56, 8, -20, 60, 10.0 / 8},
      {"its own value is no 1-2-5 step", -15, 15, 3, 0, 30, 10.0 / 3},
      {"two units, ten apart", -250, 250, 10, -300, 100, 2},
      {"a frame above zero, heights above it", 0, 10, 1, 0, 25, 5},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    EXPECT_NEAR(escalas::FACTOR(c.y1, c.y2, c.numero, c.bajo, c.alto), c.factor, 1e-12 * c.factor);
  }
  // No widening about zero holds these: the scale stays.
  EXPECT_TRUE(std::isnan(escalas::FACTOR(0, 10, 1, -1, 5)));
  EXPECT_TRUE(std::isnan(escalas::FACTOR(-10, 0, 1, -5, 1)));
  EXPECT_TRUE(std::isnan(escalas::FACTOR(-5, 5, 1, 0, INFINITY)));
}

TEST(Escalas, LabelsTakeTheFactorInEveryNumber) {
  EXPECT_EQ(escalas::NUMERODEROTULO("50V/DIV  -  5A/DIV"), 50.0);
  EXPECT_EQ(escalas::NUMERODEROTULO("V6 2.5A/DIV"), 2.5);
  EXPECT_EQ(escalas::NUMERODEROTULO("A/DIV"), 0.0);
  const struct {
    const char* rotulo;
    double factor;
    const char* escalado;
  } casos[] = {
      {"10A/DIV - 100V/DIV", 2, "20A/DIV - 200V/DIV"},
      {"50V/DIV  -  5A/DIV", 10, "500V/DIV  -  50A/DIV"},
      {"3A/DIV", 10.0 / 3, "10A/DIV"},
      {"8A/DIV", 1.25, "10A/DIV"},
      {"V6 1.5A/DIV", 2, "V6 3A/DIV"},
      {"100V/DIV", 1, "100V/DIV"},
  };
  for (const auto& c : casos) EXPECT_EQ(escalas::ROTULOESCALADO(c.rotulo, c.factor), c.escalado);
}

// The heights every time frame's rows draw, from the table's own signals and
// scale factors, over the sweep that ended last: after the sweep-end step
// (T at or past TFINAL), nothing more is taken until the time moves back.
struct TALTURAS {
  std::map<int, std::pair<double, double>> ACTUAL, ULTIMO;
  double TANTERIOR = -1.0;
  bool CERRADO = false;
  int BARRIDOS = 0;  // sweep ends seen

  void PASO() {
    const esqueleto::TCIRCUITO& c = *esqueleto::ENMARCHA;
    if (variable::T < TANTERIOR) {
      ULTIMO = ACTUAL;
      ACTUAL.clear();
      CERRADO = false;
      ++BARRIDOS;
    }
    TANTERIOR = variable::T;
    if (CERRADO) return;
    CERRADO = variable::T >= variable::TFINAL;
    for (const esqueleto::TSENAL& s : c.SENALES) {
      if (s.CANAL < 0) continue;
      int marco = s.CANAL;
      for (const esqueleto::TSUPERPUESTO& o : c.SUPERPUESTOS)
        if (o.CANAL == s.CANAL) marco = o.BASE;
      const double h = s.ESCALA * s.VALOR() + s.DESPLAZAMIENTO;
      auto [it, nuevo] = ACTUAL.try_emplace(marco, h, h);
      it->second.first = std::min(it->second.first, h);
      it->second.second = std::max(it->second.second, h);
    }
  }
};

TALTURAS alturas;
void ANOTAR() { alturas.PASO(); }

bool ENPANTALLA(const std::string& texto) {
  for (const wingraph::TextOnScreen& t : wingraph::TextsOnScreen())
    if (t.text == texto) return true;
  return false;
}

// A frame as the table gives it, checked against the heights of its rows.
void ENSUESCALA(const esqueleto::TCANALTIEMPO& k, std::pair<double, double> h) {
  SCOPED_TRACE("frame " + std::to_string(k.CANAL));
  const double y1 = k.Y0, y2 = k.Y0 + 10 * k.DY;
  EXPECT_GE(h.first, y1);
  EXPECT_LE(h.second, y2);
  EXPECT_DOUBLE_EQ(traxp::CANAL[k.CANAL].Y1, y1);
  EXPECT_DOUBLE_EQ(traxp::CANAL[k.CANAL].Y2, y2);
  EXPECT_EQ(esqueleto::ROTULOACTUAL(k.CANAL), k.YLABEL);
  EXPECT_TRUE(ENPANTALLA(k.YLABEL));
}

// Settled at the start values (the filter circuits from rest take a few
// dozen sweeps), every trace lies inside its frame, on the frame's own
// scale and label.
TEST(Escalas, EveryCircuitsTracesStayInsideTheirFramesAtStartValues) {
  for (const circuitos::TENTRADACIRCUITO& e : circuitos::CIRCUITOS) {
    SCOPED_TRACE("circuit " + std::to_string(e.NUMERO));
    alturas = TALTURAS{};
    corrida::CORRER(e.RUN, e.NUMERO >= 10 ? 40 : 2, ANOTAR);
    for (const esqueleto::TCANALTIEMPO& k : esqueleto::ENMARCHA->CANALESTIEMPO) {
      ASSERT_EQ(alturas.ACTUAL.count(k.CANAL), 1u);
      ENSUESCALA(k, alturas.ACTUAL[k.CANAL]);
    }
  }
}

// The factor a frame must show for heights lo..hi, worked out on its own:
// the first of the frame's value per division (NUMERO) and the 1-2-5 values
// above it whose frame, widened about zero, holds them.
double FACTORESPERADO(const esqueleto::TCANALTIEMPO& k, double numero, std::pair<double, double> h) {
  std::vector<double> pasos{numero};
  for (int e = -3; e <= 6; ++e)
    for (double m : {1.0, 2.0, 5.0})
      if (m * std::pow(10.0, e) > numero) pasos.push_back(m * std::pow(10.0, e));
  std::sort(pasos.begin(), pasos.end());
  for (double p : pasos) {
    const double f = p / numero;
    if (k.Y0 * f <= h.first && h.second <= (k.Y0 + 10 * k.DY) * f) return f;
  }
  return NAN;
}

// A panel change that drives a frame's traces past it: at the sweep end the
// frame (and every overlay on it) is on the step that holds them, with the
// label saying so; where the change is undone, back on its own scale.
struct TCASO {
  const char* que;
  cytipos::EXTPROC run;
  int canal, overlay;
  double numero;                      // the frame's own value per division, as its label names it
  std::string (*rotulo)(double factor);  // its label at a factor
  std::string baja, sube;             // keys typed in sweep 1 and after sweep VUELTA
  int vuelta, barridos;               // VUELTA < BARRIDOS
  double factor;  // the step the traces need after the change
};

int vuelta = 0;
std::string subida;
std::pair<double, double> antes;
double yantes1 = 0.0, yantes2 = 0.0, overlayantes2 = 0.0;
std::string rotuloantes;
bool enpantallaantes = false;
int canal = 0, overlay = 0;

void PASOCASO() {
  const int barridos = alturas.BARRIDOS;
  alturas.PASO();
  if (alturas.BARRIDOS != barridos && alturas.BARRIDOS == vuelta) {
    // The first step of sweep VUELTA + 1: the scale the sweep before chose.
    antes = alturas.ULTIMO[canal];
    yantes1 = traxp::CANAL[canal].Y1;
    yantes2 = traxp::CANAL[canal].Y2;
    overlayantes2 = traxp::CANAL[overlay].Y2;
    rotuloantes = esqueleto::ROTULOACTUAL(canal);
    enpantallaantes = ENPANTALLA(rotuloantes);
    ideal::ESCRIBIR(subida);
  }
  ideal::TECLEAR();
}

TEST(Escalas, AFrameFollowsAPanelChangeOnTheOneTwoFiveSteps) {
  const TCASO casos[] = {
      {"circuit 11, load 20 -> 4 ohm and back: its currents", u_simul11::RUN_SIMUL11, 1, 7, 2.0,
       [](double f) {
         char t[32];
         std::snprintf(t, sizeof t, "%gA/DIV", 2 * f);
         return std::string(t);
       },
       std::string(16, 'r'), std::string(16, 'R'), 6, 12, 5.0 / 2},
      {"circuit 10, load 10 -> 1 ohm: its output current, with the voltage's label", u_simul10::RUN_SIMUL10,
       0, 4, 10.0,
       [](double f) {
         char t[48];
         std::snprintf(t, sizeof t, "%gA/DIV - %gV/DIV", 10 * f, 100 * f);
         return std::string(t);
       },
       std::string(9, 'r'), "", 10, 11, 2.0},
  };
  for (const TCASO& c : casos) {
    SCOPED_TRACE(c.que);
    alturas = TALTURAS{};
    vuelta = c.vuelta;
    subida = c.sube;
    canal = c.canal;
    overlay = c.overlay;
    rotuloantes.clear();
    ideal::ESCRIBIR(c.baja);
    const double r10 = u_simul10::R0, r11 = u_simul11::R00;
    corrida::CORRER(c.run, c.barridos, PASOCASO);
    ASSERT_FALSE(rotuloantes.empty()) << "sweep " << c.vuelta << " never ended";
    u_simul10::R0 = r10;
    u_simul11::R00 = r11;
    const esqueleto::TCANALTIEMPO* k = nullptr;
    for (const esqueleto::TCANALTIEMPO& t : esqueleto::ENMARCHA->CANALESTIEMPO)
      if (t.CANAL == c.canal) k = &t;
    ASSERT_NE(k, nullptr);

    // Widened: the step the heights need, as the test works it out.
    const double f = FACTORESPERADO(*k, c.numero, antes);
    EXPECT_DOUBLE_EQ(f, c.factor) << "heights " << antes.first << " .. " << antes.second;
    EXPECT_DOUBLE_EQ(yantes1, k->Y0 * f);
    EXPECT_DOUBLE_EQ(yantes2, (k->Y0 + 10 * k->DY) * f);
    EXPECT_DOUBLE_EQ(overlayantes2, yantes2);
    EXPECT_EQ(rotuloantes, c.rotulo(f));
    EXPECT_TRUE(enpantallaantes);

    // Undone: the frame's own scale and label again, the wide label gone.
    if (!c.sube.empty()) {
      ENSUESCALA(*k, alturas.ACTUAL[c.canal]);
      EXPECT_DOUBLE_EQ(traxp::CANAL[c.overlay].Y1, k->Y0);
      EXPECT_FALSE(ENPANTALLA(c.rotulo(f)));
    }
  }
}

}  // namespace
