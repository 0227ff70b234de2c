#include "panel/RATON.h"

// Placeholder bodies until the platform's mouse operations are available.
namespace RATON {

void LEER_RATON(std::uint16_t& X, std::uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA) {
  X = 0;
  Y = 0;
  IZQUIERDA = CENTRO = DERECHA = false;
}

void PUNTERO_A_XY(std::uint16_t, std::uint16_t) {}

void INICIALIZAR_RATON() { PUNTERO_A_XY(610, 447); }

}  // namespace RATON
