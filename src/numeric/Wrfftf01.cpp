#include "numeric/Wrfftf01.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "numeric/wRFFTI01.h"

// The two hottest passes are also built for AVX2, with four butterflies per
// register, and that build is used when the processor has it. The arithmetic
// is the same in both builds (no contraction into fused multiply-adds), so
// are the results.
#if defined(__x86_64__) && defined(__GNUC__)
#define KORVEL_AVX2 1
#else
#define KORVEL_AVX2 0
#endif
// The helpers of those passes must be compiled inside each build of them.
#define KORVEL_EN_LINEA [[gnu::always_inline]] inline

namespace Wrfftf01 {

#if KORVEL_AVX2
// Static initialisation may run before the compiler's own start-up code has
// read the processor's features: read them here first.
bool USARAVX2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
bool USARAVX2 = false;
#endif

namespace {

// Column-major 1-based views of a flat 1-based array, so that the passes read
// like their multi-dimensional formulation.
template <typename D>
class V3 {
public:
    V3(D* base, int32_t d1, int32_t d2) : p_(base), d1_(d1), d2_(d2) {}
    KORVEL_EN_LINEA D& operator()(std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t k) const {
        return p_[i + d1_ * ((j - 1) + d2_ * (k - 1))];
    }

private:
    D* p_;
    std::ptrdiff_t d1_, d2_;
};

template <typename D>
class V2 {
public:
    V2(D* base, int32_t d1) : p_(base), d1_(d1) {}
    D& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const { return p_[i + d1_ * (j - 1)]; }

private:
    D* p_;
    std::ptrdiff_t d1_;
};

constexpr double TPI = 6.283185307179586;

// The inner loops of the radix-2 and radix-4 passes handle the complex pair
// (I - 1, I) of one butterfly. Consecutive butterflies (I, I + 2, ...) are
// run side by side in the lanes of a vector: the arithmetic of each lane is
// exactly that of the scalar loop, so the results do not change. Par holds
// two butterflies (SSE2), Cuadruple four (two SSE2 halves, or one AVX
// register in the passes built for AVX2).
typedef double Par __attribute__((vector_size(16)));
typedef long long ParIdx __attribute__((vector_size(16)));
typedef double Cuadruple __attribute__((vector_size(32)));
typedef long long CuadrupleIdx __attribute__((vector_size(32)));

// Lane shuffles: GCC takes the lanes as an index vector, clang (the browser
// build) as constants.
#if defined(__clang__)
#define BARAJAPAR(a, b, i, j) __builtin_shufflevector(a, b, i, j)
#define BARAJACUADRUPLE(a, b, i, j, k, l) __builtin_shufflevector(a, b, i, j, k, l)
#else
#define BARAJAPAR(a, b, i, j) __builtin_shuffle(a, b, ParIdx{i, j})
#define BARAJACUADRUPLE(a, b, i, j, k, l) __builtin_shuffle(a, b, CuadrupleIdx{i, j, k, l})
#endif

// Where the second lane of a Par lives, in doubles from the first: in the
// input (cc), in the forward half of the output (ch) and in its mirrored
// half (espejo, addressed through IC = IDO + 2 - I). Lanes over I (I, I + 2)
// are neighbouring pairs; lanes over K (K, K + 1) are a column apart.
struct Pasos {
    std::ptrdiff_t cc, ch, espejo;
};
constexpr Pasos pasosI{2, 2, -2};

// Loads the pair at p (real, imaginary) and the pairs of the other lanes.
// Four lanes always run over I and are split within each half (lanes 0 to 3
// hold butterflies I, I + 4, I + 2, I + 6); the twiddles are loaded the same
// way and the stores undo it.
KORVEL_EN_LINEA void cargar(const double* p, double& re, double& im, std::ptrdiff_t = 0) {
    re = p[0];
    im = p[1];
}
KORVEL_EN_LINEA void cargar(const double* p, Par& re, Par& im, std::ptrdiff_t paso = 2) {
    Par a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + paso, sizeof b);
    re = BARAJAPAR(a, b, 0, 2);
    im = BARAJAPAR(a, b, 1, 3);
}
KORVEL_EN_LINEA void cargar(const double* p, Cuadruple& re, Cuadruple& im, std::ptrdiff_t = 2) {
    Cuadruple a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 4, sizeof b);
    re = BARAJACUADRUPLE(a, b, 0, 4, 2, 6);
    im = BARAJACUADRUPLE(a, b, 1, 5, 3, 7);
}
// Stores the pairs of the lanes, the first one at p.
KORVEL_EN_LINEA void guardar(double* p, const double& re, const double& im, std::ptrdiff_t) {
    p[0] = re;
    p[1] = im;
}
KORVEL_EN_LINEA void guardar(double* p, const Par& re, const Par& im, std::ptrdiff_t paso) {
    const Par a = BARAJAPAR(re, im, 0, 2);
    const Par b = BARAJAPAR(re, im, 1, 3);
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + paso, &b, sizeof b);
}
KORVEL_EN_LINEA void guardar(double* p, const Cuadruple& re, const Cuadruple& im, std::ptrdiff_t paso) {
    const Cuadruple a = BARAJACUADRUPLE(re, im, 0, 4, 2, 6);
    const Cuadruple b = BARAJACUADRUPLE(re, im, 1, 5, 3, 7);
    if (paso > 0) {
        std::memcpy(p, &a, sizeof a);
        std::memcpy(p + 4, &b, sizeof b);
    } else {  // mirrored: butterfly j goes to p - 2 j
        const Cuadruple ar = BARAJACUADRUPLE(a, a, 2, 3, 0, 1);
        const Cuadruple br = BARAJACUADRUPLE(b, b, 2, 3, 0, 1);
        std::memcpy(p - 2, &ar, sizeof ar);
        std::memcpy(p - 6, &br, sizeof br);
    }
}

