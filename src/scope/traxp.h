// Oscillograph: numbered channel frames in the left square of the graphics
// window, their scales and decorations, and the traces drawn into them.
#pragma once

#include <cstdint>
#include <string>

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
inline double T = 0.0;  // x value used by TRAZO
inline double TINICIAL = 0.0;
inline double TFINAL = 100.0;
// A live trace leaves out segments that stay within the pixel column its pen
// is in and within the span it has drawn there (they would paint the same
// pixels again). Off, every segment is drawn: the reference for pictures.
// A step's traces read it when they begin (INICIOTRAZOS).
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

// Traces.
// TRAZOXY for a channel number known to be valid. Every live signal calls it
// after every step, so the check of the number is made inline.
void TRAZOCANAL(int N, double X, double Y);
inline void TRAZOXY(int N, double X, double Y) {
    if (N >= 0 && N <= NCANALESMAX) TRAZOCANAL(N, X, Y);
}
inline void TRAZO(int N, double Y) { TRAZOXY(N, T, Y); }
// The live traces of a step: between these two their lines are drawn under
// one hold of the drawing lock, from the first line to FINTRAZOS (anything
// else drawn in between ends the hold first, after the lines before it).
void INICIOTRAZOS();
void FINTRAZOS();
// How far the height Y of a point of channel N may rise (SUBIR) and fall
// (BAJAR) while the point surely stays on the pixel row it lands on, FILA.
// False, with both 0, when that cannot be said.
bool HOLGURAFILA(int N, double Y, double& SUBIR, double& BAJAR, int32_t& FILA);
// TRAZOCANAL for a height known to land on row FILA, as HOLGURAFILA said
// under the present CAMBIOS(): the row is not worked out again.
void TRAZOFILA(int N, double X, double Y, int32_t FILA);
// Moves on at every change of a channel's frame, scale or colour and every
// erasure: what was derived from the channels holds while it stays.
namespace detail {
inline std::uint64_t cambios = 1;
}
inline std::uint64_t CAMBIOS() { return detail::cambios; }
void DESLIGUE(int N);
void BORRECANAL(int KANAL, int COLORFONDO);
void HOLDON(int KANAL);
void HOLDOFF(int KANAL);
bool CHANELHOLDSTATUS(int KANAL);

// Draws Y[1]..Y[NP] (1-based: Y[0] is not read) as a polyline, point K at
// x = K, on a 1-2-5 vertical scale unless the channel's scale is held.
void PLOTREALVECT(int KANAL, int NP, const double Y[]);

}  // namespace traxp
