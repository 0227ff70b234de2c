// korvel-batch: runs one circuit's own run procedure headless for a number of
// sweeps, feeding scripted keys, and reports the panel's parameters and
// displays, timing and step counts; optionally the memories as CSV and the
// screen as PNG. A parameter can be set before the first sweep (--set) or
// varied over a range, one fresh run per value (--vary), which gives a table
// of the displays (report and CSV) and a chart of each display against the
// varied parameter drawn with the oscillograph (PNG).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace ucntrl {
class TCTRL;
}

namespace lote {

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
  // the program's own.
  std::string PALETA;
  // --lang: the language of the report's labels and of the screen ("es", the
  // default, or one with a catalogue in po/).
  std::string IDIOMA = "es";
  // --steady: the circuit starts in its periodic steady state (a --vary
  // always starts every value there).
  bool ESTABLE = false;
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

std::string USO();

// What a run measured.
struct TRESUMEN {
  int BARRIDOS = 0;
  double TIEMPOSIMULADO = 0.0;  // seconds of circuit time
  double TIEMPOREAL = 0.0;      // wall-clock seconds
  int64_t ACEPTADOS = 0;
  int64_t RECHAZADOS = 0;
  int64_t FORMULACIONES = 0;
};

// Runs the circuit as the options say and writes the report to `salida`.
// Returns the exit code: 0; 1 when a requested file cannot be written or a
// point of a --vary fails; 2 when a --set or --vary value is one the panel
// cannot reach, or a --vary circuit has no displays (the reason in `error`,
// nothing in `salida`). A scripted key that ends the circuit ends the
// process (exit code 1 when --png or --csv was left unwritten, else 0).
int EJECUTAR(const OPCIONES& opciones, std::ostream& salida, std::string& error);

// Writes the file `archivo` whole or not at all: `escribir` writes the
// temporary path it is given, beside the target, which then replaces the
// target in one step. When `escribir` fails, or SIGINT or SIGTERM ends the
// program meanwhile, the temporary file is removed and the target is left as
// it was (the signal still ends the program, with its usual status). A target
// that exists and is no regular file (a terminal, /dev/stdout) is written
// directly. Returns whether the file was written.
bool ESCRIBIRENTERO(const std::string& archivo,
                    const std::function<bool(const std::string& ruta)>& escribir);

// The command: parses, runs, writes the report to standard output; a usage
// error gives exit code 2, a report that cannot be written exit code 1.
int PRINCIPAL(int argc, char** argv);

// How many keys bring a panel parameter (a real or integer control) to
// `valor` from its present value: positive for the upper-case key, negative
// for the lower-case one. The values a --set accepts are those the keys reach
// going one way: the present value plus or minus whole steps within the
// limits, and each limit (where a key stops). A value within a millionth of a
// step counts. False, with a reason naming the nearest values it can take,
// for any other value or a control that is not a parameter.
bool TECLASPARAVALOR(const ucntrl::TCTRL& control, double valor, int& teclas, std::string& error);

// ---- the chart of a --vary run ------------------------------------------------

// Display k against the varied parameter: Y[k][i] at X[i]. Names in CP850.
struct TGRAFICO {
  std::string NOMBREX;
  std::vector<double> X;
  std::vector<std::string> NOMBRES;
  std::vector<std::vector<double>> Y;
  // The smallest change display k shows (a unit of its last digit; 0: none
  // given). A frame spans at least eight of them, so a curve flat to the
  // panel's precision is drawn flat, not magnified to fill the frame.
  std::vector<double> RESOLUCION;
};

// Side in pixels of the square chart.
inline constexpr int LADOGRAFICO = 900;
// Trace colour of the chart's curves.
inline constexpr int COLORCURVA = 14;  // AMARILLO

// Draws the chart on the open graphics surface with the oscillograph: one
// frame per display (channel k), columns of up to three frames, each with a
// 1-2-5 scale on both axes, grid, border, title and axis labels, and the
// curve with a small cross on every point.
void DIBUJARGRAFICO(const TGRAFICO& grafico);

}  // namespace lote