// The twiddles of a butterfly at I: for lanes over I those of each lane, for
// lanes over K the same ones in every lane. They do not depend on K, so the
// loops run over K inside a fixed I.
template <typename V>
struct Giro {
    V r, i;
    KORVEL_EN_LINEA Giro(const double* WA, int32_t I) { cargar(&WA[I - 2], r, i); }
    KORVEL_EN_LINEA Giro(const double* WA, int32_t I, const Pasos&) {
        r = V{} + WA[I - 2];
        i = V{} + WA[I - 1];
    }
};

// One radix-2 butterfly at I.
template <typename V>
KORVEL_EN_LINEA void radf2Mariposa(const V3<const double>& CC, const V3<double>& CH,
                                   const Giro<V>& w1, int32_t I, int32_t IC, int32_t K,
                                   const Pasos& p) {
    V c1r, c1i, c2r, c2i;
    cargar(&CC(I - 1, K, 1), c1r, c1i, p.cc);
    cargar(&CC(I - 1, K, 2), c2r, c2i, p.cc);
    const V TR2 = w1.r * c2r + w1.i * c2i;
    const V TI2 = w1.r * c2i - w1.i * c2r;
    guardar(&CH(I - 1, 1, K), c1r + TR2, c1i + TI2, p.ch);
    guardar(&CH(IC - 1, 2, K), c1r - TR2, TI2 - c1i, p.espejo);
}

// One radix-4 butterfly at I.
template <typename V>
KORVEL_EN_LINEA void radf4Mariposa(const V3<const double>& CC, const V3<double>& CH,
                                   const Giro<V>& w1, const Giro<V>& w2, const Giro<V>& w3,
                                   int32_t I, int32_t IC, int32_t K, const Pasos& p) {
    V c1r, c1i, c2r, c2i, c3r, c3i, c4r, c4i;
    cargar(&CC(I - 1, K, 1), c1r, c1i, p.cc);
    cargar(&CC(I - 1, K, 2), c2r, c2i, p.cc);
    cargar(&CC(I - 1, K, 3), c3r, c3i, p.cc);
    cargar(&CC(I - 1, K, 4), c4r, c4i, p.cc);
    const V CR2 = w1.r * c2r + w1.i * c2i;
    const V CI2 = w1.r * c2i - w1.i * c2r;
    const V CR3 = w2.r * c3r + w2.i * c3i;
    const V CI3 = w2.r * c3i - w2.i * c3r;
    const V CR4 = w3.r * c4r + w3.i * c4i;
    const V CI4 = w3.r * c4i - w3.i * c4r;
    const V TR1 = CR2 + CR4;
    const V TR4 = CR4 - CR2;
    const V TI1 = CI2 + CI4;
    const V TI4 = CI2 - CI4;
    const V TI2 = c1i + CI3;
    const V TI3 = c1i - CI3;
    const V TR2 = c1r + CR3;
    const V TR3 = c1r - CR3;
    guardar(&CH(I - 1, 1, K), TR1 + TR2, TI1 + TI2, p.ch);
    guardar(&CH(IC - 1, 4, K), TR2 - TR1, TI1 - TI2, p.espejo);
    guardar(&CH(I - 1, 3, K), TI4 + TR3, TR4 + TI3, p.ch);
    guardar(&CH(IC - 1, 2, K), TR3 - TI4, TR4 - TI3, p.espejo);
}

