// The periodic steady state of a running circuit, reached in a few sweeps
// instead of waiting for its transient to die out.
//
// Between switchings a network is linear, so when its switchings depend on
// time alone one sweep maps the states at its start affinely onto the states
// at its end: F(x) = A x + b. The search runs the circuit's own sweeps: the
// first one from the start state, then one from the states it ended with and
// one from each of them moved along one state (n + 1 probes, n the number
// of independent states), which give A and b; the fixed point x = F(x) then
// follows from (I - A) x = b and is checked by one more sweep, with Newton
// steps on F where the states come back close but not close enough. Every
// sweep after the first starts at the same time past its start and with the
// same step, so all take the same steps and the map is the same every time.
// Where the states do not come back (switchings that depend on the states,
// a map that is not affine) the search falls back to running sweeps until
// the slowest natural mode of the network, known from the eigenvalues the
// stable-step computation works out, has decayed below half a unit of every
// display's last digit.
//
// The search acts only on the states, the time and the step at sweep ends:
// the memories, the displays and the screen are those of the circuit's
// normal sweeps, so the sweeps after the search are a normal run from the
// state it found (the first of them on the search's step grid: with the
// fixed point it repeats the checking sweep exactly).
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace estable {

// How the search ended.
enum class TMETODO {
  BUSCANDO,     // not yet
  SINESTADOS,   // no states: every sweep is periodic from the first
  PUNTOFIJO,    // the fixed point of the sweep map, checked by one sweep
  DECAIMIENTO,  // sweeps until the slowest mode had decayed
  SINDECAER,    // as DECAIMIENTO, but it had not decayed after the most sweeps allowed
};

// A display at a sweep end and half a unit of the last digit the panel shows.
struct TDISPLAY {
  double VALOR = 0.0;
  double MEDIAUNIDAD = 0.0;
};

// The states come back from the fixed point's sweep within this fraction of
// their size (the largest state, or the first sweep's change if larger).
inline constexpr double TOLERANCIA = 1e-6;
// Newton steps on the sweep map after the first fixed point, at most.
inline constexpr int NEWTONMAXIMO = 4;
// The fallback's sweeps, at most.
inline constexpr int DECAIMIENTOMAXIMO = 20000;

class TBUSQUEDA {
 public:
  // At every after-step call of the run, before anything else of it.
  void PASO();
  // At every sweep end: after the sweep-end blocks (the displays as they
  // leave them), before the time moves back. True when the search is over:
  // the sweep that starts next starts in the steady state. Until then it
  // sets the states the next sweep starts from.
  bool BARRIDO(const std::vector<TDISPLAY>& displays);

  TMETODO METODO() const { return metodo; }
  bool TERMINADA() const { return metodo != TMETODO::BUSCANDO; }
  // Sweeps the search ran (0 when none was needed).
  int BARRIDOS() const { return barridos; }
  // The relative residual of the last fixed-point check (NAN before any).
  double RESIDUO() const { return residuo; }
  // A sentence on how the steady state was reached, for the report's note.
  std::string NOTA() const;

 private:
  using TVECTOR = std::vector<double>;
  enum class TFASE { INICIO, SONDEO, COMPROBACION, DECAIMIENTO };

  TVECTOR ESTADOS() const;
  void REJILLA() const;
  void EMPEZAR(const TVECTOR& destino, const TVECTOR& final);
  bool RESOLVER(const TVECTOR& r, TVECTOR& paso) const;
  void SONDA(int j, const TVECTOR& final);
  bool IRADECAIMIENTO(const TVECTOR& final, const std::string& motivo);
  bool DECAER(const std::vector<TDISPLAY>& displays);

  TMETODO metodo = TMETODO::BUSCANDO;
  TFASE fase = TFASE::INICIO;
  int n = 0;
  int barridos = 0;
  int newton = 0;
  double residuo = NAN;
  double retraso = 0.0, paso0 = 0.0;  // time past the start and step of the search's sweeps
  double resto0 = 0.0;                 // and the engine's pending remainder of a rejected step
  std::string motivo;  // why the fallback ran

  bool primero = true;  // no after-step call yet

  // The search's sweeps so far: the states each started and ended with.
  std::vector<TVECTOR> inicios, finales;
  TVECTOR escala;               // probe sizes
  std::vector<TVECTOR> matriz;  // I - A, row by row
  TVECTOR inicio;               // the start of the sweep running now
  TVECTOR mejor;                // the start with the smallest residual so far
  double mejorresiduo = INFINITY;

  // The fallback: the slowest decay rate met (1/s), the displays at the last
  // sweep end, the largest change over its first sweeps, the sweeps it needs.
  double sigma = INFINITY;
  int barridosdecaimiento = 0;
  std::vector<double> anteriores;
  std::vector<double> cambio;
  int necesarios = -1;
};

}  // namespace estable
