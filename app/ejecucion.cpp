#include "ejecucion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <iostream>
#include <sstream>

#include "alcanzables.h"
#include "archivos.h"
#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "panel/ajuste.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace ejecucion {

namespace {

using ajuste::AJUSTABLES;
using ajuste::TAJUSTABLE;
using archivos::ESCRIBIRARCHIVO;
using archivos::ESCRIBIRCONMOTIVO;
using archivos::ESCRIBIRTODO;
using archivos::GUARDARPNG;
using archivos::NOESCRITO;

struct TESTADO {
  const argumentos::OPCIONES* OPC = nullptr;
  std::vector<argumentos::TFIJAR> FIJAR;     // applied before the first sweep, in order
  const argumentos::TVARIAR* VARIAR = nullptr;  // every value checked before the first sweep
  const double* VARIADO = nullptr;  // a --vary point: the value it sets, typed after the --set ones
  int TUBO = -1;                 // a --vary point: where it sends its result
  bool PNGESCRITO = false;
  std::string CUADRO;            // the last sweep's picture, its traces at the right edge
  bool CSVESCRITO = false;
  std::deque<char> PENDIENTES;   // keys not yet handed to the keyboard buffer
  int BARRIDO = 0;               // completed sweeps
  int MINIMO = 0;                // sweeps to run at least
  bool ASENTAR = false;          // go on until the displays settle
  int ULTIMATECLA = 0;           // the sweep in which the last key was handed over
  bool PROLONGADO = false;       // keys were left at the sweep that should have been the last
  bool FINAL = false;            // this sweep end is the last one
  bool ASENTADO = true;
  std::vector<std::vector<double>> HISTORIA;  // displays at each sweep end, the last three
  std::chrono::steady_clock::time_point INICIO;
  TRESUMEN RESUMEN;
  bool FALLOARCHIVO = false;
  bool FIJADO = false;
  std::string ERRORUSO;  // a --set or --vary value the panel cannot take
  std::string NOTA;
  // The steady start: the search runs sweeps of its own before sweep 1.
  bool BUSCANDO = false;
  estable::TBUSQUEDA BUSQUEDA;
};

TESTADO CORRIDA;

void ENCOLAR(int barrido) {
  const auto t = CORRIDA.OPC->TECLAS.find(barrido);
  if (t != CORRIDA.OPC->TECLAS.end()) {
    for (char c : t->second) CORRIDA.PENDIENTES.push_back(c);
  }
}

// The displays as the search for the steady state reads them.
std::vector<estable::TDISPLAY> DISPLAYSESTABLE() {
  std::vector<estable::TDISPLAY> lista;
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    const auto* d = dynamic_cast<const ucntrl::TDSPLYNREAL*>(p.get());
    if (d == nullptr) continue;
    const int decimales = d->DECIMALES;
    lista.push_back({*d->PVAR, decimales >= 0 ? 0.5 * std::pow(10.0, -decimales)
                                              : 0.025 * std::fabs(*d->PVAR)});
  }
  return lista;
}

// The search is over: sweep 1 starts now. A --vary without --sweeps then
// needs a single sweep, unless keys follow (they may start a transient of
// their own, so the displays settle as before) or the circuit has no states
// (its displays settle as they always did, every sweep being periodic).
void TERMINARBUSQUEDA() {
  CORRIDA.BUSCANDO = false;
  ENCOLAR(1);
  if (CORRIDA.ASENTAR && CORRIDA.OPC->TECLAS.empty() &&
      CORRIDA.BUSQUEDA.METODO() != estable::TMETODO::SINESTADOS) {
    CORRIDA.ASENTAR = false;
    CORRIDA.MINIMO = 1;
  }
}

