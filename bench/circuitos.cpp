// The circuits run through their own run procedures on the headless
// surface, with drawing and with null drawing. The counter sim_s_per_wall_s
// is simulated seconds per wall-clock second (targets: 50 with drawing, 200
// without).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul01.h"
#include "circuits/u_simul02.h"
#include "circuits/u_simul04.h"
#include "circuits/u_simul05.h"
#include "circuits/u_simul08.h"
#include "circuits/u_simul09.h"
#include "engine/variable.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace {

constexpr int BARRIDOS = 10;
int barridos = 0;

void CONTARBARRIDO() {
  if (++barridos >= BARRIDOS) esqueleto::DETENER = true;
}

void PREPARAR() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  setenv("KORVEL_VIDEO", "headless", 1);
  setenv("KORVEL_SCREEN", "1024x768", 1);
  circuitos::INICIARMODULOS();
  traxp::INICIEGR();
}

void BM_Circuito(benchmark::State& state, cytipos::EXTPROC run, bool dibujar) {
  PREPARAR();
  wingraph::SetNullDrawing(!dibujar);
  esqueleto::OBSERVADOR = {};
  esqueleto::OBSERVADOR.BARRIDOMEDIDO = CONTARBARRIDO;
  double simulado = 0.0;
  for (auto _ : state) {
    barridos = 0;
    esqueleto::DETENER = false;
    run();
    simulado += barridos * (variable::TFINAL - variable::TINICIAL);
  }
  esqueleto::OBSERVADOR = {};
  wingraph::SetNullDrawing(false);
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulado, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Circuito, Sim01_drawing, u_simul01::RUN_SIMUL01, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim01_no_draw, u_simul01::RUN_SIMUL01, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim02_drawing, u_simul02::RUN_SIMUL02, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim02_no_draw, u_simul02::RUN_SIMUL02, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim04_drawing, u_simul04::RUN_SIMUL04, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim04_no_draw, u_simul04::RUN_SIMUL04, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim05_drawing, u_simul05::RUN_SIMUL05, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim05_no_draw, u_simul05::RUN_SIMUL05, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim08_drawing, u_simul08::RUN_SIMUL08, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim08_no_draw, u_simul08::RUN_SIMUL08, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim09_drawing, u_simul09::RUN_SIMUL09, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim09_no_draw, u_simul09::RUN_SIMUL09, false)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
