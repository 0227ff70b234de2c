// The chart of a --vary run: each display against the varied parameter,
// drawn with the oscillograph.
#pragma once

#include <string>
#include <vector>

namespace grafico {

// Display k against the varied parameter: Y[k][i] at X[i]. Names in CP850.
struct TGRAFICO {
  std::string NOMBREX;
  std::vector<double> X;
  std::vector<std::string> NOMBRES;
  std::vector<std::vector<double>> Y;
  // The smallest change display k shows (a unit of its last digit; 0: none
  // given). A frame spans at least eight of them, so a curve flat to the
  // panel's precision is drawn flat, not magnified to fill the frame.
  std::vector<double> RESOLUCION;
};

// Side in pixels of the chart's square of frames. The oscillograph lays its
// frames out from the square's left edge to its right one, and leaves room
// for labels only on their left and under them: the image is MARGENGRAFICO
// wider than high, so that the right column of frames keeps a margin too.
inline constexpr int LADOGRAFICO = 900;
inline constexpr int MARGENGRAFICO = 24;
// Trace colour of the chart's curves.
inline constexpr int COLORCURVA = 14;  // AMARILLO

// Draws the chart on the open graphics surface with the oscillograph: one
// frame per display (channel k), columns of up to three frames, each with a
// 1-2-5 scale on both axes, grid, border, title and axis labels, and the
// curve with a small cross on every point.
void DIBUJARGRAFICO(const TGRAFICO& grafico);

}  // namespace grafico