// Before the circuit's start-up: the panel exists by the first call, and
// the circuit's own start-up then sees the values set.
void INICIOLOTE() {
  if (CORRIDA.FIJADO) return;
  CORRIDA.FIJADO = true;
  CORRIDA.ERRORUSO = alcanzables::FIJARCONTROLES(CORRIDA.FIJAR, CORRIDA.VARIAR, CORRIDA.VARIADO, CORRIDA.OPC->CIRCUITO);
  // A run that cannot go on only finishes its first sweep, without drawing.
  if (!CORRIDA.ERRORUSO.empty()) wingraph::SetNullDrawing(true);
}

// Runs before the panel's polling pass of the same step, so a key handed over
// here is read in that pass; one at a time, so the ring never overflows.
void PASO() {
  // Nearly every step: no search running and no key waiting to be typed.
  if (!CORRIDA.BUSCANDO && CORRIDA.PENDIENTES.empty()) return;
  if (!CORRIDA.ERRORUSO.empty() || CORRIDA.FINAL) return;
  if (CORRIDA.BUSCANDO) {
    CORRIDA.BUSQUEDA.PASO();
    if (!CORRIDA.BUSQUEDA.TERMINADA()) return;
    TERMINARBUSQUEDA();
  }
  if (!CORRIDA.PENDIENTES.empty() && !wingraph::KeyPressed()) {
    headless::InjectChar(CORRIDA.PENDIENTES.front());
    CORRIDA.PENDIENTES.pop_front();
    CORRIDA.ULTIMATECLA = CORRIDA.BARRIDO + 1;
  }
}

// Whether this sweep end is the last as far as the sweep count and the key
// script go. Every scripted key is typed: when keys are left at the sweep
// that should have been the last, the run goes on until they are typed and
// one whole sweep has run after the last of them.
bool FINALDEGUION() {
  const bool quedan = !CORRIDA.PENDIENTES.empty() || wingraph::KeyPressed();
  if (CORRIDA.BARRIDO < CORRIDA.MINIMO) return false;
  if (quedan) {
    CORRIDA.PROLONGADO = true;
    return false;
  }
  return !CORRIDA.PROLONGADO || CORRIDA.BARRIDO > CORRIDA.ULTIMATECLA;
}

void BARRIDOCOMPLETO() {
  if (CORRIDA.BUSCANDO && CORRIDA.ERRORUSO.empty()) return;  // the search's sweeps are not counted
  ++CORRIDA.BARRIDO;
  if (!CORRIDA.ERRORUSO.empty()) return;
  CORRIDA.FINAL = FINALDEGUION();
  // The picture is saved once the sweep's measures are taken (GUARDARCUADRO).
  if (CORRIDA.FINAL && !CORRIDA.OPC->PNG.empty()) CORRIDA.CUADRO = headless::Snapshot();
  ENCOLAR(CORRIDA.BARRIDO + 1);
}

// The last sweep's picture as it was when the sweep was complete (its traces
// at the right edge, the spectra of the sweep before), with the displays
// written again as the panel's next refresh would write them: the values the
// report prints, measured at the sweep's end, after that picture was taken.
void GUARDARCUADRO() {
  if (CORRIDA.CUADRO.empty()) return;
  headless::Restore(CORRIDA.CUADRO);
  CORRIDA.CUADRO.clear();
  ucntrl::DISPLAYS.ACTUARONKEY(ucntrl::SINTECLA);
  const std::string motivo = ESCRIBIRCONMOTIVO(CORRIDA.OPC->PNG, GUARDARPNG);
  CORRIDA.PNGESCRITO = motivo.empty();
  if (!CORRIDA.PNGESCRITO) {
    NOESCRITO(CORRIDA.OPC->PNG, motivo);
    CORRIDA.FALLOARCHIVO = true;
  }
}

