// Harmonic spectrum of a signal memory drawn on an oscillograph channel.
#pragma once

#include "signal/memorias.h"

namespace PlotMems {

// RMS values of harmonics BAR1..BAR2 of MEMORIA (after its FFT) on channel
// CANAL, autoscaled; harmonic BAR1 at x = 1. Nothing when BAR2 < BAR1.
void PLOTMEM_ESPECTROUN(int CANAL, const memorias::TMEMORIA& MEMORIA, int BAR1, int BAR2);

// The same, relative to the RMS value of harmonic 1. Draws nothing when the
// fundamental is zero.
void PLOTMEM_ESPECTROUNU1(int CANAL, const memorias::TMEMORIA& MEMORIA, int BAR1, int BAR2);

}  // namespace PlotMems
