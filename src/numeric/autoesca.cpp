/*
 * Picks axis limits and a 1-2-5 step for a range: ESCALA125N scores each candidate step with LOG,
 * then snaps the ends outward with INTINF and INTSUP, which floor and ceil through a saturating
 * truncation. LOG and EXP10 share LN10.
 */
#include "numeric/autoesca.h"

#include <cmath>
#include <utility>

namespace autoesca {

void INITIALIZE() { LN10 = 2.302585092994046; }

namespace {

// Truncation toward zero that never overflows the 64-bit conversion.
int64_t truncado(double X) {
    // Values at or beyond ±2^63 would overflow the conversion, so they saturate instead.
    constexpr double limite = 9223372036854775807.0;  // rounds to 2^63
    if (std::isnan(X)) return 0;
    if (X >= limite) return INT64_MAX;
    if (X <= -limite) return INT64_MIN;
    return static_cast<int64_t>(X);
}

}  // namespace

int64_t INTINF(double X) {
    const int64_t t = truncado(X);
    if (static_cast<double>(t) == X || std::isnan(X)) return t;
    if (X > 0) return t;
    // A negative non-integer truncates upward, so one is taken off: -2.5 gives -2, then -3.
    return t == INT64_MIN ? t : t - 1;
}

int64_t INTSUP(double X) {
    const int64_t t = truncado(X);
    if (static_cast<double>(t) == X || X <= 0 || std::isnan(X)) return t;
    return t == INT64_MAX ? t : t + 1;
}

double LOG(double X) { return std::log(X) / LN10; }

double EXP10(double X) { return std::exp(X * LN10); }

void ESCALA125N(double& X1, double& X2, double& DX, int32_t& N, int /*MODO*/) {
    if (!std::isfinite(X1) || !std::isfinite(X2)) {
        DX = 0.0;
        N = 0;
        return;
    }
    // A request for no divisions would take the logarithm of zero.
    const int32_t pedidas = N < 1 ? 1 : N;
    if (X1 > X2) std::swap(X1, X2);
    // A degenerate range is widened so the logarithm of its width is finite; a negative X1 times
    // 1.1 lies below X1, hence the second swap.
    if (X2 - X1 < 1e-32) {
        X2 = std::fabs(X1) > 1e-10 ? X1 * 1.1 : 1e-10;
        if (X1 > X2) std::swap(X1, X2);
    }
    const double M = LOG(X2 - X1);
    constexpr int mantisa[4] = {0, 1, 2, 5};
    double mejor = 1e30;
    int K = 1;
    int64_t E = 0;
    for (int k = 1; k <= 3; ++k) {
        const double L = LOG(static_cast<double>(static_cast<int64_t>(mantisa[k]) * pedidas));
        const int64_t e = INTSUP(M - L);
        // The score is log10 of the span that pedidas steps of mantisa[k]·10^e cover, and the
        // smallest span not below the range wins. For 0..7 with 5 divisions, steps 10, 2 and 5
        // score 1.7, 1.0 and 1.4, so the step is 2.
        const double puntaje = static_cast<double>(e) + L;
        if (puntaje < mejor) {
            mejor = puntaje;
            K = k;
            E = e;
        }
    }
    const double S = EXP10(static_cast<double>(E)) * mantisa[K];
    const int64_t N1 = INTINF(X1 / S);
    const int64_t N2 = INTSUP(X2 / S);
    // The count can differ from the request: 0..7 above gives N1 = 0, N2 = 4, N = 4 and X2 = 8.
    N = static_cast<int32_t>(N2 - N1);
    X1 = static_cast<double>(N1) * S;
    X2 = static_cast<double>(N2) * S;
    DX = S;
}

}  // namespace autoesca
