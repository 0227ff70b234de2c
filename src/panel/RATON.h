// The mouse for the control panel: position and the three buttons, read
// without waiting.
#pragma once

#include <cstdint>

namespace RATON {

// Position in window pixels and button states (true = down). Reads (0, 0) with
// every button up until the window has received its first mouse message.
// Each reading takes the window's mouse messages in order up to the next
// change of the buttons, so every press and every release is read once,
// however quickly they follow each other; moves in between are read as the
// position they end at.
void LEER_RATON(std::uint16_t& X, std::uint16_t& Y, bool& IZQUIERDA, bool& CENTRO, bool& DERECHA);

// Moves the pointer; the platform only does so while the window is in front.
void PUNTERO_A_XY(std::uint16_t X, std::uint16_t Y);

// Puts the pointer into the panel column, at (610, 447).
void INICIALIZAR_RATON();

}  // namespace RATON
