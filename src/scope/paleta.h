// The screen's two sets of colours: a projector palette, the default, made
// to be read in a lecture hall as on a laptop, and the program's own
// 16-colour palette, where dark blue on black or brown and yellow on light
// grey wash out. The drawing keeps its colour numbers; a palette gives each
// number its red, green and blue, and names the numbers the oscillograph
// draws its grid, its labels and its traces in.
//
// The projector palette: every text and trace at least 4.5:1 against what
// it is drawn on (the usual accessibility threshold), every trace at least
// 3:1 against the grid, so a trace that runs along a grid line stays a
// line of its own, trace colours that stay apart under protanopia,
// deuteranopia and tritanopia.
#pragma once

#include <string>

#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace paleta {

enum TPALETA { PROPIA = 0, PROYECTOR = 1 };
inline constexpr int NPALETAS = 2;
// The palette a run starts in when nothing chooses one.
inline constexpr TPALETA PORDEFECTO = PROYECTOR;

TPALETA ACTUAL();
// Gives the surface the palette's colours and the oscillograph its grid,
// label and background numbers; what is drawn afterwards follows it (the
// panel repaints its lines itself, see ucntrl).
void FIJAR(TPALETA PALETA);
TPALETA SIGUIENTE(TPALETA PALETA);

// "propia" or "proyector": the name the program shows and writes.
std::string NOMBRE(TPALETA PALETA);
// Reads a palette's name, in either case: the names NOMBRE gives and their
// English forms ("projector" and "beamer" for the projector's, "own" for
// the program's own); false when it names none. Every place that reads a
// palette's name (option, environment, link) reads it here.
bool PORNOMBRE(const std::string& TEXTO, TPALETA& PALETA);
// Every name PORNOMBRE takes, the default palette's first, for messages:
// "proyector, projector, beamer, propia, own".
std::string NOMBRESACEPTADOS();
// KORVEL_PALETA=proyector (or any name PORNOMBRE takes) chooses the palette
// at start; any other value gives a message on standard error and the
// default palette.
void DESDEENTORNO();

// The red, green and blue of colour number COLOR (0..15) in PALETA.
wingraph::RGB COLOR(TPALETA PALETA, int COLOR);

// The colour number the oscillograph draws its grid, border and zero marks
// in under PALETA.
constexpr int REJILLA(TPALETA PALETA) { return PALETA == PROYECTOR ? traxp::GRISOSCURO : traxp::AZUL; }

// The number a trace of colour COLOR is drawn in under PALETA. The projector
// draws the dark trace colours in light ones. No palette draws a trace in
// its grid's colour, where a trace that runs along a grid line would vanish
// (in the program's own palette the grid and the circuits' first trace are
// both blue): such a trace takes the other shade of the same hue (light
// blue for blue, light grey for dark grey). Only that one colour changes,
// and its hue stays, because the frames' titles name their traces by
// colour ("az", "Azul").
constexpr int TINTADE(TPALETA PALETA, int COLOR) {
  int c = COLOR;
  if (PALETA == PROYECTOR && (c == traxp::AZUL || c == traxp::VERDE || c == traxp::ROJO)) c += 8;
  if (c == REJILLA(PALETA)) c = c == traxp::GRISOSCURO ? traxp::GRISCLARO : c ^ 8;
  return c;
}

namespace detail {
struct TTINTAS {
  int COLOR[16];
};
constexpr TTINTAS TINTAS(TPALETA PALETA) {
  TTINTAS t{};
  for (int c = 0; c < 16; ++c) t.COLOR[c] = TINTADE(PALETA, c);
  return t;
}
inline TPALETA actual = PORDEFECTO;             // set by FIJAR
inline TTINTAS tintas = TINTAS(PORDEFECTO);     // TINTA's table, set by FIJAR
}  // namespace detail

// TINTADE under the present palette. A table: the live traces ask for it
// at every line.
inline int TINTA(int COLOR) {
  return static_cast<unsigned>(COLOR) < 16u ? detail::tintas.COLOR[COLOR] : COLOR;
}

// The key that switches palettes in a running circuit; no panel uses it.
inline constexpr char TECLA = 'V';
// Whether LETRA is that key (either case).
bool ESTECLA(char LETRA);
// The panel's line about it: "V: paleta propia" or "V: paleta proyector".
std::string CARTEL();

}  // namespace paleta
