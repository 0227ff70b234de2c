// Signal memory: a ring of samples of one simulated signal taken at a fixed
// period, with its Fourier coefficients and harmonic measures. A sample is
// the mean of the signal over its sampling interval (the straight lines
// through the points the engine's variable steps feed), not its value at one
// instant: a switched waveform's edges between two sampling instants then
// weigh in by where they fall, and the spectrum is the continuous
// waveform's, not an aliased one.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/matreal.h"
#include "numeric/xmatdefs.h"

namespace memorias {

// The samples are the vector's elements PV[1..N], in ring order: element IS_
// receives the next sample and, once the ring is full, holds the oldest one.
class TMEMORIA : public matreal::TVECTR {
public:
    bool SF_INICIALIZADA = false;  // AC and BC exist
    double T0 = 0.0;  // the last point fed (or the last sampling instant)
    double X0 = 0.0;
    double DT = 0.0;  // sampling period
    double TS = 0.0;  // time of the next sample
    int32_t IS_ = 1;  // element that receives the next sample
    double AREA = 0.0;  // integral of the signal from TS - DT up to T0
    std::vector<double> AC;  // AC[1..N div 2], cosine amplitudes
    std::vector<double> BC;  // BC[1..N div 2], sine amplitudes
    double A0 = 0.0;  // mean value of the window
    double LONGBARRIDO = 0.0;  // window length N * DT

    // CREATE_INIT: NDATOS samples every PERIODODEMUESTREO seconds, the first
    // one X1 at time T1. A memory without samples or with a period that is
    // not positive is a fatal error (it could never take a sample).
    TMEMORIA(double PERIODODEMUESTREO, int NDATOS, double T1, double X1);
    // FREE
    ~TMEMORIA() override;

    // Feeds the signal value X at time T (times never decrease except
    // through RETROCESOBARRIDO). A non-finite T is ignored. Every sampling
    // instant TS <= T closes an interval: its sample, labelled TS, is the
    // mean over (TS - DT, TS].
    virtual void TIC(double T, double X);
    // TIC for the skeleton's every step, with the common case inline: a point
    // before the next sampling instant (and after the last one fed, which
    // makes it a finite time) only adds its area.
    void TICPASO(double T, double X) {
        if (T < TS && T > T0) {
            ACUMULE(T, X);
        } else {
            TIC(T, X);
        }
    }
    // A0, AC, BC of the present window.
    virtual void FFT();
    virtual void SF_INIT();
    virtual void SF_DONE();

    // Mean square of harmonic AN (0 <= AN <= N div 2) from the last FFT;
    // 0 before the first FFT. AN out of range is a fatal error.
    double POTENCIAARMONICA(int AN) const;
    // RMS of harmonics 2..25 over RMS of harmonics 1..25; 0 before the first
    // FFT and for a window without any of those harmonics.
    double DISTORSIONARMONICA_25() const;
    // Moves the memory's clock back by DELTAT.
    void RETROCESOBARRIDO(double DELTAT);

private:
    // The area under the straight line from (t0, x0) to (t, x).
    static double TRAPECIO(double t0, double x0, double t, double x) { return (t - t0) * (x0 + x) * 0.5; }
    // The value at ts of the straight line from (t0, x0) to (t, x); x0 when
    // the two instants are too close to tell a slope.
    static double RECTA(double t0, double x0, double t, double x, double ts) {
        return xmatdefs::ESCERO(t - t0) ? x0 : ((x - x0) / (t - t0)) * (ts - t0) + x0;
    }
    // Adds the area of the line from (T0, X0) to (T, X) and moves there.
    void ACUMULE(double T, double X) {
        if (T > T0) AREA += TRAPECIO(T0, X0, T, X);
        T0 = T;
        X0 = X;
    }
    // TIC's start after a jump of more than a window.
    [[gnu::noinline]] void SALTAR(double T, double X);
};

}  // namespace memorias
