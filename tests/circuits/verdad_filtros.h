// The exact periodic steady state of the filters of circuits 10 and 11,
// driven by the ideal leg voltages: the filter's state equations solved
// exactly over every interval between switching instants (matrix exponential
// of the augmented system), and the harmonic measures of a window of
// samples. Nothing of the engine, the circuits or the carrier module is used:
// it is the truth the simulated circuits are checked against.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace verdad_filtros {

inline constexpr double PERIODO = 0.02;
inline constexpr long double PI = 3.141592653589793238462643383279502884L;

// ---- The truth -------------------------------------------------------------

using Real = long double;
using Vector = std::vector<Real>;
using Matriz = std::vector<Vector>;

inline Matriz Producto(const Matriz& a, const Matriz& b) {
  const size_t n = a.size();
  Matriz c(n, Vector(n, 0.0L));
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < n; ++k) {
      for (size_t j = 0; j < n; ++j) c[i][j] += a[i][k] * b[k][j];
    }
  }
  return c;
}

// exp(a) by scaling and squaring of a Taylor series.
inline Matriz Exponencial(Matriz a) {
  const size_t n = a.size();
  Real norma = 0.0L;
  for (const Vector& f : a) {
    Real s = 0.0L;
    for (Real x : f) s += std::fabs(x);
    norma = std::max(norma, s);
  }
  int cuadrados = 0;
  while (norma > 0.125L) {
    norma /= 2.0L;
    ++cuadrados;
  }
  const Real escala = std::ldexp(1.0L, -cuadrados);
  for (Vector& f : a) {
    for (Real& x : f) x *= escala;
  }
  Matriz e(n, Vector(n, 0.0L)), termino(n, Vector(n, 0.0L));
  for (size_t i = 0; i < n; ++i) e[i][i] = termino[i][i] = 1.0L;
  for (int k = 1; k <= 20; ++k) {
    termino = Producto(termino, a);
    for (auto& f : termino) {
      for (Real& x : f) x /= k;
    }
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) e[i][j] += termino[i][j];
    }
  }
  for (int k = 0; k < cuadrados; ++k) e = Producto(e, e);
  return e;
}

// x' = A x + b with A and b constant over an interval: the affine map
// x(t0 + tau) = F x(t0) + g, from exp of the augmented matrix [[A, b], [0, 0]].
struct Afin {
  Matriz F;
  Vector g;
};
inline Afin Propagador(const Matriz& A, const Vector& b, Real tau) {
  const size_t n = A.size();
  Matriz m(n + 1, Vector(n + 1, 0.0L));
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) m[i][j] = A[i][j] * tau;
    m[i][n] = b[i] * tau;
  }
  const Matriz e = Exponencial(m);
  Afin r{Matriz(n, Vector(n)), Vector(n)};
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) r.F[i][j] = e[i][j];
    r.g[i] = e[i][n];
  }
  return r;
}
inline Vector Aplicar(const Afin& p, const Vector& x) {
  Vector y = p.g;
  for (size_t i = 0; i < x.size(); ++i) {
    for (size_t j = 0; j < x.size(); ++j) y[i] += p.F[i][j] * x[j];
  }
  return y;
}

// Solves m x = v by Gaussian elimination with partial pivoting.
inline Vector Resolver(Matriz m, Vector v) {
  const size_t n = v.size();
  for (size_t k = 0; k < n; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < n; ++i) {
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    }
    std::swap(m[p], m[k]);
    std::swap(v[p], v[k]);
    for (size_t i = k + 1; i < n; ++i) {
      const Real f = m[i][k] / m[k][k];
      for (size_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
      v[i] -= f * v[k];
    }
  }
  Vector x(n);
  for (size_t k = n; k-- > 0;) {
    Real s = v[k];
    for (size_t j = k + 1; j < n; ++j) s -= m[k][j] * x[j];
    x[k] = s / m[k][k];
  }
  return x;
}

// Sine-triangle comparison written out from the switching law: the reference
// m*sin(2*pi*t/0.02) below the triangle of period 0.02/p, peaks +-1, rising
// through 0 at t = 0.
inline bool DebajoDeLaPortadora(Real t, Real m, int p) {
  Real f = t * p / PERIODO;
  f -= std::floor(f);
  const Real tri = f <= 0.25L ? 4.0L * f : (f <= 0.75L ? 2.0L - 4.0L * f : 4.0L * f - 4.0L);
  return m * std::sin(2.0L * PI * t / PERIODO) < tri;
}

