#include "lote.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>

#include "circuits/circuitos.h"
#include "circuits/esqueleto.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/variable.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace lote {

namespace {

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

// ---- the run -----------------------------------------------------------------

struct TESTADO {
  const OPCIONES* OPC = nullptr;
  std::deque<char> PENDIENTES;  // keys not yet handed to the keyboard buffer
  int BARRIDO = 0;              // completed sweeps
  int64_t PESCAS = 0;
  int64_t CIRT1S = 0;
  int64_t FUNCSRS = 0;
  std::chrono::steady_clock::time_point INICIO;
  TRESUMEN RESUMEN;
  bool FALLOARCHIVO = false;
  cytipos::EXTPROC CIRT1 = nullptr;
  cytipos::EXTONEREALPARPROC FUNCSR = nullptr;
};

TESTADO E;

void CIRT1CONTADO() {
  ++E.CIRT1S;
  E.CIRT1();
}

void FUNCSRCONTADO(double t) {
  ++E.FUNCSRS;
  E.FUNCSR(t);
}

void ENCOLAR(int barrido) {
  if (barrido < static_cast<int>(E.OPC->TECLAS.size())) {
    for (char c : E.OPC->TECLAS[barrido]) E.PENDIENTES.push_back(c);
  }
}

// Formulations and step evaluations are counted on the circuit's own hooks:
// every formulation stamps once through CIRT1 (plus the sizing pass), and
// every step evaluation, the zero-length ones of the switch-state iteration
// included, starts with FUNCSR.
void ENGANCHADO() {
  E.CIRT1 = filusr::CIRT1;
  E.FUNCSR = filusr::FUNCSR;
  filusr::CIRT1 = CIRT1CONTADO;
  filusr::FUNCSR = FUNCSRCONTADO;
}

// Runs before the panel's polling pass of the same step, so a key handed over
// here is read in that pass; one at a time, so the ring never overflows.
void PASO() {
  ++E.PESCAS;
  if (!E.PENDIENTES.empty() && !wingraph::KeyPressed()) {
    headless::InjectChar(E.PENDIENTES.front());
    E.PENDIENTES.pop_front();
  }
}

void BARRIDOCOMPLETO() {
  ++E.BARRIDO;
  if (E.BARRIDO == E.OPC->BARRIDOS && !E.OPC->PNG.empty()) {
    if (!wingraph::SaveScreenshot(E.OPC->PNG)) {
      std::cerr << "korvel-batch: cannot write " << E.OPC->PNG << "\n";
      E.FALLOARCHIVO = true;
    }
  }
  ENCOLAR(E.BARRIDO + 1);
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
  if (E.BARRIDO < E.OPC->BARRIDOS) return;
  const auto ahora = std::chrono::steady_clock::now();
  TRESUMEN& r = E.RESUMEN;
  r.BARRIDOS = E.BARRIDO;
  r.TIEMPOSIMULADO = E.BARRIDO * (variable::TFINAL - variable::TINICIAL);
  r.TIEMPOREAL = std::chrono::duration<double>(ahora - E.INICIO).count();
  r.FORMULACIONES = E.CIRT1S - 1;  // the sizing pass stamps too
  r.ACEPTADOS = E.PESCAS - 1;      // the first PESCA comes before any step
  r.RECHAZADOS = E.FUNCSRS - r.FORMULACIONES - r.ACEPTADOS;
  if (!E.OPC->CSV.empty()) {
    std::ofstream csv(E.OPC->CSV);
    ESCRIBIRCSV(csv);
    csv.close();
    if (!csv) {
      std::cerr << "korvel-batch: cannot write " << E.OPC->CSV << "\n";
      E.FALLOARCHIVO = true;
    }
  }
  esqueleto::DETENER = true;
}

void INFORMAR(std::ostream& salida, int circuito) {
  const TRESUMEN& r = E.RESUMEN;
  char linea[160];
  std::snprintf(linea, sizeof linea, "circuit %02d, %d sweeps\n", circuito, r.BARRIDOS);
  salida << linea;
  for (const auto& p : ucntrl::CONTROLES.LISTA) {
    if (dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get()) != nullptr ||
        dynamic_cast<const ucntrl::TCTRLNENTERO*>(p.get()) != nullptr) {
      salida << "control " << p->LETRACONTROL << ") " << horrores::CP850ToUTF8(p->LINEA())
             << "\n";
    }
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
}

}  // namespace

