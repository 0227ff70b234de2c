#include "panel/RATON.h"

#include "platform/wingraph.h"

namespace RATON {

void LEER_RATON(std::uint16_t& X, std::uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA) {
  // The event ring is only peeked, never drained: it stays empty until the
  // window's first mouse message and holds something ever after, so from then
  // on this reports the latest state whatever happened between two calls.
  // Only whether an event waits matters, and that is known without the
  // ring's lock (this runs after every simulation step).
  if (!wingraph::MouseEventWaiting()) {
    X = 0;
    Y = 0;
    IZQUIERDA = CENTRO = DERECHA = false;
    return;
  }
  X = static_cast<std::uint16_t>(wingraph::GetMouseX());
  Y = static_cast<std::uint16_t>(wingraph::GetMouseY());
  const int botones = wingraph::GetMouseButtons();
  IZQUIERDA = (botones & wingraph::MouseButtonLeft) != 0;
  DERECHA = (botones & wingraph::MouseButtonRight) != 0;
  CENTRO = (botones & wingraph::MouseButtonMiddle) != 0;
}

void PUNTERO_A_XY(std::uint16_t X, std::uint16_t Y) { wingraph::SetMouseXY(X, Y); }

void INICIALIZAR_RATON() { PUNTERO_A_XY(610, 447); }

}  // namespace RATON
