/*
 * Looks up translations of Spanish message ids in per-language catalogues built once from the
 * compiled table, with the language in force and a record of requested ids shared under one mutex.
 * It also works out a language from environment variables, and assembles translated messages by
 * filling "%s" marks only when the translation's marks match the Spanish text's, falling back to
 * Spanish otherwise.
 */
#include "platform/textos.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>


#include "engine/horrores.h"
#include "platform/textos_tabla.h"

namespace textos {

namespace {

using CATALOGO = std::map<std::string, std::string>;

const std::map<std::string, CATALOGO>& CATALOGOS() {
  static const std::map<std::string, CATALOGO> todos = [] {
    std::map<std::string, CATALOGO> c;
    for (std::size_t i = 0; i < tabla::NENTRADAS; ++i) {
      const tabla::ENTRADA& e = tabla::ENTRADAS[i];
      // Built once on first use (static local initialisation is thread-safe); a later table row
      // for the same language and id overwrites an earlier one.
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
// Every non-empty id TR was asked for, kept even while Spanish is in force.
std::set<std::string> pedidos;

}  // namespace

std::string TR(const std::string& ES) {
  // An empty id returns before taking the lock, so it is never recorded.
  if (ES.empty()) return ES;
  std::lock_guard<std::mutex> guardia(cerrojo);
  pedidos.insert(ES);
  if (vigente == nullptr) return ES;
  const auto it = vigente->find(ES);
  return it == vigente->end() ? ES : it->second;
}

bool FIJARIDIOMA(const std::string& CODIGO) {
  const CATALOGO* nuevo = nullptr;
  // Spanish keeps vigente null even if the table holds "es" rows; the lookup runs outside the lock
  // because the catalogues never change once built.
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

std::string CODIGODE(const std::string& PEDIDO) {
  // "en_US.UTF-8", "en-US" and "en@euro" name the language before the mark.
  std::string codigo = PEDIDO.substr(0, PEDIDO.find_first_of("_-.@"));
  for (char& c : codigo) {
    // Only ASCII capitals are lowered, so "EN_us.UTF-8" becomes "en", which is then kept only if
    // IDIOMAS lists it.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::vector<std::string> conocidos = IDIOMAS();
  return std::find(conocidos.begin(), conocidos.end(), codigo) != conocidos.end() ? codigo : "";
}

std::string AVISOIDIOMA(const std::string& DONDE, const std::string& PEDIDO) {
  std::string lista;
  const std::vector<std::string> conocidos = IDIOMAS();
  for (std::size_t i = 0; i < conocidos.size(); ++i) {
    // Joins with commas and " y " before the last code: ["es", "en", "fr"] gives "es, en y fr",
    // and a single code stands alone.
    lista += (i == 0 ? "" : i + 1 == conocidos.size() ? " y " : ", ") + conocidos[i];
  }
  // Spanish is what follows, so the message is Spanish too.
  return DONDE + "=\"" + PEDIDO + "\" no es un idioma de Korvel (son " + lista +
         "); se usa el espa\xC3\xB1ol.";
}

std::string IDIOMADELENTORNO(const char* (*GETENV)(const char*), std::string& AVISO,
                             bool CONLOCALE) {
  AVISO.clear();
  // A set KORVEL_LANG decides even when no catalogue answers it; the locale variables are then not
  // consulted.
  if (const char* k = GETENV("KORVEL_LANG"); k != nullptr && *k != '\0') {
    const std::string codigo = CODIGODE(k);
    if (codigo.empty()) AVISO = AVISOIDIOMA("KORVEL_LANG", k);
    return codigo.empty() ? ESPANOL : codigo;
  }
  if (!CONLOCALE) return ESPANOL;
  // The first of the locale variables that is set decides, as for gettext.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = GETENV(variable);
    if (v == nullptr || *v == '\0') continue;
    const std::string codigo = CODIGODE(v);
    // The first set variable decides even when unknown: LC_ALL "C" gives Spanish without LANG
    // being read.
    return codigo.empty() ? ESPANOL : codigo;
  }
  return ESPANOL;
}

std::string IDIOMADELENTORNO(bool CONLOCALE) {
  std::string aviso;
  const std::string codigo = IDIOMADELENTORNO(
      [](const char* n) -> const char* { return std::getenv(n); }, aviso, CONLOCALE);
  // The exchange lets only the first caller with a message print it, across threads.
  static std::atomic<bool> avisado{false};
  if (!aviso.empty() && !avisado.exchange(true)) std::fprintf(stderr, "%s\n", aviso.c_str());
  return codigo;
}

std::vector<std::string> TRADUCCIONES(const std::string& ES) {
  std::vector<std::string> v{ES};
  for (const auto& [codigo, catalogo] : CATALOGOS()) {
    const auto it = catalogo.find(ES);
    if (it != catalogo.end()) v.push_back(it->second);
  }
  return v;
}

std::string UTF8(const std::string& CP850) { return horrores::CP850ToUTF8(CP850); }

std::string TRUTF8(const std::string& ES) { return UTF8(TR(ES)); }

namespace {

// The %-marks of TEXTO ("%s", "%d", "%*", a lone "%"), "%%" aside.
std::vector<std::string> MARCAS(const std::string& TEXTO) {
  std::vector<std::string> marcas;
  // Each mark is taken as two characters and i skips past both, so "%d%%" yields ["%d"] and a
  // trailing "%" yields "%".
  for (std::size_t i = TEXTO.find('%'); i != std::string::npos; i = TEXTO.find('%', i)) {
    if (TEXTO.compare(i, 2, "%%") != 0) marcas.push_back(TEXTO.substr(i, 2));
    i += 2;
  }
  return marcas;
}

}  // namespace

std::string RELLENAR(const std::string& ES, const std::string& TRADUCCION,
                     const std::vector<std::string>& VALORES) {
  const std::string& formato = MARCAS(TRADUCCION) == MARCAS(ES) ? TRADUCCION : ES;
  std::string texto;
  std::size_t siguiente = 0;
  for (std::size_t i = 0; i < formato.size(); ++i) {
    // Only "%s" takes a value; other marks such as "%d" are copied literally, one character at a
    // time.
    if (formato.compare(i, 2, "%s") == 0) {
      if (siguiente < VALORES.size()) texto += VALORES[siguiente++];
      ++i;
    } else if (formato.compare(i, 2, "%%") == 0) {
      texto += '%';
      ++i;
    } else {
      texto += formato[i];
    }
  }
  return texto;
}

std::string TRF(const std::string& ES, const std::vector<std::string>& VALORES) {
  // Both sides are converted to UTF-8 first, so the marks are compared and the fallback is written
  // in the same encoding.
  return RELLENAR(UTF8(ES), TRUTF8(ES), VALORES);
}

std::string CUENTA(long long N, const std::string& UNO, const std::string& VARIOS) {
  // Only exactly one takes the singular; 0 and negative counts take the plural id.
  return std::to_string(N) + " " + TR(N == 1 ? UNO : VARIOS);
}

bool TRADUCIDO(const std::string& CODIGO, const std::string& ES) {
  const auto it = CATALOGOS().find(CODIGO);
  return it != CATALOGOS().end() && it->second.count(ES) != 0;
}

std::set<std::string> PEDIDOS() {
  std::lock_guard<std::mutex> guardia(cerrojo);
  // Returns a copy, so the caller reads it without holding the lock.
  return pedidos;
}

void OLVIDARPEDIDOS() {
  std::lock_guard<std::mutex> guardia(cerrojo);
  pedidos.clear();
}

}  // namespace textos