// All butterflies of one I, or of I and the following ones in lanes over I.
template <typename V>
KORVEL_EN_LINEA void radf2Columna(const V3<const double>& CC, const V3<double>& CH,
                                  const double WA1[], int32_t L1, int32_t I, int32_t IC) {
    const Giro<V> w1(WA1, I);
    for (int32_t K = 1; K <= L1; ++K) radf2Mariposa<V>(CC, CH, w1, I, IC, K, pasosI);
}
template <typename V>
KORVEL_EN_LINEA void radf4Columna(const V3<const double>& CC, const V3<double>& CH,
                                  const double WA1[], const double WA2[], const double WA3[],
                                  int32_t L1, int32_t I, int32_t IC) {
    const Giro<V> w1(WA1, I), w2(WA2, I), w3(WA3, I);
    for (int32_t K = 1; K <= L1; ++K) radf4Mariposa<V>(CC, CH, w1, w2, w3, I, IC, K, pasosI);
}

// A single I left over: its butterflies in lanes over K, two at a time.
KORVEL_EN_LINEA void radf2ColumnaK(const V3<const double>& CC, const V3<double>& CH,
                                   const double WA1[], int32_t IDO, int32_t L1, int32_t I,
                                   int32_t IC) {
    const Pasos p{IDO, 2 * IDO, 2 * IDO};
    const Giro<Par> w1(WA1, I, p);
    int32_t K = 1;
    for (; K + 1 <= L1; K += 2) radf2Mariposa<Par>(CC, CH, w1, I, IC, K, p);
    if (K <= L1) radf2Mariposa<double>(CC, CH, Giro<double>(WA1, I), I, IC, K, p);
}
KORVEL_EN_LINEA void radf4ColumnaK(const V3<const double>& CC, const V3<double>& CH,
                                   const double WA1[], const double WA2[], const double WA3[],
                                   int32_t IDO, int32_t L1, int32_t I, int32_t IC) {
    const Pasos p{IDO, 4 * IDO, 4 * IDO};
    const Giro<Par> w1(WA1, I, p), w2(WA2, I, p), w3(WA3, I, p);
    int32_t K = 1;
    for (; K + 1 <= L1; K += 2) radf4Mariposa<Par>(CC, CH, w1, w2, w3, I, IC, K, p);
    if (K <= L1) {
        const Giro<double> v1(WA1, I), v2(WA2, I), v3(WA3, I);
        radf4Mariposa<double>(CC, CH, v1, v2, v3, I, IC, K, p);
    }
}

// The radix-2 and radix-4 passes, with (Ancho) or without four-lane vectors.
template <bool Ancho>
KORVEL_EN_LINEA void radf2Cuerpo(int32_t IDO, int32_t L1, const double CCp[], double CHp[],
                                 const double WA1[]) {
    const V3<const double> CC(CCp, IDO, L1);
    const V3<double> CH(CHp, IDO, 2);
    for (int32_t K = 1; K <= L1; ++K) {
        const double c1 = CC(1, K, 1), c2 = CC(1, K, 2);
        CH(1, 1, K) = c1 + c2;
        CH(IDO, 2, K) = c1 - c2;
    }
    if (IDO < 2) return;
    if (IDO > 2) {
        const int32_t IDP2 = IDO + 2;
        int32_t I = 3;
        if constexpr (Ancho)
            for (; I + 6 <= IDO; I += 8) radf2Columna<Cuadruple>(CC, CH, WA1, L1, I, IDP2 - I);
        for (; I + 2 <= IDO; I += 4) radf2Columna<Par>(CC, CH, WA1, L1, I, IDP2 - I);
        if (I <= IDO) radf2ColumnaK(CC, CH, WA1, IDO, L1, I, IDP2 - I);
        if (IDO % 2 == 1) return;
    }
    for (int32_t K = 1; K <= L1; ++K) {
        const double c1 = CC(IDO, K, 1), c2 = CC(IDO, K, 2);
        CH(1, 2, K) = -c2;
        CH(IDO, 1, K) = c1;
    }
}

