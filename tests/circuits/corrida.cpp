/*
 * Runs a circuit in-process while a filusr observer counts its steps and sweep ends into the
 * file-scope R. CORRER resets R, objetivo and alPaso, then registers the hooks, clears DETENER,
 * runs, unregisters and clears DETENER again. When the sweep count reaches objetivo, the channel 1
 * colours and the screen are taken. At the following measured sweep end, each memory's window and
 * spectrum is copied and DETENER ends the run.
 */
#include "corrida.h"

#include <cmath>
#include <cstdlib>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/filusr.h"
#include "engine/variable.h"
#include "platform/headless.h"
#include "scope/traxp.h"

namespace corrida {

namespace {

TRESULTADO R;
int objetivo = 0;
cytipos::EXTPROC alPaso = nullptr;

void PASO() {
  ++R.PESCAS;
  if (variable::T > R.TMAXIMO) R.TMAXIMO = variable::T;
  if (alPaso != nullptr) alPaso();
}

void BARRIDOCOMPLETO() {
  ++R.BARRIDOS;
  if (R.BARRIDOS == objetivo) {
    const traxp::CUADRO& c = traxp::CANAL[1];
    R.COLORESCANAL1 = COLORES(c.XP1, c.YP1, c.XP2, c.YP2);
    R.PANTALLA = headless::Snapshot();
  }
}

void BARRIDOMEDIDO() {
  // Only sweep ends at or past the target are measured; the first such end fills the results and
  // sets DETENER.
  if (R.BARRIDOS < objetivo) return;
  for (const esqueleto::TMEMORIACIRCUITO& m : esqueleto::ENMARCHA->MEMORIAS) {
    const memorias::TMEMORIA& mem = **m.MEMORIA;
    std::vector<double> v, t;
    for (int j = 0; j < mem.N; ++j) {
      // The buffer is 1-based and circular; with N=512 and IS_=10, j=0 reads PV[10], j=502 reads
      // PV[512], and j=503 reads PV[1].
      v.push_back(mem.PV[(mem.IS_ - 1 + j) % mem.N + 1]);
      // The times run from TS-N*DT for the oldest sample to TS-DT for the newest.
      t.push_back(mem.TS - mem.DT * (mem.N - j));
    }
    R.VENTANAS.push_back(v);
    R.TIEMPOS.push_back(t);
    std::vector<double> e;
    for (int k = 0; k <= mem.N / 2; ++k) e.push_back(std::sqrt(mem.POTENCIAARMONICA(k)));
    R.ESPECTROS.push_back(e);
  }
  esqueleto::DETENER = true;
}

}  // namespace

void PREPARAR() {
  // The environment is set before the modules start, and only on the first call in a process.
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  setenv("KORVEL_VIDEO", "headless", 1);
  setenv("KORVEL_SCREEN", "1024x768", 1);
  circuitos::INICIARMODULOS();
}

TRESULTADO CORRER(cytipos::EXTPROC run, int barridos, cytipos::EXTPROC paso) {
  PREPARAR();
  R = TRESULTADO{};
  objetivo = barridos;
  alPaso = paso;
  static constexpr filusr::TOBSERVADOR observador{.ANTESDEPESCA = PASO,
                                                  .BARRIDOCOMPLETO = BARRIDOCOMPLETO,
                                                  .BARRIDOMEDIDO = BARRIDOMEDIDO};
  filusr::OBSERVAR(observador);
  esqueleto::DETENER = false;
  run();
  filusr::DEJARDEOBSERVAR(observador);
  // Cleared again so the stop set by BARRIDOMEDIDO does not carry into the next run.
  esqueleto::DETENER = false;
  return R;
}

std::vector<int> COLORES(int x1, int y1, int x2, int y2) {
  std::vector<int> n(16, 0);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int c = headless::Pixel(x, y);
      // Colour numbers outside 0..15 are not counted.
      if (c >= 0 && c < 16) ++n[c];
    }
  }
  return n;
}

}  // namespace corrida
