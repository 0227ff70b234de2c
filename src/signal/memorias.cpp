#include "signal/memorias.h"

namespace memorias {

TMEMORIA::TMEMORIA(double PERIODODEMUESTREO, int NDATOS, double T1, double X1)
    : N(NDATOS), PV(static_cast<std::size_t>(NDATOS > 0 ? NDATOS : 0) + 1, 0.0), T0(T1), X0(X1),
      DT(PERIODODEMUESTREO) {}

TMEMORIA::~TMEMORIA() = default;

void TMEMORIA::TIC(double, double) {}
void TMEMORIA::FFT() {}
void TMEMORIA::SF_INIT() {}
void TMEMORIA::SF_DONE() {}
double TMEMORIA::POTENCIAARMONICA(int) const { return 0.0; }
double TMEMORIA::DISTORSIONARMONICA_25() const { return 0.0; }
void TMEMORIA::RETROCESOBARRIDO(double) {}

}  // namespace memorias