template <bool Ancho>
KORVEL_EN_LINEA void radf4Cuerpo(int32_t IDO, int32_t L1, const double CCp[], double CHp[],
                                 const double WA1[], const double WA2[], const double WA3[]) {
    constexpr double HSQT2 = 0.70710678118654752440;  // sqrt(2) / 2
    const V3<const double> CC(CCp, IDO, L1);
    const V3<double> CH(CHp, IDO, 4);
    int32_t K = 1;
    if (IDO == 1) {
        // The first stage: consecutive K are neighbours in CC, and the four
        // outputs of one K are neighbours in CH. Two K per step.
        for (; K + 1 <= L1; K += 2) {
            Par c1, c2, c3, c4;
            std::memcpy(&c1, &CC(1, K, 1), sizeof c1);
            std::memcpy(&c2, &CC(1, K, 2), sizeof c2);
            std::memcpy(&c3, &CC(1, K, 3), sizeof c3);
            std::memcpy(&c4, &CC(1, K, 4), sizeof c4);
            const Par TR1 = c2 + c4;
            const Par TR2 = c1 + c3;
            const Par o1 = TR1 + TR2, o2 = c1 - c3, o3 = c4 - c2, o4 = TR2 - TR1;
            const Par k12 = BARAJAPAR(o1, o2, 0, 2);
            const Par k34 = BARAJAPAR(o3, o4, 0, 2);
            const Par s12 = BARAJAPAR(o1, o2, 1, 3);
            const Par s34 = BARAJAPAR(o3, o4, 1, 3);
            std::memcpy(&CH(1, 1, K), &k12, sizeof k12);
            std::memcpy(&CH(1, 3, K), &k34, sizeof k34);
            std::memcpy(&CH(1, 1, K + 1), &s12, sizeof s12);
            std::memcpy(&CH(1, 3, K + 1), &s34, sizeof s34);
        }
    }
    // Inputs are read into locals before any store: CC and CH are distinct,
    // but the compiler cannot know it and would read them again.
    for (; K <= L1; ++K) {
        const double c1 = CC(1, K, 1), c2 = CC(1, K, 2), c3 = CC(1, K, 3), c4 = CC(1, K, 4);
        const double TR1 = c2 + c4;
        const double TR2 = c1 + c3;
        CH(1, 1, K) = TR1 + TR2;
        CH(IDO, 4, K) = TR2 - TR1;
        CH(IDO, 2, K) = c1 - c3;
        CH(1, 3, K) = c4 - c2;
    }
    if (IDO < 2) return;
    if (IDO > 2) {
        const int32_t IDP2 = IDO + 2;
        int32_t I = 3;
        if constexpr (Ancho)
            for (; I + 6 <= IDO; I += 8)
                radf4Columna<Cuadruple>(CC, CH, WA1, WA2, WA3, L1, I, IDP2 - I);
        for (; I + 2 <= IDO; I += 4) radf4Columna<Par>(CC, CH, WA1, WA2, WA3, L1, I, IDP2 - I);
        if (I <= IDO) radf4ColumnaK(CC, CH, WA1, WA2, WA3, IDO, L1, I, IDP2 - I);
        if (IDO % 2 == 1) return;
    }
    for (int32_t K = 1; K <= L1; ++K) {
        const double c1 = CC(IDO, K, 1), c2 = CC(IDO, K, 2), c3 = CC(IDO, K, 3), c4 = CC(IDO, K, 4);
        const double TI1 = -HSQT2 * (c2 + c4);
        const double TR1 = HSQT2 * (c2 - c4);
        CH(IDO, 1, K) = TR1 + c1;
        CH(IDO, 3, K) = c1 - TR1;
        CH(1, 2, K) = TI1 - c3;
        CH(1, 4, K) = TI1 + c3;
    }
}

#if KORVEL_AVX2
[[gnu::target("avx2")]] void radf2Avx2(int32_t IDO, int32_t L1, const double CC[], double CH[],
                                        const double WA1[]) {
    radf2Cuerpo<true>(IDO, L1, CC, CH, WA1);
}
[[gnu::target("avx2")]] void radf4Avx2(int32_t IDO, int32_t L1, const double CC[], double CH[],
                                        const double WA1[], const double WA2[], const double WA3[]) {
    radf4Cuerpo<true>(IDO, L1, CC, CH, WA1, WA2, WA3);
}
#endif

}  // namespace

