// Fixed decorations of the control panel: background and bevelled column,
// raised and pressed button faces with the emblem, and the credits window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DIBUS {

// The product's short name, shown on the tall credits button and in the
// credits window; the same text as the graphics window's title.
inline const std::string EMBLEMA = "Korvel";

// Free texts of the credits window (CP850), one line each.
inline const std::string CREDITO = " c 2026 Proyecto Korvel";
inline const std::string TITULO_COMPLETO = "Simulador de electr\xA2nica de potencia";
inline const std::string CONTRIBUYENTE1 = "- Motor de simulaci\xA2n";
inline const std::string CONTRIBUYENTE2 = "- Panel interactivo";
inline const std::string SIGLA = "Proyecto Korvel";
inline const std::string INSTITUCION1 = "Simulador para la ense\xA4" "anza de";
inline const std::string INSTITUCION2 = "la electr\xA2nica de potencia";
inline const std::string LUGARYFECHA = "Edici\xA2n 2026";

// Screen under the credits window, saved while it is shown.
inline std::int32_t FONDO_VENTANA = 0;
inline std::vector<unsigned char> PUNTERO_VENTANA;

// Bevel of (X1, Y1)-(X2, Y2): bottom and left edges in BRILLO, top and right in SOMBRA.
void MARCO_DESNIVEL(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                    std::int32_t SOMBRA, std::int32_t BRILLO);

// Brown window background with the blue, double-bevelled panel column at the right.
void DIBUJO_CONTROL_BOTONERA(std::int32_t ANCHOPX, std::int32_t ALTOPX);
// The first blue column of the panel drawn for ANCHOPX, ALTOPX (GetMaxX,
// GetMaxY): 8 pixels right of the oscillograph's square (as wide as the
// screen is high), where the panel's lines start further right still; on a
// screen without that room, 147 pixels from the right edge.
std::int32_t COLUMNA_IZQUIERDA(std::int32_t ANCHOPX, std::int32_t ALTOPX);

// Raised (INSIGNIA) and pressed (INSIGNIA_ON) button face; (X, Y) is the top-left
// corner of the button rectangle, LONG its width and ALT its height. Faces higher
// than 34 pixels show the emblem instead of NOMBRE; lower ones NOMBRE in black,
// centred on the face's grey (a face for a 16-pixel label is at least 22
// pixels high).
void INSIGNIA(std::int32_t X, std::int32_t Y, const std::string& NOMBRE, std::int32_t LONG, std::int32_t ALT);
void INSIGNIA_ON(std::int32_t X, std::int32_t Y, const std::string& NOMBRE, std::int32_t LONG, std::int32_t ALT);

// Draws the credits window (shadow, body, bevels, texts) over the screen.
void DIBUJAR_VENTANA_CREDITOS();

// Shows the credits window and waits until a key is waiting (left in the buffer)
// or a mouse button has been pressed and released; then restores the screen.
void PONER_VENTANA_CREDITOS();

}  // namespace DIBUS
