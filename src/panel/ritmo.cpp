#include "panel/ritmo.h"

#include "platform/textos.h"

#include <algorithm>
#include <chrono>

#include "platform/wingraph.h"

namespace ritmo {

namespace {

using RELOJ = std::chrono::steady_clock;

// The engine runs ahead of the wall clock by up to this much before it
// sleeps: steps shorter than a sleep's own cost are slept for in batches.
constexpr auto ADELANTO = std::chrono::milliseconds(2);
// Behind the wall clock by more than this, the pace starts afresh.
constexpr auto ATRASO = std::chrono::milliseconds(100);
// A wait looks for input at least this often: far quicker than anyone types
// or clicks, and long enough that the looking costs nothing.
constexpr auto REBANADA = std::chrono::milliseconds(1);

TRITMO ritmo = MAXIMO;

struct TCOMPAS {
  bool ANCLADO = false;
  RELOJ::time_point INICIO;  // wall time of the anchor
  double SIMULADO = 0.0;     // simulated seconds since the anchor
  double ULTIMO = 0.0;       // engine time at the last step
} compas;

// Waits until `debido` in slices, taking the input that arrives meanwhile.
void ESPERAR(RELOJ::time_point debido, const std::function<void()>& atender) {
  for (RELOJ::time_point ahora = RELOJ::now(); ahora < debido; ahora = RELOJ::now()) {
    if (atender && (wingraph::KeyPressed() || wingraph::MouseEventWaiting())) {
      atender();
      continue;
    }
    wingraph::SleepUntil(std::min(debido, ahora + REBANADA));
  }
}

}  // namespace

TRITMO ACTUAL() { return ritmo; }

void FIJAR(TRITMO RITMO) {
  ritmo = RITMO;
  compas.ANCLADO = false;
  wingraph::SetPresentation(RITMO == MAXIMO ? wingraph::Presentation::WholePictures
                                            : wingraph::Presentation::Continuous);
}

bool TECLA(char LETRA) {
  if (LETRA != '+' && LETRA != '-') return false;
  const int siguiente = ritmo + (LETRA == '+' ? -1 : 1);
  if (siguiente >= 0 && siguiente < NRITMOS) FIJAR(static_cast<TRITMO>(siguiente));
  return true;
}

double FACTOR(TRITMO RITMO) {
  switch (RITMO) {
    case MAXIMO: return 0.0;
    case DIEZVECES: return 10.0;
    case TIEMPOREAL: return 1.0;
    case DECIMO: return 0.1;
    case CENTESIMO: return 0.01;
  }
  return 0.0;
}

std::string NOMBRE(TRITMO RITMO) {
  switch (RITMO) {
    case MAXIMO: return "m\xA0xima";
    case DIEZVECES: return "10x";
    case TIEMPOREAL: return "1x";
    case DECIMO: return "1/10";
    case CENTESIMO: return "1/100";
  }
  return "";
}

std::string CARTEL() { return textos::TR("+/- velocidad: ") + textos::TR(NOMBRE(ritmo)); }

void PASO(double T, const std::function<void()>& atender) {
  const double factor = FACTOR(ritmo);
  if (factor == 0.0) return;
  const RELOJ::time_point ahora = RELOJ::now();
  if (!compas.ANCLADO) {
    compas = TCOMPAS{true, ahora, 0.0, T};
    return;
  }
  if (T > compas.ULTIMO) compas.SIMULADO += T - compas.ULTIMO;
  compas.ULTIMO = T;
  const RELOJ::time_point debido =
      compas.INICIO + std::chrono::duration_cast<RELOJ::duration>(
                          std::chrono::duration<double>(compas.SIMULADO / factor));
  if (ahora > debido + ATRASO) {
    compas = TCOMPAS{true, ahora, 0.0, T};
  } else if (debido > ahora + ADELANTO) {
    ESPERAR(debido, atender);
  }
}

}  // namespace ritmo