void RADF2(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[]) {
#if KORVEL_AVX2
    if (USARAVX2) return radf2Avx2(IDO, L1, CC, CH, WA1);
#endif
    radf2Cuerpo<false>(IDO, L1, CC, CH, WA1);
}

void RADF4(int32_t IDO, int32_t L1, const double CC[], double CH[], const double WA1[],
           const double WA2[], const double WA3[]) {
#if KORVEL_AVX2
    if (USARAVX2) return radf4Avx2(IDO, L1, CC, CH, WA1, WA2, WA3);
#endif
    radf4Cuerpo<false>(IDO, L1, CC, CH, WA1, WA2, WA3);
}

void RADF3(int32_t IDO, int32_t L1, const double CCp[], double CHp[], const double WA1[],
           const double WA2[]) {
    constexpr double TAUR = -0.5;
    constexpr double TAUI = 0.86602540378443864676;  // sin(2 pi / 3)
    const V3<const double> CC(CCp, IDO, L1);
    const V3<double> CH(CHp, IDO, 3);
    for (int32_t K = 1; K <= L1; ++K) {
        const double CR2 = CC(1, K, 2) + CC(1, K, 3);
        CH(1, 1, K) = CC(1, K, 1) + CR2;
        CH(1, 3, K) = TAUI * (CC(1, K, 3) - CC(1, K, 2));
        CH(IDO, 2, K) = CC(1, K, 1) + TAUR * CR2;
    }
    if (IDO == 1) return;
    const int32_t IDP2 = IDO + 2;
    for (int32_t K = 1; K <= L1; ++K) {
        for (int32_t I = 3; I <= IDO; I += 2) {
            const int32_t IC = IDP2 - I;
            const double DR2 = WA1[I - 2] * CC(I - 1, K, 2) + WA1[I - 1] * CC(I, K, 2);
            const double DI2 = WA1[I - 2] * CC(I, K, 2) - WA1[I - 1] * CC(I - 1, K, 2);
            const double DR3 = WA2[I - 2] * CC(I - 1, K, 3) + WA2[I - 1] * CC(I, K, 3);
            const double DI3 = WA2[I - 2] * CC(I, K, 3) - WA2[I - 1] * CC(I - 1, K, 3);
            const double CR2 = DR2 + DR3;
            const double CI2 = DI2 + DI3;
            CH(I - 1, 1, K) = CC(I - 1, K, 1) + CR2;
            CH(I, 1, K) = CC(I, K, 1) + CI2;
            const double TR2 = CC(I - 1, K, 1) + TAUR * CR2;
            const double TI2 = CC(I, K, 1) + TAUR * CI2;
            const double TR3 = TAUI * (DI2 - DI3);
            const double TI3 = TAUI * (DR3 - DR2);
            CH(I - 1, 3, K) = TR2 + TR3;
            CH(IC - 1, 2, K) = TR2 - TR3;
            CH(I, 3, K) = TI2 + TI3;
            CH(IC, 2, K) = TI3 - TI2;
        }
    }
}

