#include "enlace.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "circuits/esqueleto.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "panel/ajuste.h"
#include "platform/textos.h"
#include "scope/paleta.h"

namespace enlace {

namespace {

TENLACE activo;
bool tecleado = false;

// The paces as the panel shows them in the language in force.
std::string RITMOS() {
  std::string lista;
  for (int r = 0; r < ritmo::NRITMOS; ++r) {
    lista += (r == 0 ? "" : ", ") + textos::TRUTF8(ritmo::NOMBRE(static_cast<ritmo::TRITMO>(r)));
  }
  return lista;
}

// A pace by its name in any language the panel speaks ("m\xA0xima", "max."),
// with or without its accent or full stop, as one types it in an address.
bool PORRITMO(const std::string& texto, ritmo::TRITMO& r) {
  for (int k = 0; k < ritmo::NRITMOS; ++k) {
    const auto candidato = static_cast<ritmo::TRITMO>(k);
    for (const std::string& nombre : textos::TRADUCCIONES(ritmo::NOMBRE(candidato))) {
      const std::string utf8 = horrores::CP850ToUTF8(nombre);
      if (texto == utf8 || (utf8.size() > 1 && utf8.back() == '.' && texto + "." == utf8)) {
        r = candidato;
        return true;
      }
    }
  }
  if (texto == "maxima") {
    r = ritmo::MAXIMO;
    return true;
  }
  return false;
}

// A message in the language chosen. FORMATO is the program's Spanish text
// (CP850) with a %s for each value; the values are UTF-8, as the address
// gave them.
std::string MENSAJE(const char* FORMATO, const std::string& A = "", const std::string& B = "") {
  return textos::TRF(FORMATO, {A, B});
}

[[noreturn]] void NOSEGUIR(const std::string& motivo) {
  std::fputs(MENSAJE("Korvel: el enlace no se puede seguir: %s\n", motivo).c_str(), stdout);
  std::fflush(stdout);
  std::exit(CODIGOENLACE);
}

// Before the circuit's first start-up, once its panel exists: every value is
// checked before any is typed, so a bad one leaves the panel untouched.
void INICIOENLACE() {
  if (tecleado) return;
  tecleado = true;
  std::vector<std::pair<ajuste::TAJUSTABLE, int>> plan;
  std::string error;
  for (const TVALOR& v : activo.VALORES) {
    ajuste::TAJUSTABLE a;
    int teclas = 0;
    if (!ajuste::BUSCARAJUSTABLE(v.LETRA, v.TEXTO, a, error) ||
        !ajuste::TECLASPARA(a, v.VALOR, v.TEXTO, teclas, error)) {
      NOSEGUIR(error);
    }
    plan.emplace_back(a, teclas);
  }
  for (const auto& [a, teclas] : plan) ajuste::TECLEAR(a, teclas);
}

constexpr filusr::TOBSERVADOR OBSERVADOR{.ANTESDEINICIO = INICIOENLACE};

}  // namespace

bool ANALIZAR(const std::string& texto, const lanzador::TABLACIRCUITOS& tabla, TENLACE& enlace,
              std::string& error) {
  enlace = TENLACE{};
  std::istringstream lineas(texto);
  std::string linea;
  std::vector<std::string> vistos;
  while (std::getline(lineas, linea)) {
    if (linea.empty()) continue;
    const std::size_t igual = linea.find('=');
    std::string nombre = linea.substr(0, igual);
    const std::string valor = igual == std::string::npos ? "" : linea.substr(igual + 1);
    // A lower-case c is the circuit; the panel key C (circuits 06 and 11)
    // goes in upper case.
    if (nombre.size() == 1 && nombre != "c") nombre[0] = ajuste::MAYUSCULA(nombre[0]);
    for (const std::string& v : vistos) {
      if (v == nombre) {
        error = MENSAJE("%s aparece dos veces", nombre);
        return false;
      }
    }
    vistos.push_back(nombre);
    if (nombre == "c") {
      int numero = 0;
      bool cifras = !valor.empty() && valor.size() <= 2;
      for (char ch : valor) cifras = cifras && ch >= '0' && ch <= '9';
      if (cifras) numero = std::atoi(valor.c_str());
      const circuitos::TENTRADACIRCUITO* c = nullptr;
      for (const auto& e : tabla) {
        if (e.NUMERO == numero) c = &e;
      }
      if (c == nullptr) {
        error = MENSAJE("c=%s no es un circuito (son 01, 02 y 04 a 11)", valor);
        return false;
      }
      if (c->RUN == nullptr) {
        error = MENSAJE("el circuito %s no est\xA0 disponible", circuitos::ETIQUETA(numero));
        return false;
      }
      enlace.CIRCUITO = numero;
    } else if (nombre == "ritmo") {
      if (!PORRITMO(valor, enlace.RITMO)) {
        error = MENSAJE("ritmo=%s no es un ritmo (son %s)", valor, RITMOS());
        return false;
      }
      enlace.CONRITMO = true;
    } else if (nombre == "paleta") {
      paleta::TPALETA p;
      if (!paleta::PORNOMBRE(valor, p)) {
        error = MENSAJE("paleta=%s no es una paleta (son %s)", valor, paleta::NOMBRESACEPTADOS());
        return false;
      }
      enlace.PALETA = valor;
    } else if (nombre.size() == 1 && static_cast<unsigned char>(nombre[0]) > 32) {
      TVALOR v;
      v.LETRA = nombre[0];
      v.TEXTO = linea;
      if (!ajuste::REAL(valor, v.VALOR)) {
        error = MENSAJE("%s: el valor no es un n\xA3mero", linea);
        return false;
      }
      enlace.VALORES.push_back(v);
    } else {
      error = MENSAJE("\"%s\" no es parte de un enlace", linea);
      return false;
    }
  }
  if (enlace.CIRCUITO == 0 && !enlace.VALORES.empty()) {
    error = MENSAJE("los valores del panel necesitan el circuito (c=NN)");
    return false;
  }
  return true;
}

bool SEGUIR(const lanzador::TABLACIRCUITOS& tabla) {
  const char* texto = std::getenv("KORVEL_ENLACE");
  if (texto == nullptr || *texto == '\0') return false;
  std::string error;
  if (!ANALIZAR(texto, tabla, activo, error)) NOSEGUIR(error);
  if (!activo.PALETA.empty()) {
    paleta::TPALETA p;
    paleta::PORNOMBRE(activo.PALETA, p);
    paleta::FIJAR(p);
  }
  if (activo.CONRITMO) ritmo::FIJAR(activo.RITMO);
  if (activo.CIRCUITO == 0) return false;
  for (const auto& e : tabla) {
    if (e.NUMERO != activo.CIRCUITO) continue;
    tecleado = activo.VALORES.empty();
    filusr::OBSERVAR(OBSERVADOR);
    e.RUN();
    filusr::DEJARDEOBSERVAR(OBSERVADOR);
  }
  return true;
}

std::string CONSULTA() {
  if (esqueleto::ENMARCHA == nullptr) return "";
  char numero[8];
  std::snprintf(numero, sizeof numero, "%02d", esqueleto::ENMARCHA->NUMERO);
  std::string q = std::string("c=") + numero + "\n";
  for (const auto& [letra, valor] : ajuste::PRESENTES()) {
    q += ajuste::MAYUSCULA(letra);
    q += '=' + valor + "\n";
  }
  if (ritmo::ACTUAL() != ritmo::MAXIMO) q += "ritmo=" + horrores::CP850ToUTF8(ritmo::NOMBRE(ritmo::ACTUAL())) + "\n";
  // Like the pace, the palette only when it is not the one a run starts in.
  if (paleta::ACTUAL() != paleta::PORDEFECTO) q += "paleta=" + paleta::NOMBRE(paleta::ACTUAL()) + "\n";
  return q;
}

}  // namespace enlace
