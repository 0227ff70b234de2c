#include "lote.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "estable.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "numeric/autoesca.h"
#include "panel/ajuste.h"
#include "panel/ucntrl.h"
#include "platform/descriptors.h"
#include "platform/headless.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace lote {

namespace {

// The panel's parameters, as the page's links with a setting see them too.
using ajuste::AJUSTABLES;
using ajuste::BUSCARAJUSTABLE;
using ajuste::MAYUSCULA;
using ajuste::NOMBRE;
using ajuste::NUMERO;
using ajuste::REAL;
using ajuste::TAJUSTABLE;
using ajuste::TECLASPARA;

// ---- parsing ------------------------------------------------------------------

// A whole decimal number and nothing else.
bool ENTERO(const std::string& texto, int& valor) {
  if (texto.empty() || texto.size() > 9) return false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  valor = std::stoi(texto);
  return true;
}

// "1", "01", "Sim01" or "sim1".
bool NUMEROCIRCUITO(std::string texto, int& numero) {
  if (texto.size() > 3 && (texto.compare(0, 3, "Sim") == 0 || texto.compare(0, 3, "sim") == 0)) {
    texto.erase(0, 3);
  }
  return ENTERO(texto, numero);
}

// Whether two names reach one file: the same path once "." and ".." are
// resolved, or (for files that exist) the same file through a link.
bool MISMOARCHIVO(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code e;
  const fs::path pa = fs::absolute(a, e).lexically_normal();
  const fs::path pb = fs::absolute(b, e).lexically_normal();
  if (pa == pb) return true;
  return fs::exists(pa, e) && fs::exists(pb, e) && fs::equivalent(pa, pb, e);
}

// "2:FFF,4:m": the keys of each sweep, in order; a sweep may appear twice.
bool GUION(const std::string& texto, std::vector<std::pair<int, std::string>>& entradas,
           std::string& error) {
  std::stringstream partes(texto);
  std::string parte;
  if (texto.empty()) {
    error = "--keys needs a script such as 2:FFF,4:m";
    return false;
  }
  while (std::getline(partes, parte, ',')) {
    const std::size_t dos = parte.find(':');
    int barrido = 0;
    if (dos == std::string::npos || !ENTERO(parte.substr(0, dos), barrido) || barrido < 1 ||
        dos + 1 == parte.size()) {
      error = "malformed key script entry '" + parte + "' (expected SWEEP:KEYS, sweeps from 1)";
      return false;
    }
    entradas.emplace_back(barrido, parte.substr(dos + 1));
  }
  if (texto.back() == ',') {
    error = "malformed key script: trailing ','";
    return false;
  }
  return true;
}

// "KEY=..." with a one-character key that a parameter can have.
bool CLAVE(const std::string& opcion, const std::string& texto, char& letra, std::string& resto,
           std::string& error) {
  if (texto.size() < 3 || texto[1] != '=' || texto[0] == ' ' ||
      static_cast<unsigned char>(texto[0]) < 33) {
    error = opcion + " needs KEY=" + (opcion == "--set" ? "VALUE" : "FROM:TO:STEP") +
            " with a one-letter panel key, not '" + texto + "'";
    return false;
  }
  letra = MAYUSCULA(texto[0]);
  resto = texto.substr(2);
  return true;
}

// A TO that is not FROM plus whole steps is not a value of the run: which
// last value was used instead.
std::string NOTAREJILLA(double desde, double hasta, double paso, double ultimo) {
  if (std::fabs(hasta - ultimo) <= 1e-6 * paso) return "";
  return "TO = " + NUMERO(hasta) + " is not FROM = " + NUMERO(desde) + " plus whole steps of " +
         NUMERO(paso) + "; the last value used is " + NUMERO(ultimo);
}

bool VARIACION(const std::string& texto, TVARIAR& v, std::string& error) {
  std::string resto;
  if (!CLAVE("--vary", texto, v.LETRA, resto, error)) return false;
  const std::size_t a = resto.find(':');
  const std::size_t b = a == std::string::npos ? a : resto.find(':', a + 1);
  double desde = 0, hasta = 0, paso = 0;
  if (b == std::string::npos || !REAL(resto.substr(0, a), desde) ||
      !REAL(resto.substr(a + 1, b - a - 1), hasta) || !REAL(resto.substr(b + 1), paso)) {
    error = "--vary needs KEY=FROM:TO:STEP with three numbers, not '" + texto + "'";
    return false;
  }
  if (paso <= 0.0 || hasta < desde) {
    error = "--vary " + texto + ": STEP must be above 0 and TO not below FROM";
    return false;
  }
  // The values FROM + k*STEP up to TO; one a millionth of a step past TO
  // still counts, so 0:1:0.1 ends at 1.
  const double n = std::floor((hasta - desde) / paso + 1e-6);
  if (n + 1 > PUNTOSMAXIMOS) {
    error = "--vary " + texto + " gives more than " + std::to_string(PUNTOSMAXIMOS) + " values";
    return false;
  }
  v.TEXTO = resto;
  v.DADO = texto;
  v.VALORES.clear();
  for (int k = 0; k <= static_cast<int>(n); ++k) v.VALORES.push_back(desde + k * paso);
  v.NOTA = NOTAREJILLA(desde, hasta, paso, v.VALORES.back());
  return true;
}

// ---- the run -----------------------------------------------------------------

struct TESTADO {
  const OPCIONES* OPC = nullptr;
  std::vector<TFIJAR> FIJAR;     // applied before the first sweep, in order
  const TVARIAR* VARIAR = nullptr;  // every value checked before the first sweep
  const double* VARIADO = nullptr;  // a --vary point: the value it sets, typed after the --set ones
  int TUBO = -1;                 // a --vary point: where it sends its result
  bool PNGESCRITO = false;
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

TESTADO E;

void ENCOLAR(int barrido) {
  const auto t = E.OPC->TECLAS.find(barrido);
  if (t != E.OPC->TECLAS.end()) {
    for (char c : t->second) E.PENDIENTES.push_back(c);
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
  E.BUSCANDO = false;
  ENCOLAR(1);
  if (E.ASENTAR && E.OPC->TECLAS.empty() &&
      E.BUSQUEDA.METODO() != estable::TMETODO::SINESTADOS) {
    E.ASENTAR = false;
    E.MINIMO = 1;
  }
}

// Checks every --set and --vary value against the panel as the circuit has
// just built it, then types the keys of the --set values. The first reason
// found ends the run before anything is typed.
std::string FIJARCONTROLES() {
  std::vector<std::pair<TAJUSTABLE, int>> plan;
  std::string error;
  for (const TFIJAR& f : E.FIJAR) {
    TAJUSTABLE a;
    int teclas = 0;
    const std::string opcion = "--set " + f.TEXTO;
    if (!BUSCARAJUSTABLE(f.LETRA, opcion, a, error)) return error;
    if (!TECLASPARA(a, f.VALOR, opcion, teclas, error)) return error;
    plan.emplace_back(a, teclas);
  }
  if (E.VARIAR != nullptr && E.VARIAR->LETRA != 0) {
    TAJUSTABLE a;
    int teclas = 0;
    const std::string opcion = "--vary " + E.VARIAR->DADO;
    bool hayDisplays = false;
    for (const auto& p : ucntrl::DISPLAYS.LISTA) {
      hayDisplays |= dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get()) != nullptr;
    }
    // A table and a chart with nothing in them would look like a result.
    if (!hayDisplays) {
      return opcion + ": circuit " + circuitos::ETIQUETA(E.OPC->CIRCUITO) +
             " has no displays to tabulate or chart";
    }
    if (!BUSCARAJUSTABLE(E.VARIAR->LETRA, opcion, a, error)) return error;
    for (double v : E.VARIAR->VALORES) {
      if (!TECLASPARA(a, v, opcion + " (value " + NUMERO(v) + ")", teclas, error)) return error;
    }
    if (E.VARIADO != nullptr) {
      if (!TECLASPARA(a, *E.VARIADO, opcion, teclas, error)) return error;
      plan.emplace_back(a, teclas);
    }
  }
  // Typing the keys, as the panel would receive them.
  for (const auto& [a, teclas] : plan) ajuste::TECLEAR(a, teclas);
  return "";
}

// Before the circuit's start-up: the panel exists by the first call, and
// the circuit's own start-up then sees the values set.
void INICIOLOTE() {
  if (E.FIJADO) return;
  E.FIJADO = true;
  E.ERRORUSO = FIJARCONTROLES();
  // A run that cannot go on only finishes its first sweep, without drawing.
  if (!E.ERRORUSO.empty()) wingraph::SetNullDrawing(true);
}

// Runs before the panel's polling pass of the same step, so a key handed over
// here is read in that pass; one at a time, so the ring never overflows.
void PASO() {
  if (!E.ERRORUSO.empty() || E.FINAL) return;
  if (E.BUSCANDO) {
    E.BUSQUEDA.PASO();
    if (!E.BUSQUEDA.TERMINADA()) return;
    TERMINARBUSQUEDA();
  }
  if (!E.PENDIENTES.empty() && !wingraph::KeyPressed()) {
    headless::InjectChar(E.PENDIENTES.front());
    E.PENDIENTES.pop_front();
    E.ULTIMATECLA = E.BARRIDO + 1;
  }
}

// Whether this sweep end is the last as far as the sweep count and the key
// script go. Every scripted key is typed: when keys are left at the sweep
// that should have been the last, the run goes on until they are typed and
// one whole sweep has run after the last of them.
bool FINALDEGUION() {
  const bool quedan = !E.PENDIENTES.empty() || wingraph::KeyPressed();
  if (E.BARRIDO < E.MINIMO) return false;
  if (quedan) {
    E.PROLONGADO = true;
    return false;
  }
  return !E.PROLONGADO || E.BARRIDO > E.ULTIMATECLA;
}

// Writes `datos` to `archivo`: "" when done, else the system's reason.
std::string ESCRIBIRARCHIVO(const std::string& archivo, const std::string& datos) {
  std::FILE* f = std::fopen(archivo.c_str(), "wb");
  if (f == nullptr) return std::strerror(errno);
  int fallo = std::fwrite(datos.data(), 1, datos.size(), f) == datos.size() ? 0 : errno;
  // A full disk often shows only here, when the buffer goes out.
  if (std::fclose(f) != 0 && fallo == 0) fallo = errno;
  return fallo == 0 ? "" : std::strerror(fallo);
}

// The screen as a PNG file: "" when done, else the reason.
std::string GUARDARPNG(const std::string& archivo) {
  errno = 0;
  if (wingraph::SaveScreenshot(archivo)) return "";
  return errno != 0 ? std::strerror(errno) : "the image could not be encoded";
}

// Writes a file whole or not at all (ESCRIBIRENTERO) through `escribir`,
// which returns "" or its reason: "" when done, else the reason.
std::string ESCRIBIRCONMOTIVO(const std::string& archivo,
                              const std::function<std::string(const std::string&)>& escribir) {
  std::string motivo;
  errno = 0;
  const bool escrito = ESCRIBIRENTERO(archivo, [&](const std::string& ruta) {
    motivo = escribir(ruta);
    return motivo.empty();
  });
  if (escrito) return "";
  if (motivo.empty()) motivo = errno != 0 ? std::strerror(errno) : "the file could not be replaced";
  return motivo;
}

void NOESCRITO(const std::string& archivo, const std::string& motivo) {
  std::cerr << "korvel-batch: cannot write " << archivo << ": " << motivo << "\n";
}

void BARRIDOCOMPLETO() {
  if (E.BUSCANDO && E.ERRORUSO.empty()) return;  // the search's sweeps are not counted
  ++E.BARRIDO;
  if (!E.ERRORUSO.empty()) return;
  E.FINAL = FINALDEGUION();
  if (E.FINAL && !E.OPC->PNG.empty()) {
    const std::string motivo = ESCRIBIRCONMOTIVO(E.OPC->PNG, GUARDARPNG);
    E.PNGESCRITO = motivo.empty();
    if (!E.PNGESCRITO) {
      NOESCRITO(E.OPC->PNG, motivo);
      E.FALLOARCHIVO = true;
    }
  }
  ENCOLAR(E.BARRIDO + 1);
}

// A display has settled when its change over the last sweep is below half a
// unit of the last digit the panel shows and, if the changes shrink from
// sweep to sweep (a decaying transient), so is the change still to come when
// they keep shrinking by the same ratio; changes that do not shrink (the
// jitter of the adaptive step) must stay below a tenth of that.
bool ASENTADO() {
  const std::size_t n = E.HISTORIA.size();
  if (n < 3) return false;
  const std::vector<double>& a = E.HISTORIA[n - 3];
  const std::vector<double>& b = E.HISTORIA[n - 2];
  const std::vector<double>& c = E.HISTORIA[n - 1];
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
  for (const esqueleto::TMEMORIACIRCUITO& m : esqueleto::ACTIVO->MEMORIAS) {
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
  if (!E.ERRORUSO.empty()) {
    esqueleto::DETENER = true;
    return;
  }
  if (E.BUSCANDO) {
    if (E.BUSQUEDA.BARRIDO(DISPLAYSESTABLE())) TERMINARBUSQUEDA();
    return;
  }
  if (E.ASENTAR) {
    std::vector<double> valores;
    for (const auto& p : ucntrl::DISPLAYS.LISTA) {
      const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
      valores.push_back(d != nullptr ? *d->PVAR : NAN);
    }
    E.HISTORIA.push_back(std::move(valores));
    if (E.HISTORIA.size() > 3) E.HISTORIA.erase(E.HISTORIA.begin());
    if (E.FINAL) {
      E.ASENTADO = ASENTADO();
      if (!E.ASENTADO && E.BARRIDO < BARRIDOSMAXIMOS) E.FINAL = false;
    }
  }
  if (!E.FINAL) return;
  const auto ahora = std::chrono::steady_clock::now();
  TRESUMEN& r = E.RESUMEN;
  r.BARRIDOS = E.BARRIDO;
  r.TIEMPOSIMULADO = (E.BARRIDO + E.BUSQUEDA.BARRIDOS()) * (variable::TFINAL - variable::TINICIAL);
  r.TIEMPOREAL = std::chrono::duration<double>(ahora - E.INICIO).count();
  r.FORMULACIONES = simul2::CUENTAS.FORMULACIONES;
  r.ACEPTADOS = simul2::CUENTAS.ACEPTADOS;
  r.RECHAZADOS = simul2::CUENTAS.RECHAZADOS;
  // A --vary says how its points started in its heading; a point's own note
  // only when it had to fall back.
  const estable::TMETODO metodo = E.BUSQUEDA.METODO();
  if (E.VARIAR == nullptr ? E.OPC->ESTABLE
                          : metodo != estable::TMETODO::PUNTOFIJO &&
                                metodo != estable::TMETODO::SINESTADOS) {
    E.NOTA = E.BUSQUEDA.NOTA();
  }
  if (E.PROLONGADO) {
    E.NOTA += std::string(E.NOTA.empty() ? "" : "; ") + "the scripted keys did not all fit in " +
              std::to_string(E.MINIMO) + (E.MINIMO == 1 ? " sweep" : " sweeps") +
              "; the run went on to sweep " + std::to_string(E.BARRIDO) +
              ", one whole sweep after the last key was typed (sweep " +
              std::to_string(E.ULTIMATECLA) + ")";
  }
  if (E.ASENTAR && !E.ASENTADO) {
    E.NOTA += std::string(E.NOTA.empty() ? "" : "; ") + "the displays had not settled after " +
              std::to_string(E.BARRIDO) + " sweeps";
  }
  if (!E.OPC->CSV.empty()) {
    std::ostringstream csv;
    ESCRIBIRCSV(csv);
    const std::string motivo = ESCRIBIRCONMOTIVO(
        E.OPC->CSV, [&](const std::string& ruta) { return ESCRIBIRARCHIVO(ruta, csv.str()); });
    E.CSVESCRITO = motivo.empty();
    if (!E.CSVESCRITO) {
      NOESCRITO(E.OPC->CSV, motivo);
      E.FALLOARCHIVO = true;
    }
  }
  esqueleto::DETENER = true;
}

void ESCRIBIRTODO(int fd, const std::string& datos) {
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = write(fd, datos.data() + hecho, datos.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    hecho += static_cast<std::size_t>(n);
  }
}

// The circuit's own end (a scripted exit key) cuts the run short: what it
// was asked to write and has not is said, and the exit code is 1. A --vary
// point tells its parent instead, which names the files.
int FINLOTE() {
  if (E.TUBO >= 0) {
    ESCRIBIRTODO(E.TUBO, "F\n");
    return 1;
  }
  std::string faltan;
  for (const auto& [archivo, escrito] : {std::pair{E.OPC->PNG, E.PNGESCRITO},
                                         std::pair{E.OPC->CSV, E.CSVESCRITO}}) {
    if (!archivo.empty() && !escrito) faltan += (faltan.empty() ? "" : ", ") + archivo;
  }
  if (faltan.empty()) return 0;
  std::cerr << "korvel-batch: the circuit ended by its exit key before " << faltan
            << (faltan.find(", ") == std::string::npos ? " was" : " were") << " written\n";
  return 1;
}

// Modules initialised once per process; a --vary run forks its points from
// a process in this state, so each starts as fresh as a new program.
void PREPARAR() {
  setenv("KORVEL_VIDEO", "headless", 1);
  circuitos::INICIARMODULOS();
}

// One run of the circuit with the given parameter values; the outcome is in E.
void CORRER(const OPCIONES& opciones, const std::vector<TFIJAR>& fijar, const TVARIAR* variar,
            const double* variado = nullptr, int tubo = -1) {
  E = TESTADO{};
  E.OPC = &opciones;
  E.FIJAR = fijar;
  E.VARIAR = variar;
  E.VARIADO = variado;
  E.TUBO = tubo;
  E.ASENTAR = variar != nullptr && !opciones.BARRIDOSDADOS;
  E.MINIMO = opciones.BARRIDOS;
  if (E.ASENTAR) {
    E.MINIMO = BARRIDOSMINIMOS;
    if (!opciones.TECLAS.empty()) E.MINIMO = std::max(E.MINIMO, opciones.TECLAS.rbegin()->first);
  }
  static constexpr filusr::TOBSERVADOR observador{.ANTESDEINICIO = INICIOLOTE,
                                                  .ANTESDEPESCA = PASO,
                                                  .BARRIDOCOMPLETO = BARRIDOCOMPLETO,
                                                  .BARRIDOMEDIDO = BARRIDOMEDIDO,
                                                  .FIN = FINLOTE};
  filusr::OBSERVAR(observador);
  esqueleto::DETENER = false;
  E.BUSCANDO = opciones.ESTABLE || variar != nullptr;
  // The key script starts with sweep 1, after the search.
  if (!E.BUSCANDO) ENCOLAR(1);

  // The run opens the surface itself; opening it first changes nothing but
  // lets null drawing start before the first frame is drawn.
  traxp::INICIEGR();
  wingraph::SetNullDrawing(opciones.SINDIBUJO);

  E.INICIO = std::chrono::steady_clock::now();
  circuitos::BUSCAR(opciones.CIRCUITO)->RUN();
  filusr::DEJARDEOBSERVAR(observador);
}

void INFORMAR(std::ostream& salida, int circuito) {
  const TRESUMEN& r = E.RESUMEN;
  char linea[160];
  std::snprintf(linea, sizeof linea, "circuit %02d, %d sweeps\n", circuito, r.BARRIDOS);
  salida << linea;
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
  if (!E.NOTA.empty()) salida << "note: " << E.NOTA << "\n";
}

// ---- --vary: one child process per value ---------------------------------------

// A parameter or display as a point used or measured it. Names in CP850.
struct TVALOR {
  char LETRA = 0;
  int DECIMALES = 0;
  double VALOR = 0.0;
  std::string NOMBRE;
  std::string LINEA;
};

struct TPUNTO {
  TRESUMEN RESUMEN;
  bool ASENTADO = true;
  int METODO = 0;    // estable::TMETODO
  int BUSQUEDA = 0;  // sweeps before sweep 1
  std::string NOTA;
  std::vector<TVALOR> CONTROLES;
  std::vector<TVALOR> DISPLAYS;
};

std::vector<std::string> CAMPOS(const std::string& linea) {
  std::vector<std::string> campos;
  std::stringstream s(linea);
  std::string campo;
  while (std::getline(s, campo, '\t')) campos.push_back(campo);
  return campos;
}

// What a point sends back to the parent: one line per item, fields split by tabs.
std::string SERIALIZAR() {
  std::ostringstream s;
  s.precision(17);
  const TRESUMEN& r = E.RESUMEN;
  s << "S\t" << r.BARRIDOS << "\t" << r.ACEPTADOS << "\t" << r.RECHAZADOS << "\t"
    << r.FORMULACIONES << "\t" << r.TIEMPOREAL << "\t" << r.TIEMPOSIMULADO << "\t"
    << (E.ASENTADO ? 1 : 0) << "\n";
  s << "B\t" << static_cast<int>(E.BUSQUEDA.METODO()) << "\t" << E.BUSQUEDA.BARRIDOS() << "\n";
  for (const TAJUSTABLE& a : AJUSTABLES()) {
    s << "C\t" << a.CONTROL->LETRACONTROL << "\t" << a.DECIMALES() << "\t" << a.VALOR() << "\t"
      << a.NOMBRE() << "\t" << a.CONTROL->LINEA() << "\n";
  }
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
    if (d == nullptr) continue;
    s << "D\t" << d->DECIMALES << "\t" << *d->PVAR << "\t" << NOMBRE(d->TEXTO1, d->TEXTO2) << "\t"
      << d->LINEA() << "\n";
  }
  if (!E.NOTA.empty()) s << "N\t" << E.NOTA << "\n";
  return s.str();
}

bool DESERIALIZAR(const std::string& datos, TPUNTO& p) {
  std::istringstream lineas(datos);
  std::string linea;
  bool resumen = false;
  while (std::getline(lineas, linea)) {
    const std::vector<std::string> c = CAMPOS(linea);
    if (c.empty()) continue;
    if (c[0] == "S" && c.size() == 8) {
      p.RESUMEN.BARRIDOS = std::stoi(c[1]);
      p.RESUMEN.ACEPTADOS = std::stoll(c[2]);
      p.RESUMEN.RECHAZADOS = std::stoll(c[3]);
      p.RESUMEN.FORMULACIONES = std::stoll(c[4]);
      p.RESUMEN.TIEMPOREAL = std::stod(c[5]);
      p.RESUMEN.TIEMPOSIMULADO = std::stod(c[6]);
      p.ASENTADO = c[7] == "1";
      resumen = true;
    } else if (c[0] == "B" && c.size() == 3) {
      p.METODO = std::stoi(c[1]);
      p.BUSQUEDA = std::stoi(c[2]);
    } else if (c[0] == "C" && c.size() == 6) {
      p.CONTROLES.push_back({c[1][0], std::stoi(c[2]), std::stod(c[3]), c[4], c[5]});
    } else if (c[0] == "D" && c.size() == 5) {
      p.DISPLAYS.push_back({0, std::stoi(c[1]), std::stod(c[2]), c[3], c[4]});
    } else if (c[0] == "N" && c.size() == 2) {
      p.NOTA = c[1];
    }
  }
  return resumen;
}

// Runs the circuit once with the varied parameter at `valor`, in a child
// process forked from the freshly initialised runner. 0 with the point
// filled; 2 with `error` for a value the panel cannot take; 3 when a scripted
// key ended the circuit; 1 otherwise.
int PUNTO(const OPCIONES& o, double valor, TPUNTO& punto, std::string& error) {
  int tubo[2];
  if (pipe(tubo) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return 1;
  }
  std::fflush(nullptr);
  const pid_t padre = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start a run: ") + std::strerror(errno);
    close(tubo[0]);
    close(tubo[1]);
    return 1;
  }
  if (pid == 0) {
    // A point ends with its parent, however the parent ends (a point may
    // run for ever with a large --sweeps), and the check after the request
    // covers a parent that was gone before it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != padre) _exit(1);
    // A point never reads the terminal (a circuit's exit waits for Enter)
    // and writes nothing to the report: its result goes through the pipe.
    const int nulo = open("/dev/null", O_RDWR);
    if (nulo >= 0) {
      dup2(nulo, STDIN_FILENO);
      dup2(nulo, STDOUT_FILENO);
      if (nulo > STDERR_FILENO) close(nulo);
    }
    close(tubo[0]);
    OPCIONES h = o;
    h.PNG.clear();
    h.CSV.clear();
    h.SINDIBUJO = true;  // nobody sees a point's screen
    CORRER(h, o.FIJAR, &o.VARIAR, &valor, tubo[1]);
    if (!E.ERRORUSO.empty()) {
      ESCRIBIRTODO(tubo[1], "E\t" + E.ERRORUSO + "\n");
      _exit(2);
    }
    ESCRIBIRTODO(tubo[1], SERIALIZAR());
    _exit(0);
  }
  close(tubo[1]);
  std::string datos;
  char bloque[4096];
  for (;;) {
    const ssize_t n = read(tubo[0], bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    datos.append(bloque, static_cast<std::size_t>(n));
  }
  close(tubo[0]);
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 2 && datos.rfind("E\t", 0) == 0) {
    error = datos.substr(2);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return 2;
  }
  if (datos == "F\n") {
    error = "the circuit ended by its exit key";
    return 3;
  }
  if (WIFSIGNALED(estado)) {
    error = "the run was killed by signal " + std::to_string(WTERMSIG(estado));
    return 1;
  }
  if (!DESERIALIZAR(datos, punto)) {
    error = "the run ended without a result (exit code " +
            std::to_string(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1) +
            ": a fatal error of the circuit, or a scripted key that left it)";
    return 1;
  }
  return 0;
}

// The column of the varied parameter first, then the other parameters.
std::vector<std::size_t> ORDENCONTROLES(const TPUNTO& p, char letra) {
  std::vector<std::size_t> orden;
  for (std::size_t i = 0; i < p.CONTROLES.size(); ++i) {
    if (p.CONTROLES[i].LETRA == letra) orden.insert(orden.begin(), i);
    else orden.push_back(i);
  }
  return orden;
}

std::string CSVCAMPO(const std::string& texto) {
  if (texto.find_first_of(",\"") == std::string::npos) return texto;
  std::string s = "\"";
  for (char c : texto) s += c == '"' ? std::string("\"\"") : std::string(1, c);
  return s + "\"";
}

std::string CONDECIMALES(double v, int decimales) { return ucntrl::FORMATOREAL(v, 0, decimales); }

// The heading's words on how the points started: after the search for the
// periodic steady state (its sweeps in the search column).
std::string ARRANQUE(const std::vector<TPUNTO>& puntos) {
  bool fijo = false, decaido = false, estados = false;
  for (const TPUNTO& p : puntos) {
    const auto m = static_cast<estable::TMETODO>(p.METODO);
    fijo |= m == estable::TMETODO::PUNTOFIJO;
    decaido |= m == estable::TMETODO::DECAIMIENTO || m == estable::TMETODO::SINDECAER;
    estados |= m != estable::TMETODO::SINESTADOS;
  }
  if (!estados) return "";
  if (fijo && !decaido) return " from the periodic steady state (the sweep map's fixed point)";
  if (decaido && !fijo) return " from the periodic steady state (after the transient decayed)";
  return " from the periodic steady state";
}

void INFORMARVARIAR(std::ostream& salida, const OPCIONES& o, const std::vector<TPUNTO>& puntos,
                    double tiemporeal) {
  const TPUNTO& p0 = puntos.front();
  const std::vector<std::size_t> orden = ORDENCONTROLES(p0, o.VARIAR.LETRA);
  const TVALOR& variado = p0.CONTROLES[orden.front()];
  int bmin = puntos.front().RESUMEN.BARRIDOS, bmax = bmin;
  for (const TPUNTO& p : puntos) {
    bmin = std::min(bmin, p.RESUMEN.BARRIDOS);
    bmax = std::max(bmax, p.RESUMEN.BARRIDOS);
  }
  char numero[16];
  std::snprintf(numero, sizeof numero, "%02d", o.CIRCUITO);
  salida << "circuit " << numero << ", " << variado.LETRA << ") "
         << horrores::CP850ToUTF8(variado.NOMBRE) << " over " << o.VARIAR.TEXTO << ": "
         << puntos.size() << " runs of ";
  const std::string desde = ARRANQUE(puntos);
  if (o.BARRIDOSDADOS || bmin == bmax) {
    salida << bmin << " sweeps" << desde << (o.BARRIDOSDADOS || !desde.empty() ? "" : " (settled)")
           << "\n";
  } else {
    salida << bmin << " to " << bmax << " sweeps" << desde << " (until settled)\n";
  }
  for (std::size_t k = 1; k < orden.size(); ++k) {
    const TVALOR& c = p0.CONTROLES[orden[k]];
    salida << "control " << c.LETRA << ") " << horrores::CP850ToUTF8(c.LINEA) << "\n";
  }
  // The table: the varied parameter, each display as the panel shows it, sweeps.
  std::vector<std::vector<std::string>> tabla(puntos.size() + 1);
  tabla[0].push_back(horrores::CP850ToUTF8(variado.NOMBRE));
  for (const TVALOR& d : p0.DISPLAYS) tabla[0].push_back(horrores::CP850ToUTF8(d.NOMBRE));
  tabla[0].push_back("sweeps");
  tabla[0].push_back("search");
  for (std::size_t i = 0; i < puntos.size(); ++i) {
    const TPUNTO& p = puntos[i];
    const TVALOR& c = p.CONTROLES[orden.front()];
    tabla[i + 1].push_back(CONDECIMALES(c.VALOR, c.DECIMALES));
    for (const TVALOR& d : p.DISPLAYS) tabla[i + 1].push_back(CONDECIMALES(d.VALOR, d.DECIMALES));
    tabla[i + 1].push_back(std::to_string(p.RESUMEN.BARRIDOS));
    tabla[i + 1].push_back(std::to_string(p.BUSQUEDA));
  }
  std::vector<std::size_t> ancho(tabla[0].size(), 0);
  const auto largo = [](const std::string& s) {  // characters, not UTF-8 bytes
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  for (const auto& fila : tabla) {
    for (std::size_t j = 0; j < fila.size() && j < ancho.size(); ++j) {
      ancho[j] = std::max(ancho[j], largo(fila[j]));
    }
  }
  for (const auto& fila : tabla) {
    std::string texto;
    for (std::size_t j = 0; j < fila.size() && j < ancho.size(); ++j) {
      texto += std::string(ancho[j] - largo(fila[j]) + (j == 0 ? 0 : 2), ' ') + fila[j];
    }
    salida << texto << "\n";
  }
  if (!o.VARIAR.NOTA.empty()) salida << "note: " << o.VARIAR.NOTA << "\n";
  for (std::size_t i = 0; i < puntos.size(); ++i) {
    if (!puntos[i].NOTA.empty()) {
      salida << "note: at " << NUMERO(o.VARIAR.VALORES[i]) << ": " << puntos[i].NOTA << "\n";
    }
  }
  char linea[64];
  std::snprintf(linea, sizeof linea, "wall time: %.6f s\n", tiemporeal);
  salida << linea;
}

std::string CSVVARIAR(const OPCIONES& o, const std::vector<TPUNTO>& puntos) {
  const std::vector<std::size_t> orden = ORDENCONTROLES(puntos.front(), o.VARIAR.LETRA);
  std::ostringstream csv;
  csv.precision(10);
  std::string cabecera;
  for (std::size_t k : orden) {
    cabecera += CSVCAMPO(horrores::CP850ToUTF8(puntos.front().CONTROLES[k].NOMBRE)) + ",";
  }
  for (const TVALOR& d : puntos.front().DISPLAYS) {
    cabecera += CSVCAMPO(horrores::CP850ToUTF8(d.NOMBRE)) + ",";
  }
  csv << cabecera << "sweeps,search sweeps\n";
  for (const TPUNTO& p : puntos) {
    for (std::size_t k : orden) csv << p.CONTROLES[k].VALOR << ",";
    for (const TVALOR& d : p.DISPLAYS) csv << d.VALOR << ",";
    csv << p.RESUMEN.BARRIDOS << "," << p.BUSQUEDA << "\n";
  }
  return csv.str();
}

int EJECUTARVARIAR(const OPCIONES& o, std::ostream& salida, std::string& error) {
  const auto inicio = std::chrono::steady_clock::now();
  const bool progreso = isatty(STDERR_FILENO) != 0 && o.VARIAR.VALORES.size() > 1;
  std::vector<TPUNTO> puntos;
  for (std::size_t i = 0; i < o.VARIAR.VALORES.size(); ++i) {
    if (progreso) {
      std::fprintf(stderr, "\rkorvel-batch: run %zu of %zu (%c = %s)   ", i + 1,
                   o.VARIAR.VALORES.size(), o.VARIAR.LETRA, NUMERO(o.VARIAR.VALORES[i]).c_str());
      std::fflush(stderr);
    }
    TPUNTO p;
    std::string motivo;
    const int codigo = PUNTO(o, o.VARIAR.VALORES[i], p, motivo);
    if (codigo != 0) {
      if (progreso) std::fprintf(stderr, "\n");
      error = codigo == 2 ? motivo
                          : "run at " + std::string(1, o.VARIAR.LETRA) + " = " +
                                NUMERO(o.VARIAR.VALORES[i]) + " failed: " + motivo;
      std::string faltan;
      for (const std::string& archivo : {o.PNG, o.CSV}) {
        if (!archivo.empty()) faltan += (faltan.empty() ? "" : ", ") + archivo;
      }
      if (codigo != 2 && !faltan.empty()) error += "; not written: " + faltan;
      return codigo == 2 ? 2 : 1;
    }
    puntos.push_back(std::move(p));
  }
  if (progreso) std::fprintf(stderr, "\r%*s\r", 60, "");
  const double tiemporeal =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

  int codigo = 0;
  if (!o.CSV.empty()) {
    const std::string datos = CSVVARIAR(o, puntos);
    const std::string motivo = ESCRIBIRCONMOTIVO(
        o.CSV, [&](const std::string& ruta) { return ESCRIBIRARCHIVO(ruta, datos); });
    if (!motivo.empty()) {
      NOESCRITO(o.CSV, motivo);
      codigo = 1;
    }
  }
  if (!o.PNG.empty()) {
    const std::vector<std::size_t> orden = ORDENCONTROLES(puntos.front(), o.VARIAR.LETRA);
    TGRAFICO g;
    g.NOMBREX = puntos.front().CONTROLES[orden.front()].NOMBRE;
    for (const TVALOR& d : puntos.front().DISPLAYS) {
      g.NOMBRES.push_back(d.NOMBRE);
      g.RESOLUCION.push_back(d.DECIMALES >= 0 ? std::pow(10.0, -d.DECIMALES) : 0.0);
    }
    g.Y.resize(g.NOMBRES.size());
    for (const TPUNTO& p : puntos) {
      g.X.push_back(p.CONTROLES[orden.front()].VALOR);
      for (std::size_t k = 0; k < g.Y.size() && k < p.DISPLAYS.size(); ++k) {
        g.Y[k].push_back(p.DISPLAYS[k].VALOR);
      }
    }
    const std::string lado = std::to_string(LADOGRAFICO);
    setenv("KORVEL_SCREEN", (lado + "x" + lado).c_str(), 1);
    traxp::INICIEGR();
    wingraph::SetNullDrawing(false);
    DIBUJARGRAFICO(g);
    const std::string motivo = ESCRIBIRCONMOTIVO(o.PNG, GUARDARPNG);
    if (!motivo.empty()) {
      NOESCRITO(o.PNG, motivo);
      codigo = 1;
    }
  }
  INFORMARVARIAR(salida, o, puntos, tiemporeal);
  return codigo;
}

// ---- the chart ---------------------------------------------------------------------

// The oscillograph's scale label: nine characters, " 2.0E-002".
std::string EXPONENCIAL(double v) { return ucntrl::FORMATOREAL(v, 8, -1); }

}  // namespace

void DIBUJARGRAFICO(const TGRAFICO& g) {
  const int n = static_cast<int>(std::min<std::size_t>(g.Y.size(), traxp::NCANALESMAX + 1));
  if (n == 0) return;
  traxp::INICIEGR();
  wingraph::SetViewPort(0, 0, wingraph::GetMaxX(), wingraph::GetMaxY(), true);
  // The screen's ground as the panel paints it around the frames.
  wingraph::SetBkColor(traxp::MARRON);
  wingraph::ClearViewPort();
  wingraph::SetBkColor(traxp::COLORDEFFONDO);
  const int filas = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int columnas = (n + filas - 1) / filas;

  double xmin = NAN, xmax = NAN;
  for (double x : g.X) {
    if (!std::isfinite(x)) continue;
    if (!(x >= xmin)) xmin = x;
    if (!(x <= xmax)) xmax = x;
  }
  if (std::isnan(xmin)) xmin = xmax = 0.0;

  for (int k = 0; k < n; ++k) {
    const std::vector<double>& y = g.Y[k];
    double ymin = NAN, ymax = NAN;
    for (double v : y) {
      if (!std::isfinite(v)) continue;
      if (!(v >= ymin)) ymin = v;
      if (!(v <= ymax)) ymax = v;
    }
    if (std::isnan(ymin)) ymin = ymax = 0.0;
    const double resolucion = k < static_cast<int>(g.RESOLUCION.size()) ? g.RESOLUCION[k] : 0.0;
    if (ymax - ymin < 8.0 * resolucion) {
      const double centro = 0.5 * (ymin + ymax);
      ymin = centro - 4.0 * resolucion;
      ymax = centro + 4.0 * resolucion;
    }
    double x1 = xmin, x2 = xmax, dx = 0.0;
    int32_t nx = 10;
    autoesca::ESCALA125N(x1, x2, dx, nx, 1);
    double y1 = ymin, y2 = ymax, dy = 0.0;
    int32_t ny = 8;
    autoesca::ESCALA125N(y1, y2, dy, ny, 1);

    // Channel k in column k / filas, row k % filas, numbered as SUBPLOT numbers them.
    traxp::GRIDX = nx;
    traxp::GRIDY = ny;
    traxp::ACTIVECANAL(k);
    traxp::DEFINACANAL(columnas, k / filas + 1, filas, k % filas + 1, x1, dx, y1, dy, COLORCURVA);
    traxp::BORRECANAL(k, traxp::NEGRO);
    traxp::DESLIGUE(k);
    traxp::GRID();
    traxp::BORDE();
    traxp::TITULO(k < static_cast<int>(g.NOMBRES.size()) ? g.NOMBRES[k] : "");
    traxp::XLABEL(g.NOMBREX + ":" + EXPONENCIAL(dx) + "/DIV " + textos::TR("desde") + " " + NUMERO(x1));
    traxp::YLABEL(EXPONENCIAL(dy) + "/DIV desde " + NUMERO(y1));

    const std::size_t m = std::min(g.X.size(), y.size());
    for (std::size_t i = 0; i < m; ++i) {
      if (std::isfinite(g.X[i]) && std::isfinite(y[i])) {
        traxp::TRAZOXY(k, g.X[i], y[i]);
      } else {
        traxp::DESLIGUE(k);
      }
    }
    // A cross of 7 pixels on every point.
    const traxp::CUADRO& c = traxp::CANAL[k];
    const double px = 3.0 * (c.X2 - c.X1) / std::max(1, c.XP2 - c.XP1);
    const double py = 3.0 * (c.Y2 - c.Y1) / std::max(1, c.YP2 - c.YP1);
    for (std::size_t i = 0; i < m; ++i) {
      if (!std::isfinite(g.X[i]) || !std::isfinite(y[i])) continue;
      traxp::DESLIGUE(k);
      traxp::TRAZOXY(k, g.X[i] - px, y[i]);
      traxp::TRAZOXY(k, g.X[i] + px, y[i]);
      traxp::DESLIGUE(k);
      traxp::TRAZOXY(k, g.X[i], y[i] - py);
      traxp::TRAZOXY(k, g.X[i], y[i] + py);
    }
    traxp::DESLIGUE(k);
  }
  traxp::GRIDX = 10;
  traxp::GRIDY = 10;
}

bool TECLASPARAVALOR(const ucntrl::TCTRL& control, double valor, int& teclas, std::string& error) {
  TAJUSTABLE a;
  a.CONTROL = const_cast<ucntrl::TCTRL*>(&control);
  a.REAL = dynamic_cast<ucntrl::TCTRLNREALINC*>(a.CONTROL);
  a.ENTERO = dynamic_cast<ucntrl::TCTRLNENTERO*>(a.CONTROL);
  if ((a.REAL == nullptr && a.ENTERO == nullptr) || dynamic_cast<ucntrl::TDSPLYNREAL*>(a.CONTROL)) {
    error = "not a panel parameter";
    return false;
  }
  teclas = 0;
  return TECLASPARA(a, valor, std::string(1, control.LETRACONTROL) + "=" + NUMERO(valor), teclas,
                    error);
}

std::string USO() {
  return "usage: korvel-batch CIRCUIT [--sweeps N] [--keys SCRIPT] [--set KEY=VALUE]...\n"
         "                    [--vary KEY=FROM:TO:STEP] [--steady] [--png FILE] [--csv FILE]\n"
         "                    [--no-draw] [--paleta propia|proyector] [--lang es|en]\n"
         "       korvel-batch --help\n"
         "  CIRCUIT        1, 2, 4..11 (also 01 or Sim01)\n"
         "  --sweeps N     sweeps to run, N >= 1 (default 3; with --vary: 1 from the\n"
         "                 steady state, or until the displays settle, 3 to 200)\n"
         "  --keys S       keys typed at the start of a sweep, e.g. 2:FFF,4:m\n"
         "  --set K=V      the panel parameter with key K at V before the first sweep\n"
         "                 (a value its keys reach: within its limits, on its steps)\n"
         "  --vary K=A:B:S one fresh run per value A, A+S, ... up to B, each from its\n"
         "                 periodic steady state; a table of the displays (report,\n"
         "                 --csv) and a chart of each (--png)\n"
         "  --steady       start in the periodic steady state (sweep 1 on)\n"
         "  --png FILE     the screen at the end of the last sweep (with --vary: the chart)\n"
         "  --csv FILE     every memory's last window and spectrum (with --vary: one\n"
         "                 row per value with every parameter and display)\n"
         "  --no-draw      time the simulation without drawing (not with --png)\n"
         "  --paleta P     the colours: propia (default) or proyector\n"
         "  --lang L       the language of the screen and the report's control and display\n"
         "                 lines: es (default) or en; memory and option names stay\n"
         "  --help, -h     this text\n";
}

bool ANALIZAR(const std::vector<std::string>& argumentos, OPCIONES& o, std::string& error) {
  o = OPCIONES{};
  std::vector<std::pair<int, std::string>> guion;
  bool hayCircuito = false;
  bool hayPng = false;
  bool hayCsv = false;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    const bool conValor = a == "--sweeps" || a == "--keys" || a == "--png" || a == "--csv" ||
                          a == "--set" || a == "--vary" || a == "--paleta" || a == "--lang";
    if (conValor && i + 1 >= argumentos.size()) {
      error = a + " needs a value";
      return false;
    }
    if ((a == "--sweeps" && o.BARRIDOSDADOS) || (a == "--png" && hayPng) ||
        (a == "--csv" && hayCsv)) {
      error = a + " can be given only once";
      return false;
    }
    if (a == "--sweeps") {
      if (!ENTERO(argumentos[++i], o.BARRIDOS) || o.BARRIDOS < 1) {
        error = "--sweeps needs a whole number of at least 1, not '" + argumentos[i] + "'";
        return false;
      }
      o.BARRIDOSDADOS = true;
    } else if (a == "--keys") {
      if (!GUION(argumentos[++i], guion, error)) return false;
    } else if (a == "--png" || a == "--csv") {
      const std::string& archivo = argumentos[++i];
      if (archivo.empty()) {
        error = a + " needs a file name, not an empty one";
        return false;
      }
      (a == "--png" ? o.PNG : o.CSV) = archivo;
      (a == "--png" ? hayPng : hayCsv) = true;
    } else if (a == "--set") {
      const std::string& texto = argumentos[++i];
      TFIJAR f;
      f.TEXTO = texto;
      std::string valor;
      if (!CLAVE(a, texto, f.LETRA, valor, error)) return false;
      if (!REAL(valor, f.VALOR)) {
        error = "--set " + texto + ": the value must be a number";
        return false;
      }
      for (const TFIJAR& g : o.FIJAR) {
        if (g.LETRA == f.LETRA) {
          error = "--set names the key " + std::string(1, f.LETRA) + " twice";
          return false;
        }
      }
      o.FIJAR.push_back(f);
    } else if (a == "--vary") {
      if (o.VARIAR.LETRA != 0) {
        error = "only one --vary can be given";
        return false;
      }
      if (!VARIACION(argumentos[++i], o.VARIAR, error)) return false;
    } else if (a == "--no-draw") {
      o.SINDIBUJO = true;
    } else if (a == "--paleta") {
      paleta::TPALETA p;
      if (!paleta::PORNOMBRE(argumentos[++i], p)) {
        error = "--paleta takes propia or proyector, not '" + argumentos[i] + "'";
        return false;
      }
      o.PALETA = argumentos[i];
    } else if (a == "--lang") {
      const std::vector<std::string> idiomas = textos::IDIOMAS();
      if (std::find(idiomas.begin(), idiomas.end(), argumentos[++i]) == idiomas.end()) {
        std::string lista;
        for (const std::string& c : idiomas) lista += (lista.empty() ? "" : ", ") + c;
        error = "--lang takes one of " + lista + ", not '" + argumentos[i] + "'";
        return false;
      }
      o.IDIOMA = argumentos[i];
    } else if (a == "--steady") {
      o.ESTABLE = true;
    } else if (a == "--help" || a == "-h") {
      o = OPCIONES{};
      o.AYUDA = true;
      return true;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (hayCircuito) {
      error = "more than one circuit given ('" + a + "')";
      return false;
    } else {
      const circuitos::TENTRADACIRCUITO* c = nullptr;
      if (NUMEROCIRCUITO(a, o.CIRCUITO)) c = circuitos::BUSCAR(o.CIRCUITO);
      if (c == nullptr) {
        error = "unknown circuit '" + a + "'";
        return false;
      }
      if (c->RUN == nullptr) {
        error = "circuit " + circuitos::ETIQUETA(o.CIRCUITO) + " is not built yet";
        return false;
      }
      hayCircuito = true;
    }
  }
  if (!hayCircuito) {
    error = "no circuit given";
    return false;
  }
  if (hayPng && o.SINDIBUJO) {
    error = "--png cannot go with --no-draw (nothing would be drawn)";
    return false;
  }
  if (hayPng && hayCsv && MISMOARCHIVO(o.PNG, o.CSV)) {
    error = "--png and --csv name the same file (" + o.CSV + "); one would overwrite the other";
    return false;
  }
  for (const TFIJAR& f : o.FIJAR) {
    if (f.LETRA == o.VARIAR.LETRA) {
      error = "the key " + std::string(1, f.LETRA) + " is given to both --set and --vary";
      return false;
    }
  }
  for (const auto& [barrido, teclas] : guion) {
    if (o.BARRIDOSDADOS || o.VARIAR.LETRA == 0) {
      if (barrido > o.BARRIDOS) {
        error = "key script names sweep " + std::to_string(barrido) + " of only " +
                std::to_string(o.BARRIDOS);
        return false;
      }
    } else if (barrido > BARRIDOSMAXIMOS) {
      error = "key script names sweep " + std::to_string(barrido) + " of at most " +
              std::to_string(BARRIDOSMAXIMOS);
      return false;
    }
    o.TECLAS[barrido] += teclas;
  }
  return true;
}

int EJECUTAR(const OPCIONES& opciones, std::ostream& salida, std::string& error) {
  PREPARAR();
  paleta::DESDEENTORNO();
  if (paleta::TPALETA p; paleta::PORNOMBRE(opciones.PALETA, p)) paleta::FIJAR(p);
  textos::FIJARIDIOMA(opciones.IDIOMA);
  if (opciones.VARIAR.LETRA != 0) return EJECUTARVARIAR(opciones, salida, error);

  CORRER(opciones, opciones.FIJAR, nullptr);
  if (!E.ERRORUSO.empty()) {
    error = E.ERRORUSO;
    return 2;
  }
  INFORMAR(salida, opciones.CIRCUITO);
  return E.FALLOARCHIVO ? 1 : 0;
}

// ---- files written whole ------------------------------------------------------------

namespace {

// The temporary file being written, for the signal handler (a fixed buffer:
// the handler may use nothing that allocates).
char temporal[4096];
volatile sig_atomic_t hayTemporal = 0;

void INTERRUMPIDO(int senal) {
  if (hayTemporal) unlink(temporal);
  // The signal's own ending, so that whoever started us sees it as such.
  signal(senal, SIG_DFL);
  raise(senal);
}

}  // namespace

bool ESCRIBIRENTERO(const std::string& archivo,
                    const std::function<bool(const std::string& ruta)>& escribir) {
  struct stat st;
  if (stat(archivo.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return escribir(archivo);
  const std::string ruta = archivo + ".tmp" + std::to_string(getpid());
  if (ruta.size() >= sizeof temporal) return escribir(archivo);
  static const bool manejado = [] {
    struct sigaction sa {};
    sa.sa_handler = INTERRUMPIDO;
    sigemptyset(&sa.sa_mask);
    for (int senal : {SIGINT, SIGTERM}) {
      struct sigaction antes {};
      // A signal ignored by whoever started us stays ignored.
      if (sigaction(senal, nullptr, &antes) == 0 && antes.sa_handler != SIG_IGN)
        sigaction(senal, &sa, nullptr);
    }
    return true;
  }();
  (void)manejado;
  std::memcpy(temporal, ruta.c_str(), ruta.size() + 1);
  hayTemporal = 1;
  const bool escrito = escribir(ruta) && std::rename(ruta.c_str(), archivo.c_str()) == 0;
  if (!escrito) unlink(ruta.c_str());
  hayTemporal = 0;
  return escrito;
}

int PRINCIPAL(int argc, char** argv) {
  // Standard output carries the report; a fatal report goes with the other messages.
  horrores::INFORMEENERRORES = true;
  OPCIONES opciones;
  std::string error;
  if (!ANALIZAR(std::vector<std::string>(argv + 1, argv + argc), opciones, error)) {
    std::cerr << "korvel-batch: " << error << "\n" << USO();
    return 2;
  }
  if (opciones.AYUDA) {
    const std::string uso = USO();
    const bool escrito = std::fwrite(uso.data(), 1, uso.size(), stdout) == uso.size() &&
                         std::fflush(stdout) == 0;
    return escrito ? 0 : 1;
  }
  // A closed standard output would be taken over by the first file the run
  // opens (the trace log), and the report would go there.
  if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    std::cerr << "korvel-batch: standard output is closed; the report cannot be written\n";
    return 1;
  }
  descriptors::OpenClosedOnDevNull();
  std::ostringstream informe;
  const int codigo = EJECUTAR(opciones, informe, error);
  if (codigo == 2) {
    std::cerr << "korvel-batch: " << error << "\n" << USO();
    return 2;
  }
  if (!error.empty()) std::cerr << "korvel-batch: " << error << "\n";
  const std::string texto = informe.str();
  if (std::fwrite(texto.data(), 1, texto.size(), stdout) != texto.size() ||
      std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "korvel-batch: cannot write the report to standard output: "
              << std::strerror(errno) << "\n";
    return 1;
  }
  return codigo;
}

}  // namespace lote
