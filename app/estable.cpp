#include "estable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "circuits/esqueleto.h"
#include "engine/fijapaso.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "platform/textos.h"

namespace estable {

namespace {

double MAXIMO(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

std::string CIENTIFICO(double v) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.1e", v);
  return texto;
}

// Circuits that set T back to zero at a sweep end drop the step's overshoot:
// their sweeps always start at time zero.
bool TIEMPOACERO() { return esqueleto::ENMARCHA != nullptr && esqueleto::ENMARCHA->TIEMPOACERO; }

}  // namespace

std::vector<double> TBUSQUEDA::ESTADOS() const {
  TVECTOR x(n);
  for (int j = 0; j < n; ++j) x[j] = variable::X0[variable::INDX[j + 1]];
  return x;
}

// Moves the states so that the next sweep starts from `destino` instead of
// `final`, the states the sweep ended with.
void TBUSQUEDA::EMPEZAR(const TVECTOR& destino, const TVECTOR& final) {
  using namespace variable;
  for (int i = 0; i < n; ++i) {
    X0[INDX[i + 1]] += destino[i] - final[i];
    X[INDX[i + 1]] = X0[INDX[i + 1]];
  }
  inicio = destino;
}

// Solves (I - A) paso = r; false when I - A is singular to working precision
// (a state that neither decays nor is driven back: no unique fixed point).
bool TBUSQUEDA::RESOLVER(const TVECTOR& r, TVECTOR& paso) const {
  std::vector<TVECTOR> m = matriz;
  TVECTOR v = r;
  double mayor = 0.0;
  for (const TVECTOR& f : m) mayor = std::max(mayor, MAXIMO(f));
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i) {
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    }
    if (!(std::fabs(m[p][k]) > 1e-13 * mayor)) return false;
    std::swap(m[p], m[k]);
    std::swap(v[p], v[k]);
    for (int i = k + 1; i < n; ++i) {
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < n; ++j) m[i][j] -= f * m[k][j];
      v[i] -= f * v[k];
    }
  }
  paso.assign(n, 0.0);
  for (int k = n - 1; k >= 0; --k) {
    double s = v[k];
    for (int j = k + 1; j < n; ++j) s -= m[k][j] * paso[j];
    paso[k] = s / m[k][k];
  }
  for (double x : paso) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

// Probe j (from 1): the first sweep's start moved along state j.
void TBUSQUEDA::SONDA(int j, const TVECTOR& final) {
  TVECTOR destino = inicios.front();
  destino[j - 1] += escala[j - 1];
  EMPEZAR(destino, final);
}

// The next sweep starts as the search's first did: the same time past its
// start and the same step, so that it takes the same steps. With switchings
// that depend on time alone the sweep map is then the same affine map every
// time, to round-off; left to itself the step grid slides against the
// switching instants from sweep to sweep, and the states at a sweep's end
// differ from one sweep to the next by a few thousandths.
void TBUSQUEDA::REJILLA() const {
  if (!TIEMPOACERO()) variable::T = variable::TFINAL + retraso;
  variable::DT = paso0;
  simul2::RESTO = resto0;
}

bool TBUSQUEDA::IRADECAIMIENTO(const TVECTOR& final, const std::string& porque) {
  fase = TFASE::DECAIMIENTO;
  motivo = porque;
  // Left to itself from here: the grid is no longer held.
  EMPEZAR(mejor.empty() ? final : mejor, final);
  return false;
}

void TBUSQUEDA::PASO() {
  using namespace variable;
  if (metodo != TMETODO::BUSCANDO) return;
  if (primero) {
    n = NX - REDUNDANCIA;
    if (n <= 0) {
      metodo = TMETODO::SINESTADOS;
      return;
    }
    inicio = ESTADOS();
  }
  primero = false;
  // The slowest decay among the network's modes (zero eigenvalues, states
  // without dynamics, are not among those the step computation keeps).
  if (fijapaso::CONAUTOVALORES) {
    for (int32_t i = 0; i < fijapaso::NAUTOVALORES; ++i) {
      sigma = std::min(sigma, -fijapaso::AUTOVALORRE[i] * fijapaso::ESCALAAUTOVALORES);
    }
  } else {
    sigma = NAN;
  }
}

