// What the page changes around the program, set before main runs so that the
// program's own main (or a test's launcher) is used unchanged: the page's
// Enter button stands in for the console, and the speed of the simulation is
// measured in the page.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/filusr.h"
#include "enlace.h"
#include "engine/horrores.h"
#include "engine/variable.h"
#include "platform/web/page.h"

namespace {

constexpr int kMeasuredSweeps = 300;

int sweeps = 0;
double windowStart = 0.0;
double simulated = 0.0;

EM_JS(void, korvel_report_sweeps, (int count), { Module.korvelPage.sweeps(count); });

// Every kMeasuredSweeps sweeps, circuit time over wall time, drawing
// included, on the browser's console.
void SweepDone() {
  const double now = emscripten_get_now();
  if (sweeps == 0) windowStart = now;
  else simulated += variable::TFINAL - variable::TINICIAL;
  ++sweeps;
  korvel_report_sweeps(sweeps);
  if ((sweeps - 1) % kMeasuredSweeps == 0 && sweeps > 1) {
    const double wall = (now - windowStart) / 1000.0;
    emscripten_log(EM_LOG_CONSOLE,
                   "Korvel: %d sweeps, %.3f s of circuit time in %.3f s: %.1f x real time",
                   kMeasuredSweeps, simulated, wall, simulated / wall);
    windowStart = now;
    simulated = 0.0;
  }
}

[[maybe_unused]] const bool prepared = [] {
  horrores::ESPERARENTER = wingraph::page::WaitForEnter;
  static constexpr filusr::TOBSERVADOR page{.BARRIDOCOMPLETO = SweepDone};
  filusr::OBSERVAR(page);
  return true;
}();

}  // namespace

// The page's "link to this setting" asks for the running circuit and its
// panel values whenever it shows them. The program is then waiting at one of
// its checkpoints, where the panel is whole; this call only reads it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* korvel_enlace() {
  static std::string lineas;
  lineas = enlace::CONSULTA();
  return lineas.c_str();
}
