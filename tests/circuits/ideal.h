// Independent truths for the circuit tests: the ideal carrier written in
// closed form, the RMS value of a harmonic of a sampled window computed
// directly from the DFT sums, and panel keys typed while a circuit runs.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/wingraph.h"

namespace ideal {

// Triangle of period 1 and peaks +-1, 0 at phase 0 and rising: 4f on
// [0, 1/4], 2 - 4f on (1/4, 3/4], 4f - 4 on (3/4, 1).
inline double TRIANGULO(double d) {
  const double f = d - std::floor(d);
  if (f <= 0.25) return 4.0 * f;
  if (f <= 0.75) return 2.0 - 4.0 * f;
  return 4.0 * f - 4.0;
}

// RMS value of harmonic k (0: the mean's magnitude) of one window of samples,
// k < N/2: sqrt(a^2 + b^2) / sqrt(2) with a, b = 2/N * sum x_j cos|sin(2 pi k j / N).
inline double ARMONICO(const std::vector<double>& x, int k) {
  const double n = static_cast<double>(x.size());
  double a = 0.0, b = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double w = 2.0 * std::numbers::pi * k * static_cast<double>(j) / n;
    a += x[j] * std::cos(w);
    b += x[j] * std::sin(w);
  }
  if (k == 0) return std::abs(a) / n;
  return std::sqrt(a * a + b * b) * 2.0 / n / std::sqrt(2.0);
}

// Distortion: RMS of harmonics 2..25 over RMS of harmonics 1..25.
inline double DISTORSION(const std::vector<double>& x) {
  double s = 0.0;
  for (int k = 2; k <= 25; ++k) s += std::pow(ARMONICO(x, k), 2);
  return std::sqrt(s / (std::pow(ARMONICO(x, 1), 2) + s));
}

// A memory's window against the ideal waveform at its sample times. A sample
// is the mean over the sampling interval it closes, and the engine switches
// at most DTMIN after an instant, so a sample whose interval holds an ideal
// edge lies between the levels on either side: such a sample is accepted as
// lagged when it lies between the ideal values over [t - atraso, t]. Any
// other sample must agree within the tolerance.
struct TCOMPARACION {
  int N = 0;
  int FUERA = 0;       // samples that neither agree nor are lagged
  int ATRASADAS = 0;   // lagged samples
  double PEOR = 0.0;   // largest difference among the agreeing samples
  double SUMA = 0.0;   // sum of |measured - ideal| over all samples
  double CUADRADOS = 0.0;
  std::vector<double> IDEAL;  // the ideal samples
  // A bound on how far any harmonic's RMS value of the window can lie from
  // the ideal one's, given these sample differences: each differing sample
  // moves a harmonic's coefficients by 2/N times its difference, and by
  // Parseval the RMS of all harmonics' differences is at most the RMS of the
  // sample differences.
  double COTA() const {
    return std::min(std::sqrt(2.0) / N * SUMA, std::sqrt(CUADRADOS / N));
  }
  // The same bound for the root sum of squares over a set of harmonics.
  double COTAVECTOR(int armonicos) const {
    return std::min(std::sqrt(static_cast<double>(armonicos)) * COTA(), std::sqrt(CUADRADOS / N));
  }
};

// f(tc, t): the ideal value with the switches where the law puts them at tc
// and any continuous quantity (a load current) at t.
template <class F>
TCOMPARACION COMPARAR(const std::vector<double>& medida, const std::vector<double>& tiempos,
                      double atraso, double tolerancia, F f) {
  TCOMPARACION c;
  c.N = static_cast<int>(medida.size());
  for (std::size_t j = 0; j < medida.size(); ++j) {
    const double t = tiempos[j];
    const double v = f(t, t);
    c.IDEAL.push_back(v);
    const double e = std::abs(medida[j] - v);
    c.SUMA += e;
    c.CUADRADOS += e * e;
    if (e <= tolerancia) {
      c.PEOR = std::max(c.PEOR, e);
      continue;
    }
    double bajo = v, alto = v;
    // From one sub-step after t: an edge that falls on the sampling instant
    // itself reaches into the interval by the engine's last short step.
    for (int i = -1; i <= 32; ++i) {
      const double w = f(t - atraso * i / 32.0, t);
      bajo = std::min(bajo, w);
      alto = std::max(alto, w);
    }
    if (medida[j] >= bajo - tolerancia && medida[j] <= alto + tolerancia) {
      ++c.ATRASADAS;
    } else {
      ++c.FUERA;
    }
  }
  return c;
}