// A display has settled when its change over the last sweep is below half a
// unit of the last digit the panel shows and, if the changes shrink from
// sweep to sweep (a decaying transient), so is the change still to come when
// they keep shrinking by the same ratio; changes that do not shrink (the
// jitter of the adaptive step) must stay below a tenth of that.
bool ASENTADO() {
  const std::size_t n = CORRIDA.HISTORIA.size();
  if (n < 3) return false;
  const std::vector<double>& a = CORRIDA.HISTORIA[n - 3];
  const std::vector<double>& b = CORRIDA.HISTORIA[n - 2];
  const std::vector<double>& c = CORRIDA.HISTORIA[n - 1];
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (std::isnan(c[i]) && std::isnan(b[i])) continue;
    const auto* d = dynamic_cast<const ucntrl::TDSPLYNREAL*>(ucntrl::DISPLAYS.LISTA[i].get());
    const int decimales = d != nullptr ? d->DECIMALES : 3;
    const double media =
        decimales >= 0 ? 0.5 * std::pow(10.0, -decimales) : 0.025 * std::fabs(c[i]);
    const double d1 = std::fabs(c[i] - b[i]);
    const double d0 = std::fabs(b[i] - a[i]);
    if (d1 == 0.0) continue;
    if (!(d1 <= media)) return false;
    if (d1 < d0) {
      // Shrinking, as a decaying transient does: what is still to come.
      const double r = d1 / d0;
      if (!(d1 * r / (1.0 - r) <= media)) return false;
    } else if (!(d1 <= 0.1 * media)) {
      // Not shrinking: only a jitter far below the last digit counts as settled.
      return false;
    }
  }
  return true;
}

// Memory contents oldest first, then the spectrum from the last FFT.
void ESCRIBIRCSV(std::ostream& csv) {
  csv << "memory,section,index,x,value\n";
  csv.precision(10);
  for (const esqueleto::TMEMORIACIRCUITO& m : esqueleto::ENMARCHA->MEMORIAS) {
    const memorias::TMEMORIA& mem = **m.MEMORIA;
    for (int j = 0; j < mem.N; ++j) {
      const int k = (mem.IS_ - 1 + j) % mem.N + 1;
      const double t = mem.TS - mem.DT * (mem.N - j);
      csv << m.NOMBRE << ",window," << j + 1 << "," << t << "," << mem.PV[k] << "\n";
    }
    for (int k = 0; k <= mem.N / 2; ++k) {
      csv << m.NOMBRE << ",spectrum," << k << "," << k / mem.LONGBARRIDO << ","
          << std::sqrt(mem.POTENCIAARMONICA(k)) << "\n";
    }
  }
}

