#include "circuits/escalas.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/autoesca.h"

namespace escalas {

namespace {

// Where a number starts at I: a digit not glued to a name ("V6").
bool EMPIEZANUMERO(const std::string& s, std::size_t i) {
  if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  if (i == 0) return true;
  const auto antes = static_cast<unsigned char>(s[i - 1]);
  return !std::isalnum(antes) && antes != '.' && antes != '_';
}

// The length of the number that starts at I: digits, then a point and
// digits.
std::size_t LARGONUMERO(const std::string& s, std::size_t i) {
  std::size_t j = i;
  const auto digito = [&](std::size_t k) {
    return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]));
  };
  while (digito(j)) ++j;
  if (j < s.size() && s[j] == '.' && digito(j + 1)) {
    ++j;
    while (digito(j)) ++j;
  }
  return j - i;
}

// Relative room for the roundings of the heights and of the factor: a value
// this close to an edge is on it.
constexpr double HOLGURA = 1e-9;

}  // namespace

double NUMERODEROTULO(const std::string& rotulo) {
  for (std::size_t i = 0; i < rotulo.size(); ++i) {
    if (EMPIEZANUMERO(rotulo, i))
      return std::strtod(rotulo.substr(i, LARGONUMERO(rotulo, i)).c_str(), nullptr);
  }
  return 0.0;
}

std::string ROTULOESCALADO(const std::string& rotulo, double factor) {
  if (factor == 1.0) return rotulo;
  std::string r;
  for (std::size_t i = 0; i < rotulo.size();) {
    if (!EMPIEZANUMERO(rotulo, i)) {
      r += rotulo[i++];
      continue;
    }
    const std::size_t n = LARGONUMERO(rotulo, i);
    char texto[32];
    const double valor = std::strtod(rotulo.substr(i, n).c_str(), nullptr);
    std::snprintf(texto, sizeof texto, "%.6g", valor * factor);
    r += texto;
    i += n;
  }
  return r;
}

double FACTOR(double y1, double y2, double numero, double bajo, double alto) {
  if (!std::isfinite(bajo) || !std::isfinite(alto)) return NAN;
  // The frame widens about its zero: a value above it needs the top to
  // reach it, one below it the bottom.
  double necesario = 1.0;
  if (alto > 0.0) {
    if (!(y2 > 0.0)) return NAN;
    necesario = std::max(necesario, alto / y2);
  }
  if (bajo < 0.0) {
    if (!(y1 < 0.0)) return NAN;
    necesario = std::max(necesario, bajo / y1);
  }
  if (necesario <= 1.0 + HOLGURA) return 1.0;
  const double base = numero > 0.0 ? numero : 1.0;
  // The smallest 1-2-5 step at least as long as the value per division
  // needed: one division enclosing 0..that value.
  double x1 = 0.0, x2 = base * necesario * (1.0 - HOLGURA), paso = 0.0;
  int32_t n = 1;
  autoesca::ESCALA125N(x1, x2, paso, n, 1);
  if (!(paso > 0.0)) return NAN;
  return std::max(1.0, paso / base);
}

}  // namespace escalas