void RADF5(int32_t IDO, int32_t L1, const double CCp[], double CHp[], const double WA1[],
           const double WA2[], const double WA3[], const double WA4[]) {
    // cos and sin of 2 pi / 5 and 4 pi / 5
    constexpr double TR11 = 0.30901699437494742410;
    constexpr double TI11 = 0.95105651629515357212;
    constexpr double TR12 = -0.80901699437494742410;
    constexpr double TI12 = 0.58778525229247312917;
    const V3<const double> CC(CCp, IDO, L1);
    const V3<double> CH(CHp, IDO, 5);
    for (int32_t K = 1; K <= L1; ++K) {
        const double CR2 = CC(1, K, 5) + CC(1, K, 2);
        const double CI5 = CC(1, K, 5) - CC(1, K, 2);
        const double CR3 = CC(1, K, 4) + CC(1, K, 3);
        const double CI4 = CC(1, K, 4) - CC(1, K, 3);
        CH(1, 1, K) = CC(1, K, 1) + CR2 + CR3;
        CH(IDO, 2, K) = CC(1, K, 1) + TR11 * CR2 + TR12 * CR3;
        CH(1, 3, K) = TI11 * CI5 + TI12 * CI4;
        CH(IDO, 4, K) = CC(1, K, 1) + TR12 * CR2 + TR11 * CR3;
        CH(1, 5, K) = TI12 * CI5 - TI11 * CI4;
    }
    if (IDO == 1) return;
    const int32_t IDP2 = IDO + 2;
    for (int32_t K = 1; K <= L1; ++K) {
        for (int32_t I = 3; I <= IDO; I += 2) {
            const int32_t IC = IDP2 - I;
            const double DR2 = WA1[I - 2] * CC(I - 1, K, 2) + WA1[I - 1] * CC(I, K, 2);
            const double DI2 = WA1[I - 2] * CC(I, K, 2) - WA1[I - 1] * CC(I - 1, K, 2);
            const double DR3 = WA2[I - 2] * CC(I - 1, K, 3) + WA2[I - 1] * CC(I, K, 3);
            const double DI3 = WA2[I - 2] * CC(I, K, 3) - WA2[I - 1] * CC(I - 1, K, 3);
            const double DR4 = WA3[I - 2] * CC(I - 1, K, 4) + WA3[I - 1] * CC(I, K, 4);
            const double DI4 = WA3[I - 2] * CC(I, K, 4) - WA3[I - 1] * CC(I - 1, K, 4);
            const double DR5 = WA4[I - 2] * CC(I - 1, K, 5) + WA4[I - 1] * CC(I, K, 5);
            const double DI5 = WA4[I - 2] * CC(I, K, 5) - WA4[I - 1] * CC(I - 1, K, 5);
            const double CR2 = DR2 + DR5;
            const double CI5 = DR5 - DR2;
            const double CR5 = DI2 - DI5;
            const double CI2 = DI2 + DI5;
            const double CR3 = DR3 + DR4;
            const double CI4 = DR4 - DR3;
            const double CR4 = DI3 - DI4;
            const double CI3 = DI3 + DI4;
            CH(I - 1, 1, K) = CC(I - 1, K, 1) + CR2 + CR3;
            CH(I, 1, K) = CC(I, K, 1) + CI2 + CI3;
            const double TR2 = CC(I - 1, K, 1) + TR11 * CR2 + TR12 * CR3;
            const double TI2 = CC(I, K, 1) + TR11 * CI2 + TR12 * CI3;
            const double TR3 = CC(I - 1, K, 1) + TR12 * CR2 + TR11 * CR3;
            const double TI3 = CC(I, K, 1) + TR12 * CI2 + TR11 * CI3;
            const double TR5 = TI11 * CR5 + TI12 * CR4;
            const double TI5 = TI11 * CI5 + TI12 * CI4;
            const double TR4 = TI12 * CR5 - TI11 * CR4;
            const double TI4 = TI12 * CI5 - TI11 * CI4;
            CH(I - 1, 3, K) = TR2 + TR5;
            CH(IC - 1, 2, K) = TR2 - TR5;
            CH(I, 3, K) = TI2 + TI5;
            CH(IC, 2, K) = TI5 - TI2;
            CH(I - 1, 5, K) = TR3 + TR4;
            CH(IC - 1, 4, K) = TR3 - TR4;
            CH(I, 5, K) = TI3 + TI4;
            CH(IC, 4, K) = TI4 - TI3;
        }
    }
}

