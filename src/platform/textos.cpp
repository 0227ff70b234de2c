#include "platform/textos.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/textos_tabla.h"

namespace textos {

namespace {

using CATALOGO = std::map<std::string, std::string>;

const std::map<std::string, CATALOGO>& CATALOGOS() {
  static const std::map<std::string, CATALOGO> todos = [] {
    std::map<std::string, CATALOGO> c;
    for (std::size_t i = 0; i < tabla::NENTRADAS; ++i) {
      const tabla::ENTRADA& e = tabla::ENTRADAS[i];
      c[e.IDIOMA][e.ES] = e.TRADUCCION;
    }
    return c;
  }();
  return todos;
}

// The language is chosen on the launcher's thread and read where texts are
// drawn, so it and the record are kept under one lock.
std::mutex cerrojo;
std::string idioma = ESPANOL;
const CATALOGO* vigente = nullptr;
std::set<std::string> pedidos;

}  // namespace

std::string TR(const std::string& ES) {
  if (ES.empty()) return ES;
  std::lock_guard<std::mutex> guardia(cerrojo);
  pedidos.insert(ES);
  if (vigente == nullptr) return ES;
  const auto it = vigente->find(ES);
  return it == vigente->end() ? ES : it->second;
}

bool FIJARIDIOMA(const std::string& CODIGO) {
  const CATALOGO* nuevo = nullptr;
  if (CODIGO != ESPANOL) {
    const auto it = CATALOGOS().find(CODIGO);
    if (it == CATALOGOS().end()) return false;
    nuevo = &it->second;
  }
  std::lock_guard<std::mutex> guardia(cerrojo);
  idioma = CODIGO;
  vigente = nuevo;
  return true;
}

std::string IDIOMA() {
  std::lock_guard<std::mutex> guardia(cerrojo);
  return idioma;
}

std::vector<std::string> IDIOMAS() {
  std::vector<std::string> v{ESPANOL};
  for (const auto& [codigo, catalogo] : CATALOGOS()) {
    if (codigo != ESPANOL) v.push_back(codigo);
  }
  return v;
}

std::string IDIOMADELENTORNO(const char* (*GETENV)(const char*)) {
  const std::vector<std::string> conocidos = IDIOMAS();
  const auto conocido = [&conocidos](const std::string& c) {
    return std::find(conocidos.begin(), conocidos.end(), c) != conocidos.end();
  };
  if (const char* k = GETENV("KORVEL_LANG"); k != nullptr && *k != '\0') {
    return conocido(k) ? std::string(k) : ESPANOL;
  }
  // The first of the locale variables that is set decides, as for gettext.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = GETENV(variable);
    if (v == nullptr || *v == '\0') continue;
    const std::string locale(v);
    const std::string codigo = locale.substr(0, locale.find_first_of("_.@"));
    return conocido(codigo) ? codigo : ESPANOL;
  }
  return ESPANOL;
}

std::string IDIOMADELENTORNO() {
  return IDIOMADELENTORNO([](const char* n) -> const char* { return std::getenv(n); });
}

std::string CUENTA(long long N, const std::string& UNO, const std::string& VARIOS) {
  return std::to_string(N) + " " + TR(N == 1 ? UNO : VARIOS);
}

bool TRADUCIDO(const std::string& CODIGO, const std::string& ES) {
  const auto it = CATALOGOS().find(CODIGO);
  return it != CATALOGOS().end() && it->second.count(ES) != 0;
}

std::set<std::string> PEDIDOS() {
  std::lock_guard<std::mutex> guardia(cerrojo);
  return pedidos;
}

void OLVIDARPEDIDOS() {
  std::lock_guard<std::mutex> guardia(cerrojo);
  pedidos.clear();
}

}  // namespace textos
