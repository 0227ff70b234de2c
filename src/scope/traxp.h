// Oscillograph: numbered channel frames in the left square of the graphics
// window, their scales and decorations, and the traces drawn into them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/variable.h"
#include "scope/trazos.h"

namespace traxp {

// Highest channel number; channels run 0..NCANALESMAX.
inline constexpr int NCANALESMAX = 54;

// Colour numbers of the 16-colour palette.
inline constexpr int NEGRO = 0;
inline constexpr int AZUL = 1;
inline constexpr int VERDE = 2;
inline constexpr int CELESTE = 3;
inline constexpr int ROJO = 4;
inline constexpr int VIOLETA = 5;
inline constexpr int MARRON = 6;
inline constexpr int GRISCLARO = 7;
inline constexpr int GRISOSCURO = 8;
inline constexpr int AZULCLARO = 9;
inline constexpr int VERDECLARO = 10;
inline constexpr int CELETECLARO = 11;
inline constexpr int ROJOCLARO = 12;
inline constexpr int VIOLETACLARO = 13;
inline constexpr int AMARILLO = 14;
inline constexpr int BLANCO = 15;

// One channel: its cell and trace area on the screen, its scale, its pen.
struct CUADRO {
    int32_t XP1 = 0;  // trace area, screen pixels
    int32_t XP2 = 0;
    int32_t YP1 = 0;
    int32_t YP2 = 0;
    int32_t XFP1 = 0;  // whole cell
    int32_t XFP2 = 0;
    int32_t YFP1 = 0;
    int32_t YFP2 = 0;
    double X1 = 0.0;  // x at the left edge
    double X2 = 0.0;  // x at the right edge
    double Y1 = 0.0;  // y at the bottom edge
    double Y2 = 0.0;  // y at the top edge
    int32_t XP = 0;  // last plotted point, relative to (XP1, YP1), unclipped
    int32_t YP = 0;
    uint16_t COLOR = 0;
    uint16_t FONDO = 0;
    bool INICIALIZADO = false;  // pen down: the next point is joined to XP, YP
    bool HOLDSTATUS = false;    // PLOTREALVECT keeps the present scale
};

// Read freely; change a channel's frame, scale or colour only through the
// functions below (the live traces keep what they derive from them until
// one of those functions runs).
inline CUADRO CANAL[NCANALESMAX + 1];
inline int32_t ACTIVO = 0;
inline int32_t GRIDX = 10;
inline int32_t GRIDY = 8;
inline int32_t QUITA = 12;
inline bool ESTADO = false;  // the graphics window is open
// The next three are the palette's (paleta::FIJAR, called by INITIALIZE);
// the values here are the program's own palette's.
inline int32_t COLORAUXILIAR = AZUL;  // border, grid and zero markers
inline int32_t COLORROTULOS = AZUL;   // titles and labels, on the frame around the channels
inline int32_t COLORDEFFONDO = GRISCLARO;
inline int32_t COLORDEFTRAZO = AZUL;
// The x axis SUBPLOT gives its frames: XINICIAL at the left edge, XFINAL at
// the right one (the circuits set them to the sweep's start and end).
inline double XINICIAL = 0.0;
inline double XFINAL = 100.0;
// A live trace gathers its points column by column (trazos); off, every
// point draws its segment at once: the reference for pictures. Read when a
// trace starts a column.
inline bool DIEZMAR = true;

// Module start-up: the present palette's colours (paleta), default axis,
// channel table, exit procedure that closes the graphics window. A trace is
// drawn in paleta::TINTA of its channel's colour.
void INITIALIZE();

// Opens the graphics window unless it is open; ends the program with exit
// code 1 when the platform cannot open it.
void INICIEGR();
void TERMINEGR();
void INICIECANALES();

// Whether desde..hasta can be a scale's span: not zero, and finite (a span
// of zero, or not a number, would divide by zero in every mapping).
inline bool SPANVALIDO(double desde, double hasta) {
    const double s = hasta - desde;
    return s != 0.0 && std::isfinite(s);
}

// Frames. Channel numbers outside 0..NCANALESMAX and scales of zero span are
// rejected: nothing is drawn and nothing changes.
void SUBPLOT(int KX, int KY);
void DEFINACANAL(int DH, int PH, int DV, int PV, double X0, double DX, double Y0, double DY,
                 uint16_t TINTA);
void SUPERPONGA(int C1, int C2);
void DEFINAX(int C, double X0, double DX);
void DEFINAY(int C, double Y0, double DY);
void ACTIVECANAL(int K);
void DEFINACOLOR(int XCANAL, int XCOLOR);
void BORDE();
void GRID();
void LIN(int X1, int Y1, int X2, int Y2, uint16_t PATTERN, uint16_t GRUESO);
void LINEA0();
// Whether LINEA0 in channel C would draw only inside its trace area (its
// marks reach two pixels above and below the zero level).
bool LINEA0ENAREA(int C);
void TITULO(const std::string& X);
void XLABEL(const std::string& X);
void YLABEL(const std::string& X);

// Traces. A live trace's point (trazos::PUNTO); TRAZO's x is the
// simulation time.
inline void TRAZOXY(int N, double X, double Y) {
    if (N >= 0 && N <= NCANALESMAX) trazos::PUNTO(N, X, Y);
}
inline void TRAZO(int N, double Y) { TRAZOXY(N, variable::T, Y); }
// Counts every change of a channel's frame, scale or colour and every
// erasure: what the live traces derive from the channels holds while it
// stays.
namespace detail {
inline std::uint64_t cambios = 1;
}
void DESLIGUE(int N);
void BORRECANAL(int KANAL, int COLORFONDO);
void HOLDON(int KANAL);
void HOLDOFF(int KANAL);
bool CHANELHOLDSTATUS(int KANAL);

// Draws Y[1]..Y[NP] (1-based: Y[0] is not read) as a polyline, point K at
// x = K, on a 1-2-5 vertical scale unless the channel's scale is held.
void PLOTREALVECT(int KANAL, int NP, const double Y[]);

}  // namespace traxp
