#include "panel/RATON.h"

#include "platform/wingraph.h"

namespace RATON {

void LEER_RATON(std::uint16_t& X, std::uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA) {
  // The mouse messages are taken in order, one change of the buttons per
  // reading, so a click whose press and release both come between two
  // readings (a slow step, a wait at a slow pace) is still seen: down on
  // this reading, up on the next. With nothing new the latest state stands.
  int x = 0, y = 0, botones = 0;
  wingraph::TakeMouseState(x, y, botones);
  X = static_cast<std::uint16_t>(x);
  Y = static_cast<std::uint16_t>(y);
  IZQUIERDA = (botones & wingraph::MouseButtonLeft) != 0;
  DERECHA = (botones & wingraph::MouseButtonRight) != 0;
  CENTRO = (botones & wingraph::MouseButtonMiddle) != 0;
}

void PUNTERO_A_XY(std::uint16_t X, std::uint16_t Y) { wingraph::SetMouseXY(X, Y); }

void INICIALIZAR_RATON() { PUNTERO_A_XY(610, 447); }

}  // namespace RATON
