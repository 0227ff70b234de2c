// The run's hooks and observers: the order the engine calls them in, the
// list's bookkeeping, and the step counts the engine keeps.
#include "engine/filusr.h"

#include <string>
#include <vector>

#include "banco.h"
#include "engine/lib_basi.h"
#include "engine/simul2.h"
#include "engine/variable.h"

namespace {

using namespace variable;

std::vector<std::string> registro;

// Two observers with every member, and one with only the after-step.
void AInicio() { registro.push_back("A<I"); }
void AIniciado() { registro.push_back("A>I"); }
void AAntes() { registro.push_back("A<P"); }
void ADespues() { registro.push_back("A>P"); }
void ABarrido() { registro.push_back("A.B"); }
void AMedido() { registro.push_back("A.M"); }
int AFin() { return 3; }
void BInicio() { registro.push_back("B<I"); }
void BIniciado() { registro.push_back("B>I"); }
void BAntes() { registro.push_back("B<P"); }
void BDespues() { registro.push_back("B>P"); }
void BBarrido() { registro.push_back("B.B"); }
void BMedido() { registro.push_back("B.M"); }
int BFin() { return 7; }
void CDespues() { registro.push_back("C>P"); }

constexpr filusr::TOBSERVADOR A{AInicio, AIniciado, AAntes, ADespues, ABarrido, AMedido, AFin};
constexpr filusr::TOBSERVADOR B{BInicio, BIniciado, BAntes, BDespues, BBarrido, BMedido, BFin};
constexpr filusr::TOBSERVADOR C{.DESPUESDEPESCA = CDespues};

class Observadores : public ::testing::Test {
 protected:
  void SetUp() override {
    banco::ReinicieMotor();
    while (filusr::NOBSERVADORES > 0) filusr::DEJARDEOBSERVAR(*filusr::OBSERVADORES[0]);
    registro.clear();
  }
  void TearDown() override {
    for (const filusr::TOBSERVADOR* o : {&A, &B, &C}) filusr::DEJARDEOBSERVAR(*o);
  }
};

// A source charging a capacitor through a resistor to T = 1: no switches,
// so one formulation and every step accepted at the bound.
void Cirt1() {
  lib_basi::VG(0, 0, 1, 1.0);
  lib_basi::R(1, 2, 1.0);
  lib_basi::C(2, 0, 1.0);
}
void Inicio() {
  registro.push_back("INICIO");
  NN = 2;
  NINDEP = 0;
  TINICIAL = 0.0;
  TFINAL = 1.0;
  DTMAX0 = 0.25;
}
void Pesca() { registro.push_back("PESCA"); }

TEST_F(Observadores, TheEngineCallsThemAroundTheCircuitsHooksInListOrder) {
  filusr::INSTALAR({.CIRT1 = Cirt1, .INICIO = Inicio, .PESCA = Pesca});
  filusr::OBSERVAR(A);
  filusr::OBSERVAR(B);
  simul2::PASEO();
  // Steps of DTMAX until one ends past TFINAL.
  int pasos = 0;
  for (double t = TINICIAL; !(t > TFINAL); t += DTMAX) ++pasos;
  ASSERT_GT(pasos, 2);
  const std::vector<std::string> inicio{"A<I", "B<I", "INICIO", "A>I", "B>I"};
  const std::vector<std::string> paso{"A<P", "B<P", "PESCA", "A>P", "B>P"};
  // Start-up twice (the run's own, then the sizing pass's), then the call
  // after the first formulation and one per accepted step.
  std::vector<std::string> esperado = inicio;
  esperado.insert(esperado.end(), inicio.begin(), inicio.end());
  for (int k = 0; k <= pasos; ++k) esperado.insert(esperado.end(), paso.begin(), paso.end());
  EXPECT_EQ(registro, esperado);
  EXPECT_EQ(simul2::CUENTAS.ACEPTADOS, pasos);
  EXPECT_EQ(simul2::CUENTAS.RECHAZADOS, 0);
  EXPECT_EQ(simul2::CUENTAS.FORMULACIONES, 1);

  // The sweep moments and the exit code come through the same list.
  registro.clear();
  filusr::AVISAR(&filusr::TOBSERVADOR::BARRIDOCOMPLETO);
  filusr::AVISAR(&filusr::TOBSERVADOR::BARRIDOMEDIDO);
  EXPECT_EQ(registro, (std::vector<std::string>{"A.B", "B.B", "A.M", "B.M"}));
  EXPECT_EQ(filusr::AVISARFIN(), 7);  // the largest
}

TEST_F(Observadores, TheListKeepsItsOrderAndEachObserverOnce) {
  filusr::OBSERVAR(A);
  filusr::OBSERVAR(C);
  filusr::OBSERVAR(B);
  filusr::OBSERVAR(A);  // already there: stays first
  EXPECT_EQ(filusr::NOBSERVADORES, 3);
  filusr::DESPUESDEPASO();
  EXPECT_EQ(registro, (std::vector<std::string>{"A<P", "B<P", "A>P", "C>P", "B>P"}));

  filusr::DEJARDEOBSERVAR(A);
  filusr::DEJARDEOBSERVAR(A);  // not there any more: nothing happens
  registro.clear();
  filusr::DESPUESDEPASO();
  EXPECT_EQ(registro, (std::vector<std::string>{"B<P", "C>P", "B>P"}));
  filusr::DEJARDEOBSERVAR(B);
  filusr::DEJARDEOBSERVAR(C);
  EXPECT_EQ(filusr::NOBSERVADORES, 0);
  EXPECT_EQ(filusr::AVISARFIN(), 0);  // nobody to give an exit code
}

TEST_F(Observadores, MoreThanTheListHoldsIsAFatalError) {
  static filusr::TOBSERVADOR muchos[filusr::MAXOBSERVADORES + 1];
  EXPECT_FATAL(
      {
        for (const filusr::TOBSERVADOR& o : muchos) filusr::OBSERVAR(o);
      },
      "filusr.OBSERVAR: m\xC3\xA1s de 8 observadores");
}

TEST(Ganchos, NullHooksDoNothingAndInitializeKeepsTheObservers) {
  filusr::INSTALAR({.CIRT1 = nullptr, .CIRT2 = nullptr, .INICIO = nullptr, .PESCA = nullptr,
                    .FUNCSR = nullptr, .FIN = nullptr});
  EXPECT_EQ(filusr::GANCHOS.CIRT1, &filusr::SINACCION);
  EXPECT_EQ(filusr::GANCHOS.PESCA, &filusr::SINACCION);
  EXPECT_EQ(filusr::GANCHOS.FUNCSR, &filusr::SINACCIONT);
  EXPECT_EQ(filusr::GANCHOS.FIN, &filusr::SINACCION);

  filusr::GANCHOS.PESCA = Pesca;
  filusr::OBSERVAR(C);
  filusr::INITIALIZE();
  EXPECT_EQ(filusr::GANCHOS.PESCA, &filusr::SINACCION);
  EXPECT_EQ(filusr::NOBSERVADORES, 1);
  filusr::DEJARDEOBSERVAR(C);
}

}  // namespace
