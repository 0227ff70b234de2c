/*
 * Lists the running circuit's real and integer controls, counts how many presses of a control's
 * key reach a requested value, and presses them. The reachable values are found by repeating the
 * controls' own step-and-clamp arithmetic, so a count found here lands exactly where the keyboard
 * would. A caller finds one parameter with BUSCARAJUSTABLE, gets a signed count from TECLASPARA,
 * and applies it with TECLEAR. A TAJUSTABLE borrows its pointers from ucntrl::CONTROLES.LISTA and
 * reads the live variables; it holds no values of its own.
 */
#include "panel/ajuste.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/horrores.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"

namespace ajuste {

namespace {

// A value the parameter takes after typing its key TECLAS times (upper case;
// a negative count is the lower-case key).
struct TALCANZABLE {
  double VALOR;
  int TECLAS;
};

// Every value the keys reach from the present one, worked out as the
// control's own INCREMENTAR and DECREMENTAR do it: the grid of the step from
// the start value within the limits, and each limit where a key stops on it.
// A key code that is not a letter only increments.
std::vector<TALCANZABLE> ALCANZABLES(const TAJUSTABLE& a) {
  // Caps the presses counted in each direction, so a tiny step over a wide range lists at most
  // 100000 values each way.
  constexpr int LIMITE = 100000;
  std::vector<TALCANZABLE> lista{{a.VALOR(), 0}};
  const char L = a.CONTROL->LETRACONTROL;
  // Only a letter has a lower case that differs from it; any other key code can only increment.
  const bool baja = MINUSCULA(L) != L;
  if (a.REAL != nullptr) {
    const ucntrl::TCTRLNREALINC& c = *a.REAL;
    for (int sentido : {1, -1}) {
      if (sentido < 0 && !baja) break;
      // Each direction starts again from the live value. For example, value 1, step 0.5, maximum
      // 2: the upper-case key gives 1.5 (k=1), then 2 (k=2); 2.5 clamps back to 2, equals the
      // value before, and ends the walk.
      double v = *c.PVAR;
      for (int k = 1; k <= LIMITE; ++k) {
        const double antes = v;
        if (sentido > 0) {
          v = v + c.INCVAL;
          if (v > c.MAXVAL) v = c.MAXVAL;
        } else {
          v = v - c.INCVAL;
          if (v < c.MINVAL) v = c.MINVAL;
        }
        if (!(v != antes)) break;  // stuck (also a NaN)
        lista.push_back({v, sentido * k});
      }
    }
  } else {
    const ucntrl::TCTRLNENTERO& c = *a.ENTERO;
    for (int sentido : {1, -1}) {
      if (sentido < 0 && !baja) break;
      std::int32_t v = *c.PVAR;
      for (int k = 1; k <= LIMITE; ++k) {
        const std::int32_t antes = v;
        if (sentido > 0) {
          // The sum is formed in 64 bits as in TCTRLNENTERO::INCREMENTAR, so a sum past MAXVAL
          // clamps to it instead of overflowing.
          const std::int64_t w = static_cast<std::int64_t>(v) + c.INCVAL;
          v = w > c.MAXVAL ? c.MAXVAL : static_cast<std::int32_t>(w);
        } else {
          const std::int64_t w = static_cast<std::int64_t>(v) - c.INCVAL;
          v = w < c.MINVAL ? c.MINVAL : static_cast<std::int32_t>(w);
        }
        if (v == antes) break;
        lista.push_back({static_cast<double>(v), sentido * k});
      }
    }
  }
  return lista;
}

}  // namespace

// A finite decimal number and nothing else (no blanks, no hexadecimal).
bool REAL(const std::string& texto, double& valor) {
  // The character filter turns away blanks, "inf", "nan" and hexadecimal before strtod runs. The
  // end check rejects trailing text, and errno catches an out-of-range result.
  if (texto.empty() || texto.find_first_not_of("0123456789+-.eE") != std::string::npos) {
    return false;
  }
  char* fin = nullptr;
  errno = 0;
  valor = std::strtod(texto.c_str(), &fin);
  return fin == texto.c_str() + texto.size() && errno == 0 && std::isfinite(valor);
}

// Only ASCII letters change case; every other byte is returned unchanged.
char MAYUSCULA(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char MINUSCULA(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A value as a person writes it: up to ten significant digits, no trailing zeros.
std::string NUMERO(double v) {
  char texto[40];
  // For example, 0.30000000000000004 prints as "0.3" and 0.0000001 as "1e-07".
  std::snprintf(texto, sizeof texto, "%.10g", v);
  return texto;
}


// "F.P.:" and "[deg]" -> "F.P. [deg]".
std::string NOMBRE(std::string texto1, std::string texto2) {
  while (!texto1.empty() && (texto1.back() == ':' || texto1.back() == ' ')) texto1.pop_back();
  while (!texto2.empty() && texto2.front() == ' ') texto2.erase(0, 1);
  while (!texto2.empty() && texto2.back() == ' ') texto2.pop_back();
  return texto2.empty() ? texto1 : texto1 + " " + texto2;
}

// Each accessor takes REAL when it is set and ENTERO otherwise, so one of the two must be
// non-null, as AJUSTABLES ensures.
double TAJUSTABLE::VALOR() const { return REAL != nullptr ? *REAL->PVAR : *ENTERO->PVAR; }
double TAJUSTABLE::PASO() const { return REAL != nullptr ? REAL->INCVAL : ENTERO->INCVAL; }
double TAJUSTABLE::MINIMO() const { return REAL != nullptr ? REAL->MINVAL : ENTERO->MINVAL; }
double TAJUSTABLE::MAXIMO() const { return REAL != nullptr ? REAL->MAXVAL : ENTERO->MAXVAL; }
int TAJUSTABLE::DECIMALES() const { return REAL != nullptr ? REAL->DECIMALES : 0; }
std::string TAJUSTABLE::NOMBRE() const { return ajuste::NOMBRE(CONTROL->TEXTO1, CONTROL->TEXTO2); }

std::vector<TAJUSTABLE> AJUSTABLES() {
  std::vector<TAJUSTABLE> lista;
  for (const auto& p : ucntrl::CONTROLES.LISTA) {
    TAJUSTABLE a;
    a.CONTROL = p.get();
    // Buttons, procedures and text lines fail both casts and are left out; displays are kept in
    // DISPLAYS, not in this list.
    a.REAL = dynamic_cast<ucntrl::TCTRLNREALINC*>(p.get());
    a.ENTERO = dynamic_cast<ucntrl::TCTRLNENTERO*>(p.get());
    if (a.REAL != nullptr || a.ENTERO != nullptr) lista.push_back(a);
  }
  return lista;
}

bool TECLASPARA(const TAJUSTABLE& a, double valor, const std::string& opcion, int& teclas,
                std::string& error) {
  const std::vector<TALCANZABLE> lista = ALCANZABLES(a);
  // With a zero step the tolerance is zero and the walk stops at once, so only the present value
  // itself matches.
  const double tolerancia = 1e-6 * std::fabs(a.PASO());
  bool hallado = false;
  const TALCANZABLE* abajo = nullptr;
  const TALCANZABLE* arriba = nullptr;
  for (const TALCANZABLE& r : lista) {
    if (std::fabs(r.VALOR - valor) <= tolerancia) {
      // Among matching values the fewest presses win; on a tie the one found first is kept, which
      // is the upper-case direction.
      if (!hallado || std::abs(r.TECLAS) < std::abs(teclas)) teclas = r.TECLAS;
      hallado = true;
    } else if (r.VALOR < valor) {
      if (abajo == nullptr || r.VALOR > abajo->VALOR) abajo = &r;
    } else if (r.VALOR > valor) {
      if (arriba == nullptr || r.VALOR < arriba->VALOR) arriba = &r;
    }
  }
  if (hallado) return true;
  std::string cercanos;
  if (abajo != nullptr && arriba != nullptr) {
    cercanos = textos::TRF("los valores m\xA0s cercanos que toma son %s y %s",
                           {NUMERO(abajo->VALOR), NUMERO(arriba->VALOR)});
  } else if (abajo != nullptr || arriba != nullptr) {
    cercanos = textos::TRF("el valor m\xA0s cercano que toma es %s",
                           {NUMERO((abajo != nullptr ? abajo : arriba)->VALOR)});
  }
  error = textos::TRF("%s: %s) %s no toma %s (sus teclas van desde %s en pasos de %s entre %s y %s)",
                      {opcion, std::string(1, a.CONTROL->LETRACONTROL),
                       horrores::CP850ToUTF8(a.NOMBRE()), NUMERO(valor),
                       NUMERO(a.VALOR()), NUMERO(a.PASO()), NUMERO(a.MINIMO()),
                       NUMERO(a.MAXIMO())}) +
          (cercanos.empty() ? "" : "; " + cercanos);
  return false;
}

bool BUSCARAJUSTABLE(char letra, const std::string& opcion, TAJUSTABLE& a, std::string& error) {
  std::string claves;
  int hallados = 0;
  // Every key is gathered into claves so that the "no such key" message can list the keys that do
  // exist.
  for (const TAJUSTABLE& x : AJUSTABLES()) {
    claves += (claves.empty() ? "" : ", ") + std::string(1, x.CONTROL->LETRACONTROL) + ") " +
              horrores::CP850ToUTF8(x.NOMBRE());
    if (x.CONTROL->LETRACONTROL == letra) {
      a = x;
      ++hallados;
    }
  }
  // Two controls with the same key would both move on each press, so no single value can be set
  // that way.
  if (hallados == 1) return true;
  if (hallados == 0) {
    error = textos::TRF("%s: ning\xA3n par\xA0metro del panel tiene la tecla %s (los par\xA0metros son %s)",
                        {opcion, std::string(1, letra),
                         claves.empty() ? textos::TRUTF8("ninguno") : claves});
  } else {
    error = textos::TRF("%s: la tecla %s mueve m\xA0s de un par\xA0metro; no puede fijar uno solo",
                        {opcion, std::string(1, letra)});
  }
  return false;
}

void TECLEAR(const TAJUSTABLE& a, int teclas) {
  const char L = a.CONTROL->LETRACONTROL;
  for (int k = 0; k < std::abs(teclas); ++k) {
    // The presses go through the whole list, exactly as from the keyboard: every control with this
    // letter reacts and repaints. A count of zero presses nothing.
    ucntrl::CONTROLES.ACTUARONKEY(teclas > 0 ? L : MINUSCULA(L));
  }
}

std::vector<std::pair<char, std::string>> PRESENTES() {
  std::vector<std::pair<char, std::string>> lista;
  for (const TAJUSTABLE& a : AJUSTABLES()) lista.emplace_back(a.CONTROL->LETRACONTROL, NUMERO(a.VALOR()));
  return lista;
}

}  // namespace ajuste
