#include "signal/memorias.h"

#include <algorithm>
#include <cmath>

#include "engine/horrores.h"
#include "numeric/Wrfftf01.h"
#include "numeric/wRFFTI01.h"
#include "numeric/xmatdefs.h"

namespace memorias {

namespace {

int32_t datosValidados(double periodo, int ndatos) {
    if (ndatos < 1 || !(periodo > 0.0) || !std::isfinite(periodo))
        horrores::ERROR("memorias.TMEMORIA: NUMERO DE DATOS O PERIODO DE MUESTREO NO VALIDO");
    return ndatos;
}

}  // namespace

TMEMORIA::TMEMORIA(double PERIODODEMUESTREO, int NDATOS, double T1, double X1)
    : matreal::TVECTR(datosValidados(PERIODODEMUESTREO, NDATOS)) {
    CEROS();
    T0 = T1;
    X0 = X1;
    DT = PERIODODEMUESTREO;
    TS = T0 + DT;
    IS_ = 1;
    LONGBARRIDO = N * DT;
    PV[IS_] = X1;
    IS_ = IS_ == N ? 1 : IS_ + 1;
    SF_INICIALIZADA = false;
}

TMEMORIA::~TMEMORIA() {
    if (SF_INICIALIZADA) SF_DONE();
}

// Samples more than a window old would only be overwritten: after a long
// jump go straight to the last N intervals, starting the first of them on
// the line. This also keeps a huge jump from stepping through billions of
// sampling instants. Rare, so out of TIC's way.
void TMEMORIA::SALTAR(double T, double X) {
    const double saltadas = std::floor((T - TS) / DT) - N;
    if (saltadas >= 1.0) {
        const double inicio = TS + (saltadas - 1.0) * DT;
        X0 = RECTA(T0, X0, T, X, inicio);
        T0 = inicio;
        AREA = 0.0;
        TS += saltadas * DT;
        IS_ = static_cast<int32_t>(std::fmod(IS_ - 1 + saltadas, static_cast<double>(N))) + 1;
    }
}

void TMEMORIA::TIC(double T, double X) {
    if (!std::isfinite(T)) return;
    if (T < TS) {
        ACUMULE(T, X);
        return;
    }
    // LONGBARRIDO is N * DT.
    if (T - TS > LONGBARRIDO) SALTAR(T, X);
    // Each sample is the mean over its interval of the straight lines through
    // the fed points: the area up to the sampling instant, over the period.
    // The walk keeps the memory's state in locals (the samples' store could
    // otherwise be any of them) and writes it back once.
    double t0 = T0, x0 = X0, ts = TS, area = AREA;
    int32_t is = IS_;
    double* const pv = PV.data();
    const double dt = DT;
    const int32_t n = N;
    for (int32_t tomadas = 0; ts <= T && tomadas <= n + 1; ++tomadas) {
        const double xs = RECTA(t0, x0, T, X, ts);
        if (ts > t0) area += TRAPECIO(t0, x0, ts, xs);
        t0 = ts;
        x0 = xs;
        pv[is] = area / dt;
        area = 0.0;
        ts += dt;
        is = is == n ? 1 : is + 1;
    }
    if (T > t0) area += TRAPECIO(t0, x0, T, X);
    T0 = T;
    X0 = X;
    TS = ts;
    AREA = area;
    IS_ = is;
}

void TMEMORIA::FFT() {
    if (!SF_INICIALIZADA) SF_INIT();
    wRFFTI01::INIT(N);
    Wrfftf01::FFTF(PV.data(), A0, AC.data(), BC.data());
}

void TMEMORIA::SF_INIT() {
    const auto tam = static_cast<std::size_t>(N / 2) + 1;
    AC.assign(tam, 0.0);
    BC.assign(tam, 0.0);
    SF_INICIALIZADA = true;
}

void TMEMORIA::SF_DONE() {
    std::vector<double>().swap(AC);
    std::vector<double>().swap(BC);
    SF_INICIALIZADA = false;
}

double TMEMORIA::POTENCIAARMONICA(int AN) const {
    if (AN > N / 2 || AN < 0) horrores::ERROR(" indice de arm\xA2nica fuera de rango");
    if (!SF_INICIALIZADA) return 0.0;
    if (AN == 0) return A0 * A0;
    return (AC[AN] * AC[AN] + BC[AN] * BC[AN]) * 0.5;
}

double TMEMORIA::DISTORSIONARMONICA_25() const {
    if (!SF_INICIALIZADA) return 0.0;
    const int KMAX = std::min(N / 2, 25);
    double S = 0.0;
    for (int K = 2; K <= KMAX; ++K) S += POTENCIAARMONICA(K);
    const double total = POTENCIAARMONICA(1) + S;
    // A window with none of harmonics 1..25 has no distortion to speak of.
    if (total == 0.0) return 0.0;
    return std::sqrt(S / total);
}

void TMEMORIA::RETROCESOBARRIDO(double DELTAT) {
    TS -= DELTAT;
    T0 -= DELTAT;
}

}  // namespace memorias
