// korvel-batch's command line: what it asks for, read and checked before
// anything runs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace argumentos {

// --set KEY=VALUE: a panel parameter by its key letter (stored upper case).
struct TFIJAR {
  char LETRA = 0;
  double VALOR = 0.0;
  std::string TEXTO;  // KEY=VALUE as given, for the messages
};

// --vary KEY=FROM:TO:STEP: the values FROM + k*STEP that do not pass TO.
struct TVARIAR {
  char LETRA = 0;  // 0: no --vary
  std::string TEXTO;  // FROM:TO:STEP as given
  std::string DADO;   // KEY=FROM:TO:STEP as given, for the messages
  std::vector<double> VALORES;
  std::string NOTA;  // TO is not FROM plus whole steps: the last value used
};

struct OPCIONES {
  int CIRCUITO = 0;
  int BARRIDOS = 3;
  bool BARRIDOSDADOS = false;  // --sweeps given (a --vary run settles by itself otherwise)
  // The keys that arrive at the start of sweep k, for the sweeps that have any.
  std::map<int, std::string> TECLAS;
  std::vector<TFIJAR> FIJAR;
  TVARIAR VARIAR;
  std::string PNG;
  std::string CSV;
  bool SINDIBUJO = false;
  // --paleta: the palette's name as paleta takes it; empty: KORVEL_PALETA or
  // the default palette.
  std::string PALETA;
  // --lang: the language of the screen and of every message ("es", the
  // default, or one with a catalogue in po/), taken in any form
  // textos::CODIGODE reads; without it, KORVEL_LANG decides (not the locale).
  std::string IDIOMA = "es";
  bool IDIOMADADO = false;
  // --lang named a language without a catalogue: what to say (Spanish is used).
  std::string AVISOIDIOMA;
  // --steady: the circuit starts in its periodic steady state (a --vary
  // always starts every value there).
  bool ESTABLE = false;
  // --profile: after the report, the share of the run's CPU time each stage
  // took (perfil).
  bool PERFIL = false;
  // --method exact: the states stepped exactly (simul2::TMETODO::EXACTO);
  // otherwise forward Euler.
  bool EXACTO = false;
  bool AYUDA = false;  // --help or -h: the usage, nothing else
};

// A --vary run without --sweeps runs one sweep per point from its periodic
// steady state; for a circuit without states, or with a key script, each
// point runs at least BARRIDOSMINIMOS sweeps (and past the last scripted one)
// and stops when every display has settled (see the README), at most
// BARRIDOSMAXIMOS.
inline constexpr int BARRIDOSMINIMOS = 3;
inline constexpr int BARRIDOSMAXIMOS = 200;
// The most points a --vary may have.
inline constexpr int PUNTOSMAXIMOS = 10000;

// Parses the arguments after the program name. False with a one-line reason
// in `error` for an unknown option, a malformed value, an unknown circuit or
// one that is not built yet, a single-valued option given twice, the same
// file for --png and --csv, or options that cannot go together. Whether a
// --set or --vary value is one the panel can reach is checked when the
// circuit's panel exists, before its first sweep. --help or -h anywhere
// gives true with only AYUDA set.
bool ANALIZAR(const std::vector<std::string>& argumentos, OPCIONES& opciones, std::string& error);

// The usage text.
std::string USO();

}  // namespace argumentos