bool TBUSQUEDA::BARRIDO(const std::vector<TDISPLAY>& displays) {
  if (metodo != TMETODO::BUSCANDO) return true;
  ++barridos;
  const TVECTOR final = ESTADOS();
  if (fase == TFASE::INICIO) {
    // The first sweep started at time zero with a fresh formulation; the
    // search's sweeps all start where the second does, on its step grid.
    retraso = variable::T - variable::TFINAL;
    paso0 = variable::DT;
    resto0 = simul2::RESTO;
    REJILLA();
    EMPEZAR(final, final);
    fase = TFASE::SONDEO;
    return false;
  }
  inicios.push_back(inicio);
  finales.push_back(final);
  if (fase != TFASE::DECAIMIENTO) REJILLA();
  switch (fase) {
    case TFASE::INICIO:
      break;
    case TFASE::SONDEO: {
      const int j = static_cast<int>(finales.size()) - 1;
      if (j == 0) {
        // Probe sizes: each state's own size, at least a hundredth of the largest.
        const double s = std::max(MAXIMO(final), MAXIMO(inicio));
        escala.assign(n, 1.0);
        if (s > 0.0) {
          for (int k = 0; k < n; ++k) {
            escala[k] = std::max({std::fabs(final[k]), std::fabs(inicio[k]), 1e-2 * s});
          }
        }
      }
      if (j < n) {
        SONDA(j + 1, final);
        return false;
      }
      // I - A, column by column from the probes, then the fixed point
      // x = p0 + (I - A)^-1 (F(p0) - p0).
      matriz.assign(n, TVECTOR(n, 0.0));
      for (int c = 0; c < n; ++c) {
        for (int i = 0; i < n; ++i) {
          const double a = (finales[c + 1][i] - finales[0][i]) / escala[c];
          matriz[i][c] = (i == c ? 1.0 : 0.0) - a;
        }
      }
      TVECTOR r(n), paso;
      for (int i = 0; i < n; ++i) r[i] = finales[0][i] - inicios[0][i];
      if (!RESOLVER(r, paso)) {
        return IRADECAIMIENTO(final, "the sweep map has no single fixed point");
      }
      TVECTOR destino = inicios[0];
      for (int i = 0; i < n; ++i) destino[i] += paso[i];
      fase = TFASE::COMPROBACION;
      EMPEZAR(destino, final);
      return false;
    }
    case TFASE::COMPROBACION: {
      // Against the size of the states and of the first sweep's transient.
      TVECTOR r(n), transitorio(n);
      for (int i = 0; i < n; ++i) {
        r[i] = final[i] - inicio[i];
        transitorio[i] = finales[0][i] - inicios[0][i];
      }
      const double tamano = std::max(MAXIMO(inicio), MAXIMO(transitorio));
      const double antes = residuo;
      residuo = MAXIMO(r) == 0.0 ? 0.0 : MAXIMO(r) / tamano;
      if (std::isnan(residuo)) residuo = INFINITY;
      if (residuo < mejorresiduo) {
        mejorresiduo = residuo;
        mejor = inicio;
      }
      if (residuo <= TOLERANCIA) {
        metodo = TMETODO::PUNTOFIJO;
        return true;
      }
      TVECTOR paso;
      if (newton < NEWTONMAXIMO && (newton == 0 || residuo < 0.5 * antes) && RESOLVER(r, paso)) {
        ++newton;
        TVECTOR destino = inicio;
        for (int i = 0; i < n; ++i) destino[i] += paso[i];
        EMPEZAR(destino, final);
        return false;
      }
      return IRADECAIMIENTO(final, "the states came back " + CIENTIFICO(residuo) +
                                       " off their size from the fixed point's sweep");
    }
    case TFASE::DECAIMIENTO:
      inicio = final;
      if (DECAER(displays)) {
        metodo = necesarios >= DECAIMIENTOMAXIMO ? TMETODO::SINDECAER : TMETODO::DECAIMIENTO;
        return true;
      }
      return false;
  }
  return false;
}