void BARRIDOMEDIDO() {
  if (!CORRIDA.ERRORUSO.empty()) {
    esqueleto::DETENER = true;
    return;
  }
  if (CORRIDA.BUSCANDO) {
    if (CORRIDA.BUSQUEDA.BARRIDO(DISPLAYSESTABLE())) TERMINARBUSQUEDA();
    return;
  }
  if (CORRIDA.ASENTAR) {
    std::vector<double> valores;
    for (const auto& p : ucntrl::DISPLAYS.LISTA) {
      const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
      valores.push_back(d != nullptr ? *d->PVAR : NAN);
    }
    CORRIDA.HISTORIA.push_back(std::move(valores));
    if (CORRIDA.HISTORIA.size() > 3) CORRIDA.HISTORIA.erase(CORRIDA.HISTORIA.begin());
    if (CORRIDA.FINAL) {
      CORRIDA.ASENTADO = ASENTADO();
      if (!CORRIDA.ASENTADO && CORRIDA.BARRIDO < argumentos::BARRIDOSMAXIMOS) CORRIDA.FINAL = false;
    }
  }
  if (!CORRIDA.FINAL) {
    CORRIDA.CUADRO.clear();  // not settled yet: a later sweep is the last
    return;
  }
  GUARDARCUADRO();
  const auto ahora = std::chrono::steady_clock::now();
  TRESUMEN& r = CORRIDA.RESUMEN;
  r.BARRIDOS = CORRIDA.BARRIDO;
  r.TIEMPOSIMULADO = (CORRIDA.BARRIDO + CORRIDA.BUSQUEDA.BARRIDOS()) * (variable::TFINAL - variable::TINICIAL);
  r.TIEMPOREAL = std::chrono::duration<double>(ahora - CORRIDA.INICIO).count();
  r.FORMULACIONES = simul2::CUENTAS.FORMULACIONES;
  r.ACEPTADOS = simul2::CUENTAS.ACEPTADOS;
  r.RECHAZADOS = simul2::CUENTAS.RECHAZADOS;
  r.ACIERTOS = simul2::CUENTAS.ACIERTOS;
  r.FALLOS = simul2::CUENTAS.FALLOS;
  // A --vary says how its points started in its heading; a point's own note
  // only when it had to fall back.
  const estable::TMETODO metodo = CORRIDA.BUSQUEDA.METODO();
  if (CORRIDA.VARIAR == nullptr ? CORRIDA.OPC->ESTABLE
                          : metodo != estable::TMETODO::PUNTOFIJO &&
                                metodo != estable::TMETODO::SINESTADOS) {
    CORRIDA.NOTA = CORRIDA.BUSQUEDA.NOTA();
  }
  if (CORRIDA.PROLONGADO) {
    CORRIDA.NOTA += std::string(CORRIDA.NOTA.empty() ? "" : "; ") + "the scripted keys did not all fit in " +
              textos::CUENTA(CORRIDA.MINIMO, "sweep", "sweeps") +
              "; the run went on to sweep " + std::to_string(CORRIDA.BARRIDO) +
              ", one whole sweep after the last key was typed (sweep " +
              std::to_string(CORRIDA.ULTIMATECLA) + ")";
  }
  if (CORRIDA.ASENTAR && !CORRIDA.ASENTADO) {
    CORRIDA.NOTA += std::string(CORRIDA.NOTA.empty() ? "" : "; ") + "the displays had not settled after " +
              textos::CUENTA(CORRIDA.BARRIDO, "sweep", "sweeps");
  }
  if (!CORRIDA.OPC->CSV.empty()) {
    std::ostringstream csv;
    ESCRIBIRCSV(csv);
    const std::string motivo = ESCRIBIRCONMOTIVO(
        CORRIDA.OPC->CSV, [&](const std::string& ruta) { return ESCRIBIRARCHIVO(ruta, csv.str()); });
    CORRIDA.CSVESCRITO = motivo.empty();
    if (!CORRIDA.CSVESCRITO) {
      NOESCRITO(CORRIDA.OPC->CSV, motivo);
      CORRIDA.FALLOARCHIVO = true;
    }
  }
  esqueleto::DETENER = true;
}

// The circuit's own end (a scripted exit key) cuts the run short: what it
// was asked to write and has not is said, and the exit code is 1. A --vary
// point tells its parent instead, which names the files.
int FINLOTE() {
  if (CORRIDA.TUBO >= 0) {
    ESCRIBIRTODO(CORRIDA.TUBO, "F\n");
    return 1;
  }
  std::string faltan;
  for (const auto& [archivo, escrito] : {std::pair{CORRIDA.OPC->PNG, CORRIDA.PNGESCRITO},
                                         std::pair{CORRIDA.OPC->CSV, CORRIDA.CSVESCRITO}}) {
    if (!archivo.empty() && !escrito) faltan += (faltan.empty() ? "" : ", ") + archivo;
  }
  if (faltan.empty()) return 0;
  std::cerr << "korvel-batch: the circuit ended by its exit key before " << faltan
            << (faltan.find(", ") == std::string::npos ? " was" : " were") << " written\n";
  return 1;
}

}  // namespace

