// What showing whole sweeps costs the simulation. A picture is handed over at
// every sweep end: usually the window is not waiting and the call only looks
// at a flag (Idle); about 40 times a second it copies the 1024x768 surface
// (Copy). Circuit 01 then runs in a real window (an Xvfb server of its own
// when DISPLAY is not set), once as the window showed it before (the surface
// as it stands) and once showing whole sweeps; counters: sweeps and
// presented frames per second, and sim_s_per_wall_s. The per-sweep cost is
// Idle + Copy x frames / sweeps, against the sweep time 1 / sweeps_per_s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "circuits/u_simul01.h"
#include "engine/filusr.h"
#include "engine/variable.h"
#include "platform/surface.h"
#include "platform/wingraph.h"
#include "platform/xserver.h"
#include "scope/traxp.h"

namespace {

bool ABRIRVENTANA() {
  static bool probado = false, abierta = false;
  if (probado) return abierta;
  probado = true;
  unsetenv("KORVEL_VIDEO");
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) {
    const std::string display = xserver::Start(1024, 768);
    if (display.empty()) return false;
    std::atexit(xserver::Stop);
    setenv("DISPLAY", display.c_str(), 1);
  }
  circuitos::INICIARMODULOS();
  traxp::INICIEGR();
  abierta = wingraph::GraphOpen() && wingraph::GetMaxX() == 1023;
  return abierta;
}

void BM_PictureCompleteIdle(benchmark::State& state) {
  if (!ABRIRVENTANA()) return state.SkipWithError("no 1024x768 window");
  wingraph::SetPresentation(wingraph::Presentation::Continuous);  // nobody asks
  for (auto _ : state) wingraph::PictureComplete();
}
BENCHMARK(BM_PictureCompleteIdle);

void BM_PictureCompleteCopy(benchmark::State& state) {
  if (!ABRIRVENTANA()) return state.SkipWithError("no 1024x768 window");
  wingraph::SetPresentation(wingraph::Presentation::Continuous);
  for (auto _ : state) {
    wingraph::detail::picture.wanted = true;  // as the window asks once a frame
    wingraph::PictureComplete();
  }
}
BENCHMARK(BM_PictureCompleteCopy);

constexpr int BARRIDOS = 300;
int barridos = 0;
bool continua = false;

void CONTARBARRIDO() {
  if (++barridos >= BARRIDOS) esqueleto::DETENER = true;
}

// The panel sets the presentation of the pace when the run starts; the
// "before" run puts back the window's old way at every step.
void COMOANTES() {
  if (continua) wingraph::SetPresentation(wingraph::Presentation::Continuous);
}

void BM_Sim01Window(benchmark::State& state) {
  if (!ABRIRVENTANA()) return state.SkipWithError("no 1024x768 window");
  continua = state.range(0) == 0;
  static constexpr filusr::TOBSERVADOR observador{.ANTESDEPESCA = COMOANTES,
                                                  .BARRIDOMEDIDO = CONTARBARRIDO};
  filusr::OBSERVAR(observador);
  double simulado = 0.0, hechos = 0.0;
  const long long mostradas = wingraph::PicturesShown();
  for (auto _ : state) {
    barridos = 0;
    esqueleto::DETENER = false;
    u_simul01::RUN_SIMUL01();
    hechos += barridos;
    simulado += barridos * (variable::TFINAL - variable::TINICIAL);
  }
  filusr::DEJARDEOBSERVAR(observador);
  using C = benchmark::Counter;
  state.counters["sweeps_per_s"] = C(hechos, C::kIsRate);
  state.counters["sim_s_per_wall_s"] = C(simulado, C::kIsRate);
  state.counters["whole_frames_per_s"] =
      C(static_cast<double>(wingraph::PicturesShown() - mostradas), C::kIsRate);
}
BENCHMARK(BM_Sim01Window)->Arg(0)->Arg(1)->ArgName("whole")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
