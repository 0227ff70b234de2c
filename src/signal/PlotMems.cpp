#include "signal/PlotMems.h"

namespace PlotMems {

void PLOTMEM_ESPECTROUN(int, const memorias::TMEMORIA&, int, int) {}
void PLOTMEM_ESPECTROUNU1(int, const memorias::TMEMORIA&, int, int) {}

}  // namespace PlotMems