TRESULTADO CORRER(const argumentos::OPCIONES& opciones,
                  const std::vector<argumentos::TFIJAR>& fijar,
                  const argumentos::TVARIAR* variar, const double* variado, int tubo) {
  CORRIDA = TESTADO{};
  CORRIDA.OPC = &opciones;
  CORRIDA.FIJAR = fijar;
  CORRIDA.VARIAR = variar;
  CORRIDA.VARIADO = variado;
  CORRIDA.TUBO = tubo;
  CORRIDA.ASENTAR = variar != nullptr && !opciones.BARRIDOSDADOS;
  CORRIDA.MINIMO = opciones.BARRIDOS;
  if (CORRIDA.ASENTAR) {
    CORRIDA.MINIMO = argumentos::BARRIDOSMINIMOS;
    if (!opciones.TECLAS.empty()) CORRIDA.MINIMO = std::max(CORRIDA.MINIMO, opciones.TECLAS.rbegin()->first);
  }
  static constexpr filusr::TOBSERVADOR observador{.ANTESDEINICIO = INICIOLOTE,
                                                  .ANTESDEPESCA = PASO,
                                                  .BARRIDOCOMPLETO = BARRIDOCOMPLETO,
                                                  .BARRIDOMEDIDO = BARRIDOMEDIDO,
                                                  .FIN = FINLOTE};
  filusr::OBSERVAR(observador);
  esqueleto::DETENER = false;
  CORRIDA.BUSCANDO = opciones.ESTABLE || variar != nullptr;
  // The key script starts with sweep 1, after the search.
  if (!CORRIDA.BUSCANDO) ENCOLAR(1);

  // The run opens the surface itself; opening it first changes nothing but
  // lets null drawing start before the first frame is drawn.
  traxp::INICIEGR();
  wingraph::SetNullDrawing(opciones.SINDIBUJO);
  simul2::METODO = opciones.EXACTO ? simul2::TMETODO::EXACTO : simul2::TMETODO::EULER;

  CORRIDA.INICIO = std::chrono::steady_clock::now();
  circuitos::BUSCAR(opciones.CIRCUITO)->RUN();
  filusr::DEJARDEOBSERVAR(observador);
  return {CORRIDA.RESUMEN, CORRIDA.ASENTADO, CORRIDA.BUSQUEDA.METODO(), CORRIDA.BUSQUEDA.BARRIDOS(), CORRIDA.NOTA,
          CORRIDA.ERRORUSO, CORRIDA.FALLOARCHIVO};
}

void INFORMAR(std::ostream& salida, int circuito, const TRESULTADO& resultado) {
  const TRESUMEN& r = resultado.RESUMEN;
  char linea[160];
  std::snprintf(linea, sizeof linea, "circuit %02d, ", circuito);
  salida << linea << textos::CUENTA(r.BARRIDOS, "sweep", "sweeps") << "\n";
  for (const TAJUSTABLE& a : AJUSTABLES()) {
    salida << "control " << a.CONTROL->LETRACONTROL << ") "
           << horrores::CP850ToUTF8(a.CONTROL->LINEA()) << "\n";
  }
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    salida << "display " << horrores::CP850ToUTF8(p->LINEA()) << "\n";
  }
  const double razon = r.TIEMPOREAL > 0.0 ? r.TIEMPOSIMULADO / r.TIEMPOREAL : 0.0;
  std::snprintf(linea, sizeof linea,
                "simulated time: %.6f s\nwall time: %.6f s\nratio: %.1f\n"
                "accepted steps: %lld\nrejected steps: %lld\nformulations: %lld\n",
                r.TIEMPOSIMULADO, r.TIEMPOREAL, razon, static_cast<long long>(r.ACEPTADOS),
                static_cast<long long>(r.RECHAZADOS), static_cast<long long>(r.FORMULACIONES));
  salida << linea;
  if (simul2::METODO == simul2::TMETODO::EXACTO) {
    std::snprintf(linea, sizeof linea, "method: exact\nexact steps found: %lld\nexact steps worked out: %lld\n",
                  static_cast<long long>(r.ACIERTOS), static_cast<long long>(r.FALLOS));
    salida << linea;
  }
  if (!resultado.NOTA.empty()) salida << "note: " << resultado.NOTA << "\n";
}

}  // namespace ejecucion