void RADFG(int32_t IDO, int32_t IP, int32_t L1, int32_t IDL1, double CCp[], double C1p[],
           double C2p[], double CHp[], double CH2p[], const double WA[]) {
    const V3<double> CC(CCp, IDO, IP);
    const V3<double> C1(C1p, IDO, L1);
    const V2<double> C2(C2p, IDL1);
    const V3<double> CH(CHp, IDO, L1);
    const V2<double> CH2(CH2p, IDL1);

    const double ARG = TPI / static_cast<double>(IP);
    const double DCP = std::cos(ARG);
    const double DSP = std::sin(ARG);
    const int32_t IPPH = (IP + 1) / 2;
    const int32_t IPP2 = IP + 2;
    const int32_t IDP2 = IDO + 2;

    if (IDO == 1) {
        for (int32_t IK = 1; IK <= IDL1; ++IK) C2(IK, 1) = CH2(IK, 1);
    } else {
        // Twiddle every column but the first into CH.
        for (int32_t IK = 1; IK <= IDL1; ++IK) CH2(IK, 1) = C2(IK, 1);
        for (int32_t J = 2; J <= IP; ++J)
            for (int32_t K = 1; K <= L1; ++K) CH(1, K, J) = C1(1, K, J);
        int32_t IS = -IDO;
        for (int32_t J = 2; J <= IP; ++J) {
            IS += IDO;
            for (int32_t K = 1; K <= L1; ++K) {
                int32_t IDIJ = IS;
                for (int32_t I = 3; I <= IDO; I += 2) {
                    IDIJ += 2;
                    CH(I - 1, K, J) = WA[IDIJ - 1] * C1(I - 1, K, J) + WA[IDIJ] * C1(I, K, J);
                    CH(I, K, J) = WA[IDIJ - 1] * C1(I, K, J) - WA[IDIJ] * C1(I - 1, K, J);
                }
            }
        }
        for (int32_t J = 2; J <= IPPH; ++J) {
            const int32_t JC = IPP2 - J;
            for (int32_t K = 1; K <= L1; ++K) {
                for (int32_t I = 3; I <= IDO; I += 2) {
                    C1(I - 1, K, J) = CH(I - 1, K, J) + CH(I - 1, K, JC);
                    C1(I - 1, K, JC) = CH(I, K, J) - CH(I, K, JC);
                    C1(I, K, J) = CH(I, K, J) + CH(I, K, JC);
                    C1(I, K, JC) = CH(I - 1, K, JC) - CH(I - 1, K, J);
                }
            }
        }
    }
    for (int32_t J = 2; J <= IPPH; ++J) {
        const int32_t JC = IPP2 - J;
        for (int32_t K = 1; K <= L1; ++K) {
            C1(1, K, J) = CH(1, K, J) + CH(1, K, JC);
            C1(1, K, JC) = CH(1, K, JC) - CH(1, K, J);
        }
    }

    // Butterflies of the odd factor, the cosines and sines by rotation.
    double AR1 = 1.0;
    double AI1 = 0.0;
    for (int32_t L = 2; L <= IPPH; ++L) {
        const int32_t LC = IPP2 - L;
        const double AR1H = DCP * AR1 - DSP * AI1;
        AI1 = DCP * AI1 + DSP * AR1;
        AR1 = AR1H;
        for (int32_t IK = 1; IK <= IDL1; ++IK) {
            CH2(IK, L) = C2(IK, 1) + AR1 * C2(IK, 2);
            CH2(IK, LC) = AI1 * C2(IK, IP);
        }
        const double DC2 = AR1;
        const double DS2 = AI1;
        double AR2 = AR1;
        double AI2 = AI1;
        for (int32_t J = 3; J <= IPPH; ++J) {
            const int32_t JC = IPP2 - J;
            const double AR2H = DC2 * AR2 - DS2 * AI2;
            AI2 = DC2 * AI2 + DS2 * AR2;
            AR2 = AR2H;
            for (int32_t IK = 1; IK <= IDL1; ++IK) {
                CH2(IK, L) += AR2 * C2(IK, J);
                CH2(IK, LC) += AI2 * C2(IK, JC);
            }
        }
    }
    for (int32_t J = 2; J <= IPPH; ++J)
        for (int32_t IK = 1; IK <= IDL1; ++IK) CH2(IK, 1) += C2(IK, J);

    // Back into CC in the real-transform order.
    for (int32_t K = 1; K <= L1; ++K)
        for (int32_t I = 1; I <= IDO; ++I) CC(I, 1, K) = CH(I, K, 1);
    for (int32_t J = 2; J <= IPPH; ++J) {
        const int32_t JC = IPP2 - J;
        const int32_t J2 = J + J;
        for (int32_t K = 1; K <= L1; ++K) {
            CC(IDO, J2 - 2, K) = CH(1, K, J);
            CC(1, J2 - 1, K) = CH(1, K, JC);
        }
    }
    if (IDO == 1) return;
    for (int32_t J = 2; J <= IPPH; ++J) {
        const int32_t JC = IPP2 - J;
        const int32_t J2 = J + J;
        for (int32_t K = 1; K <= L1; ++K) {
            for (int32_t I = 3; I <= IDO; I += 2) {
                const int32_t IC = IDP2 - I;
                CC(I - 1, J2 - 1, K) = CH(I - 1, K, J) + CH(I - 1, K, JC);
                CC(IC - 1, J2 - 2, K) = CH(I - 1, K, J) - CH(I - 1, K, JC);
                CC(I, J2 - 1, K) = CH(I, K, J) + CH(I, K, JC);
                CC(IC, J2 - 2, K) = CH(I, K, JC) - CH(I, K, J);
            }
        }
    }
}

