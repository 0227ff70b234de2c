// Independent truths for the circuit tests: the ideal carrier written in
// closed form, the RMS value of a harmonic of a sampled window computed
// directly from the DFT sums, and panel keys typed while a circuit runs.
#pragma once

#include <algorithm>
#include <cmath>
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

// A memory's window against the ideal waveform sampled at its instants.
// The engine changes a time-driven switch only at the start of the first step
// that begins after the switching law changed (plus one last short step), so
// a sample taken within one step after an ideal edge may still show the level
// from before it: such a sample is accepted as lagged when it lies between
// the ideal values over [t - atraso, t]. Any other sample must agree within
// the tolerance.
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
    for (int i = 1; i <= 32; ++i) {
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