std::string USO() {
  return "usage: korvel-batch CIRCUIT [--sweeps N] [--keys SCRIPT] [--png FILE] [--csv FILE] "
         "[--no-draw]\n"
         "  CIRCUIT      1, 2, 4..11 (also 01 or Sim01)\n"
         "  --sweeps N   sweeps to run, N >= 1 (default 3)\n"
         "  --keys S     keys typed at the start of a sweep, e.g. 2:FFF,4:m\n"
         "  --png FILE   the screen at the end of the last sweep\n"
         "  --csv FILE   every memory's last window and spectrum\n"
         "  --no-draw    time the simulation without drawing\n";
}

bool ANALIZAR(const std::vector<std::string>& argumentos, OPCIONES& o, std::string& error) {
  o = OPCIONES{};
  std::vector<std::pair<int, std::string>> guion;
  bool hayCircuito = false;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    const bool conValor = a == "--sweeps" || a == "--keys" || a == "--png" || a == "--csv";
    if (conValor && i + 1 >= argumentos.size()) {
      error = a + " needs a value";
      return false;
    }
    if (a == "--sweeps") {
      if (!ENTERO(argumentos[++i], o.BARRIDOS) || o.BARRIDOS < 1) {
        error = "--sweeps needs a whole number of at least 1, not '" + argumentos[i] + "'";
        return false;
      }
    } else if (a == "--keys") {
      if (!GUION(argumentos[++i], guion, error)) return false;
    } else if (a == "--png") {
      o.PNG = argumentos[++i];
    } else if (a == "--csv") {
      o.CSV = argumentos[++i];
    } else if (a == "--no-draw") {
      o.SINDIBUJO = true;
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
  o.TECLAS.assign(o.BARRIDOS + 1, "");
  for (const auto& [barrido, teclas] : guion) {
    if (barrido > o.BARRIDOS) {
      error = "key script names sweep " + std::to_string(barrido) + " of only " +
              std::to_string(o.BARRIDOS);
      return false;
    }
    o.TECLAS[barrido] += teclas;
  }
  return true;
}

int EJECUTAR(const OPCIONES& opciones, std::ostream& salida) {
  setenv("KORVEL_VIDEO", "headless", 1);
  circuitos::INICIARMODULOS();

  E = TESTADO{};
  E.OPC = &opciones;
  esqueleto::OBSERVADOR = {ENGANCHADO, PASO, BARRIDOCOMPLETO, BARRIDOMEDIDO};
  esqueleto::DETENER = false;
  ENCOLAR(1);

  // The run opens the surface itself; opening it first changes nothing but
  // lets null drawing start before the first frame is drawn.
  traxp::INICIEGR();
  wingraph::SetNullDrawing(opciones.SINDIBUJO);

  E.INICIO = std::chrono::steady_clock::now();
  circuitos::BUSCAR(opciones.CIRCUITO)->RUN();

  esqueleto::OBSERVADOR = {};
  INFORMAR(salida, opciones.CIRCUITO);
  return E.FALLOARCHIVO ? 1 : 0;
}

int PRINCIPAL(int argc, char** argv) {
  OPCIONES opciones;
  std::string error;
  if (!ANALIZAR(std::vector<std::string>(argv + 1, argv + argc), opciones, error)) {
    std::cerr << "korvel-batch: " << error << "\n" << USO();
    return 2;
  }
  return EJECUTAR(opciones, std::cout);
}

}  // namespace lote
