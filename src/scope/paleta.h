// The screen's two sets of colours: the program's own 16-colour palette and
// a projector palette for lecture halls, where dark blue on black or brown
// and yellow on light grey wash out. The drawing keeps its colour numbers;
// a palette gives each number its red, green and blue, and names the
// numbers the oscillograph draws its grid, its labels and its traces in.
//
// The projector palette: every text and trace at least 4.5:1 against what
// it is drawn on (the usual accessibility threshold), trace colours that
// stay apart under protanopia, deuteranopia and tritanopia, the grid well
// below the traces.
#pragma once

#include <string>

#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace paleta {

enum TPALETA { PROPIA = 0, PROYECTOR = 1 };
inline constexpr int NPALETAS = 2;

TPALETA ACTUAL();
// Gives the surface the palette's colours and the oscillograph its grid,
// label and background numbers; what is drawn afterwards follows it (the
// panel repaints its lines itself, see ucntrl).
void FIJAR(TPALETA PALETA);
TPALETA SIGUIENTE(TPALETA PALETA);

// "propia" or "proyector".
std::string NOMBRE(TPALETA PALETA);
// Reads a palette's name (either case); false when it names none.
bool PORNOMBRE(const std::string& TEXTO, TPALETA& PALETA);
// KORVEL_PALETA=proyector (or propia) chooses the palette at start; any
// other value gives a message on standard error and the program's own.
void DESDEENTORNO();

// The red, green and blue of colour number COLOR (0..15) in PALETA.
wingraph::RGB COLOR(TPALETA PALETA, int COLOR);

namespace detail {
inline TPALETA actual = PROPIA;  // set by FIJAR
}  // namespace detail

// The number a trace of colour COLOR is drawn in under the present palette
// (the projector draws the dark trace colours in light ones). Inline: the
// live traces ask for it at every line.
inline int TINTA(int COLOR) {
  if (detail::actual != PROYECTOR) return COLOR;
  switch (COLOR) {
    case traxp::AZUL: return traxp::AZULCLARO;
    case traxp::VERDE: return traxp::VERDECLARO;
    case traxp::ROJO: return traxp::ROJOCLARO;
    default: return COLOR;
  }
}

// The key that switches palettes in a running circuit; no panel uses it.
inline constexpr char TECLA = 'V';
// Whether LETRA is that key (either case).
bool ESTECLA(char LETRA);
// The panel's line about it: "V: paleta propia" or "V: paleta proyector".
std::string CARTEL();

}  // namespace paleta