// The instants in [0, PERIODO) where a logical function of time changes,
// found on a fine grid and refined by bisection.
inline std::vector<Real> Conmutaciones(const std::function<bool(Real)>& f) {
  constexpr int PUNTOS = 40000;
  std::vector<Real> t;
  bool antes = f(0.0L);
  for (int i = 1; i <= PUNTOS; ++i) {
    const Real b = PERIODO * i / PUNTOS;
    const bool ahora = f(b);
    if (ahora != antes) {
      Real lo = PERIODO * (i - 1) / PUNTOS, hi = b;
      for (int k = 0; k < 80; ++k) {
        const Real m = 0.5L * (lo + hi);
        (f(m) == antes ? lo : hi) = m;
      }
      if (hi < PERIODO) t.push_back(hi);
    }
    antes = ahora;
  }
  return t;
}

// A filter driven by a piecewise-constant input: the state equations of each
// interval (they depend on the switch state at the interval's middle), the
// periodic steady state, and the state at any time of the period.
struct Filtro {
  std::function<void(Real t, Matriz& A, Vector& b)> ECUACIONES;
  std::vector<Real> INSTANTES;  // switching instants, sorted, in [0, PERIODO)
  std::vector<Real> BORDES;     // 0, the instants, PERIODO
  std::vector<Vector> INICIOS;  // steady state at every edge

  void Preparar(size_t n, const Vector* desde = nullptr, int periodos = 0) {
    BORDES = {0.0L};
    for (Real t : INSTANTES) BORDES.push_back(t);
    BORDES.push_back(PERIODO);
    // The period's affine map, then its fixed point (or, from a given state,
    // the state after `periodos` whole periods).
    Afin total{Matriz(n, Vector(n, 0.0L)), Vector(n, 0.0L)};
    for (size_t i = 0; i < n; ++i) total.F[i][i] = 1.0L;
    std::vector<Afin> tramos;
    for (size_t k = 0; k + 1 < BORDES.size(); ++k) {
      Matriz A;
      Vector b;
      ECUACIONES(0.5L * (BORDES[k] + BORDES[k + 1]), A, b);
      tramos.push_back(Propagador(A, b, BORDES[k + 1] - BORDES[k]));
      const Afin& p = tramos.back();
      Afin nuevo{Producto(p.F, total.F), Aplicar(p, total.g)};
      total = nuevo;
    }
    Vector x0;
    if (desde != nullptr) {
      x0 = *desde;
      for (int k = 0; k < periodos; ++k) x0 = Aplicar(total, x0);
    } else {
      Matriz m = total.F;
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) m[i][j] = (i == j ? 1.0L : 0.0L) - m[i][j];
      }
      x0 = Resolver(m, total.g);
    }
    INICIOS = {x0};
    for (const Afin& p : tramos) INICIOS.push_back(Aplicar(p, INICIOS.back()));
  }

  Vector Estado(Real t) const {
    t -= PERIODO * std::floor(t / PERIODO);
    const size_t k = std::upper_bound(BORDES.begin(), BORDES.end(), t) - BORDES.begin() - 1;
    Matriz A;
    Vector b;
    ECUACIONES(0.5L * (BORDES[k] + BORDES[k + 1]), A, b);
    return Aplicar(Propagador(A, b, t - BORDES[k]), INICIOS[k]);
  }

  // Distance from t to the nearest switching instant, over the period's ends.
  Real Distancia(Real t) const {
    t -= PERIODO * std::floor(t / PERIODO);
    Real d = 1.0L;
    for (Real s : INSTANTES) {
      d = std::min({d, std::fabs(t - s), std::fabs(t - s + PERIODO), std::fabs(t - s - PERIODO)});
    }
    return d;
  }
};

// Circuit 10's filter: states vC1, iL1, vC2 (the load voltage), iL2. The leg
// is on the upper rail (+100 V through two shunts) while the reference is at
// or above the carrier, on the lower one (-100 V, one shunt) otherwise.
struct Verdad10 {
  Real x, y, r0, m;
  int p;
  Filtro f;

  bool Alto(Real t) const { return !DebajoDeLaPortadora(t, m, p); }