// The instants in [t0, t1) where the piecewise-constant g changes, each
// found by bisection on g itself to within a picosecond after scanning every
// `paso` seconds (levels shorter than `paso` would be missed: choose it below
// the waveform's shortest pulse).
template <class G>
std::vector<double> INSTANTES(double t0, double t1, double paso, G g) {
  std::vector<double> r;
  double a = t0, ga = g(t0);
  while (a < t1) {
    const double b = std::min(a + paso, t1);
    const double gb = g(b);
    if (gb != ga) {
      double lo = a, hi = b;
      while (hi - lo > 1e-12) {
        const double m = 0.5 * (lo + hi);
        (g(m) == ga ? lo : hi) = m;
      }
      r.push_back(hi);
    }
    a = b;
    ga = gb;
  }
  return r;
}

// The exact mean of the piecewise-constant g over [a, b], level by level.
template <class G>
double MEDIA(double a, double b, double paso, G g) {
  std::vector<double> t = INSTANTES(a, b, paso, g);
  t.insert(t.begin(), a);
  t.push_back(b);
  double s = 0.0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) s += g(0.5 * (t[i] + t[i + 1])) * (t[i + 1] - t[i]);
  return s / (b - a);
}

// The exact harmonics of a periodic piecewise-constant waveform g of period
// `periodo`, as a memory of n interval means per period shows them: the
// Fourier series integrated level by level between the instants where g
// changes, each harmonic k then scaled by the interval mean's own factor
// sin(pi k / n) / (pi k / n). Returns the RMS values of harmonics 0..kmax.
template <class G>
std::vector<double> SERIEEXACTA(G g, double periodo, int n, int kmax, double paso) {
  std::vector<double> t = INSTANTES(0.0, periodo, paso, g);
  t.insert(t.begin(), 0.0);
  t.push_back(periodo);
  std::vector<std::complex<double>> c(kmax + 1, 0.0);
  const double w = 2.0 * std::numbers::pi / periodo;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const double nivel = g(0.5 * (t[i] + t[i + 1]));
    c[0] += nivel * (t[i + 1] - t[i]);
    for (int k = 1; k <= kmax; ++k) {
      // integral of exp(-i k w t) over [t_i, t_i+1]
      c[k] += nivel * (std::polar(1.0, -k * w * t[i]) - std::polar(1.0, -k * w * t[i + 1])) /
              std::complex<double>(0.0, k * w);
    }
  }
  std::vector<double> rms(kmax + 1);
  rms[0] = std::abs(c[0]) / periodo;
  for (int k = 1; k <= kmax; ++k) {
    const double x = std::numbers::pi * k / n;
    rms[k] = std::abs(c[k]) * 2.0 / periodo / std::sqrt(2.0) * std::sin(x) / x;
  }
  return rms;
}

// What the panel shows from such harmonics: the distortion over 2..25 and
// the ratios U3/U1 .. U11/U1.
struct TMEDIDASEXACTAS {
  double DISTORSION;
  double R[5];
};
inline TMEDIDASEXACTAS MEDIDASEXACTAS(const std::vector<double>& rms) {
  double s = 0.0;
  for (int k = 2; k <= 25; ++k) s += rms[k] * rms[k];
  TMEDIDASEXACTAS m{std::sqrt(s / (rms[1] * rms[1] + s)), {}};
  for (int i = 0; i < 5; ++i) m.R[i] = rms[3 + 2 * i] / rms[1];
  return m;
}

// Three decimals' worth of agreement: ratios within max(1 %, 0.002) and
// distortions within max(0.5 %, 0.002) of the exact value.
inline double TOLERANCIARAZON(double exacto) { return std::max(0.01 * exacto, 0.002); }
inline double TOLERANCIADISTORSION(double exacto) { return std::max(0.005 * exacto, 0.002); }

// How many times the piecewise-constant g changes over [t0, t1], looked at
// every `paso` seconds.
template <class G>
int FLANCOS(double t0, double t1, double paso, G g) {
  int n = 0;
  double anterior = g(t0);
  for (double t = t0 + paso; t <= t1; t += paso) {
    const double v = g(t);
    n += v != anterior;
    anterior = v;
  }
  return n;
}

// Keys typed one per after-step call, as a user's typing reaches the panel's
// polling; TECLEAR is meant to be called from a run's after-step callback.
inline std::string TECLAS;
inline std::size_t SIGUIENTE = 0;
inline void ESCRIBIR(const std::string& teclas) {
  TECLAS = teclas;
  SIGUIENTE = 0;
}
inline void TECLEAR() {
  if (SIGUIENTE < TECLAS.size() && !wingraph::KeyPressed()) headless::InjectChar(TECLAS[SIGUIENTE++]);
}

}  // namespace ideal
