// The circuits run through their own run procedures on the
// headless surface, with drawing and with null drawing. The counter
// sim_s_per_wall_s is simulated seconds per wall-clock second (targets: 50 with drawing and
// 200 without for 01 to 09; circuit 10: 40 without drawing;
// circuit 11: 150 ns per accepted step without drawing, about 20). The
// counters ns_per_step and steps_per_sweep give the cost of an accepted step
// (everything included: source functions, step evaluations with their
// checking passes, rejected steps, formulations, the after-step hook and the
// panel's pass) and the accepted steps of a sweep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul01.h"
#include "circuits/u_simul02.h"
#include "circuits/u_simul04.h"
#include "circuits/u_simul05.h"
#include "circuits/u_simul06.h"
#include "circuits/u_simul07.h"
#include "circuits/u_simul08.h"
#include "circuits/u_simul09.h"
#include "circuits/u_simul10.h"
#include "circuits/u_simul11.h"
#include "engine/filusr.h"
#include "engine/variable.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace {

constexpr int BARRIDOS = 10;
int barridos = 0;
long pasos = 0;
void CONTARPASO() { ++pasos; }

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
  static constexpr filusr::TOBSERVADOR contador{.ANTESDEPESCA = CONTARPASO,
                                                .BARRIDOMEDIDO = CONTARBARRIDO};
  filusr::OBSERVAR(contador);
  double simulado = 0.0;
  long barridosTotales = 0;
  pasos = 0;
  for (auto _ : state) {
    barridos = 0;
    esqueleto::DETENER = false;
    run();
    simulado += barridos * (variable::TFINAL - variable::TINICIAL);
    barridosTotales += barridos;
  }
  filusr::DEJARDEOBSERVAR(contador);
  wingraph::SetNullDrawing(false);
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulado, benchmark::Counter::kIsRate);
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(pasos) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["steps_per_sweep"] =
      static_cast<double>(pasos) / static_cast<double>(std::max(1L, barridosTotales));
}

BENCHMARK_CAPTURE(BM_Circuito, Sim01_drawing, u_simul01::RUN_SIMUL01, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim01_no_draw, u_simul01::RUN_SIMUL01, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim02_drawing, u_simul02::RUN_SIMUL02, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim02_no_draw, u_simul02::RUN_SIMUL02, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim04_drawing, u_simul04::RUN_SIMUL04, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim04_no_draw, u_simul04::RUN_SIMUL04, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim05_drawing, u_simul05::RUN_SIMUL05, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim05_no_draw, u_simul05::RUN_SIMUL05, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim06_drawing, u_simul06::RUN_SIMUL06, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim06_no_draw, u_simul06::RUN_SIMUL06, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim07_drawing, u_simul07::RUN_SIMUL07, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim07_no_draw, u_simul07::RUN_SIMUL07, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim08_drawing, u_simul08::RUN_SIMUL08, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim08_no_draw, u_simul08::RUN_SIMUL08, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim09_drawing, u_simul09::RUN_SIMUL09, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim09_no_draw, u_simul09::RUN_SIMUL09, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim10_drawing, u_simul10::RUN_SIMUL10, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim10_no_draw, u_simul10::RUN_SIMUL10, false)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim11_drawing, u_simul11::RUN_SIMUL11, true)->UseRealTime();
BENCHMARK_CAPTURE(BM_Circuito, Sim11_no_draw, u_simul11::RUN_SIMUL11, false)->UseRealTime();

// The slowest panel corners (by the eigenvalue bound): circuit 10 with
// X = Y = 5 and R = 100, circuit 11 with C = 1e-6 and R = 1; both without
// drawing. The start values are put back afterwards.
void BM_Esquina10(benchmark::State& state) {
  u_simul10::X = u_simul10::Y = 5.0;
  u_simul10::R0 = 100.0;
  BM_Circuito(state, u_simul10::RUN_SIMUL10, false);
  u_simul10::X = u_simul10::Y = 1.0;
  u_simul10::R0 = 10.0;
}
void BM_Esquina11(benchmark::State& state) {
  u_simul11::C00 = u_simul11::C0 = 1e-6;
  u_simul11::R00 = u_simul11::R0 = 1.0;
  BM_Circuito(state, u_simul11::RUN_SIMUL11, false);
  u_simul11::C00 = u_simul11::C0 = 1e-5;
  u_simul11::R00 = u_simul11::R0 = 20.0;
}
BENCHMARK(BM_Esquina10)->Name("BM_Circuito/Sim10_corner_X5_Y5_R100_no_draw")->UseRealTime();
BENCHMARK(BM_Esquina11)->Name("BM_Circuito/Sim11_corner_C1e-6_R1_no_draw")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
