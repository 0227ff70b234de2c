/*
 * Reads korvel-batch's command line into OPCIONES. ANALIZAR walks the arguments once and hands
 * each option's pieces to small parsers (ENTERO, CLAVE, GUION, VARIACION), which either fill a
 * field or leave a one-line reason. The checks that involve several options, and the key script's
 * sweep limits, run after the walk, so the order of options on the line does not matter. The first
 * failure returns false at once.
 */
#include "argumentos.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "circuits/circuitos.h"
#include "panel/ajuste.h"
#include "platform/textos.h"
#include "scope/paleta.h"

namespace argumentos {

namespace {

using ajuste::MAYUSCULA;
using ajuste::NUMERO;
using ajuste::REAL;

// A whole decimal number and nothing else.
bool ENTERO(const std::string& texto, int& valor) {
  // Nine digits at most keeps std::stoi within an int (999999999 fits). A sign or space fails the
  // digit test, so "-1" and "+3" are refused, while "007" gives 7.
  if (texto.empty() || texto.size() > 9) return false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  valor = std::stoi(texto);
  return true;
}

// "1", "01", "Sim01" or "sim1".
bool NUMEROCIRCUITO(std::string texto, int& numero) {
  // The prefix is dropped only when something follows it: "Sim01" becomes "01" and then 1, while
  // "Sim" alone stays whole and fails ENTERO.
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
  // lexically_normal resolves "." and ".." in the text alone, so "./out.csv" and "dir/../out.csv"
  // match even when no such file exists yet.
  const fs::path pa = fs::absolute(a, e).lexically_normal();
  const fs::path pb = fs::absolute(b, e).lexically_normal();
  if (pa == pb) return true;
  // The file-level comparison is made only when both files exist; it catches two names that reach
  // one file through a symbolic or hard link.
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
  // Each comma-separated piece is SWEEP:KEYS, split at its first colon, so "2:a:b" types "a:b" in
  // sweep 2. A ",," gives an empty piece, which has no colon and fails.
  while (std::getline(partes, parte, ',')) {
    const std::size_t dos = parte.find(':');
    int barrido = 0;
    // Sweep 0, a non-numeric sweep and an empty key list such as "3:" are all refused.
    if (dos == std::string::npos || !ENTERO(parte.substr(0, dos), barrido) || barrido < 1 ||
        dos + 1 == parte.size()) {
      error = "malformed key script entry '" + parte + "' (expected SWEEP:KEYS, sweeps from 1)";
      return false;
    }
    entradas.emplace_back(barrido, parte.substr(dos + 1));
  }
  // getline yields no empty piece after a final comma, so a trailing comma has to be caught here.
  if (texto.back() == ',') {
    error = "malformed key script: trailing ','";
    return false;
  }
  return true;
}

// "KEY=..." with a one-character key that a parameter can have.
bool CLAVE(const std::string& opcion, const std::string& texto, char& letra, std::string& resto,
           std::string& error) {
  // The key must be exactly one character, followed by '=' and at least one more character. Every
  // byte below 33 (space and control characters) is refused as a key, so a parsed key is never 0.
  if (texto.size() < 3 || texto[1] != '=' || texto[0] == ' ' ||
      static_cast<unsigned char>(texto[0]) < 33) {
    error = opcion + " needs KEY=" + (opcion == "--set" ? "VALUE" : "FROM:TO:STEP") +
            " with a one-letter panel key, not '" + texto + "'";
    return false;
  }
  // Upper-casing makes "f=2" and "F=2" the same key, which the duplicate check in ANALIZAR then
  // catches.
  letra = MAYUSCULA(texto[0]);
  resto = texto.substr(2);
  return true;
}

// A TO that is not FROM plus whole steps is not a value of the run: which
// last value was used instead.
std::string NOTAREJILLA(double desde, double hasta, double paso, double ultimo) {
  // This is the same tolerance the value count in VARIACION uses. For 0:1:0.3 the values are 0,
  // 0.3, 0.6 and 0.9; 1 is 0.1 away from 0.9, far above 3e-7, so the note says 0.9 was the last
  // value.
  if (std::fabs(hasta - ultimo) <= 1e-6 * paso) return "";
  return "TO = " + NUMERO(hasta) + " is not FROM = " + NUMERO(desde) + " plus whole steps of " +
         NUMERO(paso) + "; the last value used is " + NUMERO(ultimo);
}

bool VARIACION(const std::string& texto, TVARIAR& v, std::string& error) {
  std::string resto;
  if (!CLAVE("--vary", texto, v.LETRA, resto, error)) return false;
  // a and b are the first two colons. If either is missing, b is npos and the text is refused, as
  // "1:2" is.
  const std::size_t a = resto.find(':');
  const std::size_t b = a == std::string::npos ? a : resto.find(':', a + 1);
  double desde = 0, hasta = 0, paso = 0;
  if (b == std::string::npos || !REAL(resto.substr(0, a), desde) ||
      !REAL(resto.substr(a + 1, b - a - 1), hasta) || !REAL(resto.substr(b + 1), paso)) {
    error = "--vary needs KEY=FROM:TO:STEP with three numbers, not '" + texto + "'";
    return false;
  }
  // A positive step keeps the value count finite; TO equal to FROM is allowed and gives a single
  // value.
  if (paso <= 0.0 || hasta < desde) {
    error = "--vary " + texto + ": STEP must be above 0 and TO not below FROM";
    return false;
  }
  // The values FROM + k*STEP up to TO; one a millionth of a step past TO
  // still counts, so 0:1:0.1 ends at 1.
  const double n = std::floor((hasta - desde) / paso + 1e-6);
  // The limit is tested on the double before the int cast in the loop, so a huge count cannot
  // overflow it. For 0:9999:1, n is 9999, giving 10000 values, which is accepted; 0:10000:1 gives
  // 10001 values and is refused.
  if (n + 1 > PUNTOSMAXIMOS) {
    error = "--vary " + texto + " gives more than " + std::to_string(PUNTOSMAXIMOS) + " values";
    return false;
  }
  v.TEXTO = resto;
  v.DADO = texto;
  v.VALORES.clear();
  // Each value is FROM + k*STEP rather than a running sum, so rounding does not build up over many
  // points.
  for (int k = 0; k <= static_cast<int>(n); ++k) v.VALORES.push_back(desde + k * paso);
  v.NOTA = NOTAREJILLA(desde, hasta, paso, v.VALORES.back());
  return true;
}

}  // namespace

std::string USO() {
  return "usage: korvel-batch CIRCUIT [--sweeps N] [--keys SCRIPT] [--set KEY=VALUE]...\n"
         "                    [--vary KEY=FROM:TO:STEP] [--steady] [--png FILE] [--csv FILE]\n"
         "                    [--no-draw] [--paleta proyector|propia] [--lang es|en]\n"
         "                    [--profile] [--method euler|exact]\n"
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
         "  --paleta P     the colours: proyector (default; also projector, beamer)\n"
         "                 or the program's own, propia (also own)\n"
         "  --lang L       the language of the screen, the chart, the warnings and the\n"
         "                 report's control and display lines: es or en (default:\n"
         "                 KORVEL_LANG, else es); memory and option names stay\n"
         "  --profile      after the report, the share of the run's CPU time spent in\n"
         "                 each stage (step evaluation, switching laws, memories,\n"
         "                 traces, sweep end, other), from CPU-time samples\n"
         "  --method M     how the states advance: euler (default; forward Euler at\n"
         "                 its stable step, as a textbook integrator) or exact (the\n"
         "                 formulated equations' own solution over every step)\n"
         "  --help, -h     this text\n";
}

bool ANALIZAR(const std::vector<std::string>& argumentos, OPCIONES& o, std::string& error) {
  // The options are reset first, so nothing from an earlier parse survives in them.
  o = OPCIONES{};
  std::vector<std::pair<int, std::string>> guion;
  bool hayCircuito = false;
  bool hayPng = false;
  bool hayCsv = false;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    const bool conValor = a == "--sweeps" || a == "--keys" || a == "--png" || a == "--csv" ||
                          a == "--set" || a == "--vary" || a == "--paleta" || a == "--lang" ||
                          a == "--method";
    // The next argument is taken as the value whatever it looks like, so "--png --csv" sets PNG to
    // "--csv".
    if (conValor && i + 1 >= argumentos.size()) {
      error = a + " needs a value";
      return false;
    }
    // Only --sweeps, --png and --csv are refused when given twice. A repeated --paleta, --lang or
    // --method keeps the last one, and repeated --keys add up.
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
      // Entries are only collected here; their sweeps are checked after the walk, once --sweeps
      // and --vary are known.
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
      // CLAVE never leaves a parsed key at 0, so a non-zero LETRA means a --vary was already read.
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
        error = "--paleta takes " + paleta::NOMBRESACEPTADOS() + ", not '" + argumentos[i] + "'";
        return false;
      }
      o.PALETA = argumentos[i];
    } else if (a == "--lang") {
      o.IDIOMA = textos::CODIGODE(argumentos[++i]);
      o.IDIOMADADO = true;
      // A language without a catalogue is not an error: Spanish is used, and the warning is kept
      // for later.
      if (o.IDIOMA.empty()) {
        o.IDIOMA = textos::ESPANOL;
        o.AVISOIDIOMA = textos::AVISOIDIOMA("--lang", argumentos[i]);
      }
    } else if (a == "--steady") {
      o.ESTABLE = true;
    } else if (a == "--profile") {
      o.PERFIL = true;
    } else if (a == "--method") {
      const std::string& m = argumentos[++i];
      if (m != "euler" && m != "exact") {
        error = "--method takes euler or exact, not '" + m + "'";
        return false;
      }
      o.EXACTO = m == "exact";
    } else if (a == "--help" || a == "-h") {
      // Help returns at once with fresh options, so arguments after it go unchecked. An argument
      // before it that failed has already returned false: "--help -x" gives help, while "-x
      // --help" gives an error.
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
      // BUSCAR is asked only when the text parses as a number, and a null entry from it means
      // there is no such circuit.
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
  if (o.PERFIL && o.VARIAR.LETRA != 0) {
    error = "--profile cannot go with --vary (each value runs in a process of its own)";
    return false;
  }
  for (const TFIJAR& f : o.FIJAR) {
    // Without --vary, LETRA is 0, which no --set key can be, so this matches only a real clash.
    if (f.LETRA == o.VARIAR.LETRA) {
      error = "the key " + std::string(1, f.LETRA) + " is given to both --set and --vary";
      return false;
    }
  }
  for (const auto& [barrido, teclas] : guion) {
    // With --sweeps, or without --vary, the script must fit in BARRIDOS, which is 3 by default, so
    // "5:F" alone is refused. A --vary that settles by itself allows sweeps up to BARRIDOSMAXIMOS.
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
    // Entries for one sweep are joined in order: both "2:F,2:m" and "--keys 2:F --keys 2:m" give
    // TECLAS[2] = "Fm".
    o.TECLAS[barrido] += teclas;
  }
  return true;
}

}  // namespace argumentos