namespace {

// The stages of RFFTF1 on the sequence X[1..N], which is only read (X may be
// C itself). The data alternate between C and CH; the result is left in one
// of them, which is returned.
const double* etapas(const double X[], double C[], double CH[], const double WA[],
                     const int32_t IFAC[]) {
    const int32_t N = IFAC[1];
    const int32_t NF = IFAC[2];
    const double* datos = X;
    int32_t L2 = N;
    int32_t IW = N;
    for (int32_t K1 = 1; K1 <= NF; ++K1) {
        const int32_t IP = IFAC[NF - K1 + 3];
        const int32_t L1 = L2 / IP;
        const int32_t IDO = N / L2;
        const int32_t IDL1 = IDO * L1;
        IW -= (IP - 1) * IDO;
        double* hacia = datos == CH ? C : CH;
        // Twiddles of this stage, one block of IDO per butterfly leg, as
        // 1-based arrays.
        const double* W1 = WA + IW - 1;
        switch (IP) {
            case 4: RADF4(IDO, L1, datos, hacia, W1, W1 + IDO, W1 + 2 * IDO); break;
            case 2: RADF2(IDO, L1, datos, hacia, W1); break;
            case 3: RADF3(IDO, L1, datos, hacia, W1, W1 + IDO); break;
            case 5: RADF5(IDO, L1, datos, hacia, W1, W1 + IDO, W1 + 2 * IDO, W1 + 3 * IDO); break;
            default: {
                // The general pass works in place: its input must be one of
                // the work arrays.
                if (datos != C && datos != CH) {
                    std::memcpy(C + 1, datos + 1, static_cast<std::size_t>(N) * sizeof(double));
                    datos = C;
                    hacia = CH;
                }
                double* propio = datos == C ? C : CH;
                // It returns its result in its first array; with IDO = 1 it
                // reads its input from the second one.
                if (IDO == 1) {
                    RADFG(IDO, IP, L1, IDL1, hacia, hacia, hacia, propio, propio, W1);
                } else {
                    RADFG(IDO, IP, L1, IDL1, propio, propio, propio, hacia, hacia, W1);
                    hacia = propio;
                }
            }
        }
        datos = hacia;
        L2 = L1;
    }
    return datos;
}

}  // namespace

void RFFTF1(double C[], double CH[], const double WA[], const int32_t IFAC[]) {
    const double* resultado = etapas(C, C, CH, WA, IFAC);
    if (resultado != C)
        std::memcpy(C + 1, resultado + 1, static_cast<std::size_t>(IFAC[1]) * sizeof(double));
}

void FFTF(const double R[], double& AZERO, double A[], double B[]) {
    const int32_t N = wRFFTI01::N;
    if (N <= 0) return;
    if (N < 2) {
        AZERO = R[1];
        return;
    }
    if (N == 2) {
        AZERO = (R[1] + R[2]) * 0.5;
        A[1] = (R[1] - R[2]) * 0.5;
        return;
    }
    // The stages read R directly and leave the sequence of RFFTF1 in one of
    // the work arrays.
    const double* C = etapas(R, wRFFTI01::CPTR.data(), wRFFTI01::CHPTR.data(),
                             wRFFTI01::WAPTR.data(), wRFFTI01::IFACPTR.data());
    const double CF = 2.0 / static_cast<double>(N);
    AZERO = 0.5 * CF * C[1];
    const int32_t NS2 = (N + 1) / 2;
    int32_t I = 1;
    for (; I + 1 <= NS2 - 1; I += 2) {
        Par re, im;
        cargar(&C[2 * I], re, im);
        const Par a = CF * re, b = -CF * im;
        std::memcpy(&A[I], &a, sizeof a);
        std::memcpy(&B[I], &b, sizeof b);
    }
    for (; I <= NS2 - 1; ++I) {
        A[I] = CF * C[2 * I];
        B[I] = -CF * C[2 * I + 1];
    }
    if (N % 2 == 0) {
        A[NS2] = 0.5 * CF * C[N];
        B[NS2] = 0.0;
    }
}

}  // namespace Wrfftf01