  void Preparar(const Vector* desde = nullptr, int periodos = 0) {
    f.INSTANTES = Conmutaciones([this](Real t) { return Alto(t); });
    f.ECUACIONES = [this](Real t, Matriz& A, Vector& b) {
      const Real w = 2.0L * PI * 50.0L;
      const Real c1 = 1.0L / (x * w), l1 = x / w, c2 = y / w, l2 = 1.0L / (y * w);
      const bool alto = Alto(t);
      const Real rs = alto ? 0.002L : 0.001L, e = alto ? 100.0L : -100.0L;
      A = {{0.0L, 1.0L / c1, 0.0L, 0.0L},
           {-1.0L / l1, -rs / l1, -1.0L / l1, 0.0L},
           {0.0L, 1.0L / c2, -1.0L / (r0 * c2), -1.0L / c2},
           {0.0L, 0.0L, 1.0L / l2, 0.0L}};
      b = {0.0L, e / l1, 0.0L, 0.0L};
    };
    f.Preparar(4, desde, periodos);
  }
  // Memory 1, the leg output V[4]; memory 2, the load voltage V[7].
  Real V4(Real t) const {
    const Vector s = f.Estado(t);
    return Alto(t) ? 100.0L - 0.001L * s[1] : -100.0L;
  }
  Real V7(Real t) const { return f.Estado(t)[2]; }
};

// Circuit 11's filter, per phase: with three equal phases on a floating
// star, the star point follows the mean of the three leg voltages in steady
// state, so phase 1 is a filter of its own driven by u = v1 - (v1+v2+v3)/3.
// States: the inductor current iL and the capacitor voltage vC = V9 - V12.
struct Verdad11 {
  Real l0, c0, r0, m;
  int p;
  Filtro f;
  static constexpr Real RP = 1000.0L;

  Real U(Real t) const {
    // Legs 1, 2, 3 switch on the law at t + 2/3, t + 1/3 and t periods; a leg
    // is on the upper rail (+100 V) while its reference is below the carrier.
    const Real v1 = DebajoDeLaPortadora(t + 0.013333333333333334L, m, p) ? 100.0L : -100.0L;
    const Real v2 = DebajoDeLaPortadora(t + 0.006666666666666667L, m, p) ? 100.0L : -100.0L;
    const Real v3 = DebajoDeLaPortadora(t, m, p) ? 100.0L : -100.0L;
    return v1 - (v1 + v2 + v3) / 3.0L;
  }

  void Preparar() {
    f.INSTANTES = Conmutaciones([this](Real t) { return U(t) > 0.0L; });
    // u takes four levels: collect every change, not only its sign's.
    std::vector<Real> todos;
    for (Real d : {0.013333333333333334L, 0.006666666666666667L, 0.0L}) {
      for (Real t : Conmutaciones([this, d](Real t) { return DebajoDeLaPortadora(t + d, m, p); })) {
        todos.push_back(t);
      }
    }
    std::sort(todos.begin(), todos.end());
    f.INSTANTES = todos;
    f.ECUACIONES = [this](Real t, Matriz& A, Vector& b) {
      const Real u = U(t);
      A = {{0.0L, -1.0L / l0}, {1.0L / c0, -(1.0L / RP + 1.0L / r0) / c0}};
      b = {u / l0, u / (RP * c0)};
    };
    f.Preparar(2);
  }
  Real Fase(Real t) const { return f.Estado(t)[1]; }
  Real Corriente(Real t) const {
    const Vector s = f.Estado(t);
    return s[0] + (U(t) - s[1]) / RP;
  }
};

// Mean squares of harmonics 0..k of one window of samples (the memory's
// definitions), by a direct DFT.
inline std::vector<double> Armonicas(const std::vector<double>& x, int kmax) {
  const size_t n = x.size();
  std::vector<double> p;
  for (int k = 0; k <= kmax; ++k) {
    Real a = 0.0L, b = 0.0L;
    for (size_t j = 0; j < n; ++j) {
      a += x[j] * std::cos(2.0L * PI * k * j / n);
      b += x[j] * std::sin(2.0L * PI * k * j / n);
    }
    if (k == 0) {
      p.push_back(static_cast<double>((a / n) * (a / n)));
    } else {
      a *= 2.0L / n;
      b *= 2.0L / n;
      p.push_back(static_cast<double>((a * a + b * b) / 2.0L));
    }
  }
  return p;
}
inline double Distorsion(const std::vector<double>& p) {
  double s = 0.0;
  for (int k = 2; k <= 25; ++k) s += p[k];
  return std::sqrt(s / (p[1] + s));
}

}  // namespace verdad_filtros
