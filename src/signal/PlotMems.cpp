/*
 * Plots the magnitudes, the square roots of the powers, of the harmonics BAR1..BAR2 of a memory
 * into a channel, either as they are or relative to the fundamental, through traxp::PLOTREALVECT.
 */
#include "signal/PlotMems.h"

#include <cmath>

#include "numeric/matreal.h"
#include "scope/traxp.h"

namespace PlotMems {

namespace {

void plotEspectro(int CANAL, const memorias::TMEMORIA& MEMORIA, int BAR1, int BAR2, double divisor) {
    const int NARMONICOS = BAR2 - BAR1 + 1;
    if (NARMONICOS < 1) return;
    matreal::TVECTR valores(NARMONICOS);
    // PLOTREALVECT reads from index 1, so harmonic BAR1 goes to PV[1].
    for (int K = BAR1; K <= BAR2; ++K)
        valores.PV[K - BAR1 + 1] = std::sqrt(MEMORIA.POTENCIAARMONICA(K)) / divisor;
    traxp::PLOTREALVECT(CANAL, NARMONICOS, valores.PV.data());
}

}  // namespace

void PLOTMEM_ESPECTROUN(int CANAL, const memorias::TMEMORIA& MEMORIA, int BAR1, int BAR2) {
    plotEspectro(CANAL, MEMORIA, BAR1, BAR2, 1.0);
}

void PLOTMEM_ESPECTROUNU1(int CANAL, const memorias::TMEMORIA& MEMORIA, int BAR1, int BAR2) {
    const double U1 = std::sqrt(MEMORIA.POTENCIAARMONICA(1));
    // Without a fundamental there is nothing to be relative to.
    if (!(U1 > 0.0)) return;
    plotEspectro(CANAL, MEMORIA, BAR1, BAR2, U1);
}

}  // namespace PlotMems