// The fallback, one sweep end at a time. The transient's part of a display
// shrinks at least as fast as the slowest mode, by q = exp(-sigma * sweep)
// per sweep: from a change c over a sweep, what is still to come after k more
// sweeps is at most c * q^(k+1) / (1 - q). The largest change over the first
// two sweeps (an oscillating transient may pass a display's value in one)
// fixes how many sweeps it takes to bring that below half a unit of the last
// digit of every display.
bool TBUSQUEDA::DECAER(const std::vector<TDISPLAY>& displays) {
  ++barridosdecaimiento;
  if (necesarios >= 0) return barridosdecaimiento >= necesarios;
  std::vector<double> valores;
  for (const TDISPLAY& d : displays) valores.push_back(d.VALOR);
  if (anteriores.size() != valores.size()) cambio.assign(valores.size(), 0.0);
  else {
    for (std::size_t i = 0; i < valores.size(); ++i) {
      const double c = std::fabs(valores[i] - anteriores[i]);
      if (!std::isnan(c)) cambio[i] = std::max(cambio[i], c);
    }
  }
  anteriores = valores;
  if (barridosdecaimiento < 3) return false;
  const double q = std::exp(-sigma * (variable::TFINAL - variable::TINICIAL));
  if (!(sigma > 0.0) || !(q < 1.0)) {
    necesarios = DECAIMIENTOMAXIMO;
    return false;
  }
  double k = 0.0;
  for (std::size_t i = 0; i < valores.size(); ++i) {
    const double media = displays[i].MEDIAUNIDAD;
    if (!(media > 0.0) || cambio[i] * q / (1.0 - q) <= media) continue;
    k = std::max(k, std::ceil(std::log(media * (1.0 - q) / (cambio[i] * q)) / std::log(q)));
  }
  necesarios = static_cast<int>(std::min<double>(barridosdecaimiento + k, DECAIMIENTOMAXIMO));
  return barridosdecaimiento >= necesarios;
}

std::string TBUSQUEDA::NOTA() const {
  switch (metodo) {
    case TMETODO::BUSCANDO:
      return "the search for the steady state did not end";
    case TMETODO::SINESTADOS:
      return "the circuit has no states: it is periodic from its first sweep";
    case TMETODO::PUNTOFIJO:
      return "started in the periodic steady state: the fixed point of the sweep map, found in " +
             textos::CUENTA(barridos, "sweep", "sweeps") + " (" + textos::CUENTA(n + 1, "probe", "probes") +
             ", " + textos::CUENTA(newton + 1, "check", "checks") +
             "; the states came back within " + CIENTIFICO(residuo) + " of their size)";
    case TMETODO::DECAIMIENTO:
    case TMETODO::SINDECAER: {
      char tau[48] = "unknown";
      if (sigma > 0.0 && std::isfinite(sigma)) std::snprintf(tau, sizeof tau, "%.3g s", 1.0 / sigma);
      std::string s = "no fixed point of the sweep map (" + motivo + "); ran " +
                      textos::CUENTA(barridos, "sweep", "sweeps") +
                      " until the slowest mode (time constant " + tau + ")";
      return s + (metodo == TMETODO::DECAIMIENTO
                      ? " had decayed below half a unit of every display's last digit"
                      : " had decayed, but it had not after the most sweeps allowed (" +
                            std::to_string(DECAIMIENTOMAXIMO) + ")");
    }
  }
  return "";
}

}  // namespace estable
