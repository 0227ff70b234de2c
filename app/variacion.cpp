/*
 * Runs one child process for each value of the varied parameter. Each child sends its result to
 * the parent as tab-separated text through a pipe. From the collected points the parent writes the
 * CSV, the PNG chart and the text report. EJECUTAR calls PUNTO for each value in order: PUNTO
 * forks, the child runs ejecucion::CORRER and SERIALIZAR, and the parent reads the pipe and fills
 * a TPUNTO with DESERIALIZAR. The first failing point ends the loop before any output file is
 * written, and every column name and the varied column's place come from the first point through
 * ORDENCONTROLES.
 */
#include "variacion.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "archivos.h"
#include "ejecucion.h"
#include "engine/horrores.h"
#include "grafico.h"
#include "panel/ajuste.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/traxp.h"

namespace variacion {

namespace {

using ajuste::AJUSTABLES;
using ajuste::NOMBRE;
using ajuste::NUMERO;
using ajuste::TAJUSTABLE;
using archivos::ESCRIBIRARCHIVO;
using archivos::ESCRIBIRCONMOTIVO;
using archivos::ESCRIBIRTODO;
using archivos::GUARDARPNG;
using archivos::NOESCRITO;
using argumentos::OPCIONES;
using ejecucion::TRESUMEN;
using grafico::DIBUJARGRAFICO;
using grafico::LADOGRAFICO;
using grafico::TGRAFICO;

// A parameter or display as a point used or measured it. Names in CP850.
struct TVALOR {
  // The control's letter from a "C" line; display rows leave it 0.
  char LETRA = 0;
  // Digits the panel shows, used by FORMATOREAL in the report; for the chart a negative count
  // gives resolution 0.
  int DECIMALES = 0;
  double VALOR = 0.0;
  std::string NOMBRE;
  std::string LINEA;
};

// One point as the parent rebuilds it from the child's text; CONTROLES and DISPLAYS keep the order
// of the child's lines.
struct TPUNTO {
  TRESUMEN RESUMEN;
  // Stays true unless an "S" line says 0.
  bool ASENTADO = true;
  int METODO = 0;    // estable::TMETODO
  int BUSQUEDA = 0;  // sweeps before sweep 1
  std::string NOTA;
  std::vector<TVALOR> CONTROLES;
  std::vector<TVALOR> DISPLAYS;
};

// getline on tabs gives no empty last field for a trailing tab and no fields for an empty line:
// "C\t1\t" gives {"C", "1"}.
std::vector<std::string> CAMPOS(const std::string& linea) {
  std::vector<std::string> campos;
  std::stringstream s(linea);
  std::string campo;
  while (std::getline(s, campo, '\t')) campos.push_back(campo);
  return campos;
}

// What a point sends back to the parent: one line per item, fields split by tabs.
std::string SERIALIZAR(const ejecucion::TRESULTADO& e) {
  std::ostringstream s;
  // 17 significant digits, so stod on the parent's side reads back the same double.
  s.precision(17);
  const TRESUMEN& r = e.RESUMEN;
  // Eight fields: the tag, six summary numbers and 1 or 0 for ASENTADO; DESERIALIZAR takes the
  // line only with exactly eight.
  s << "S\t" << r.BARRIDOS << "\t" << r.ACEPTADOS << "\t" << r.RECHAZADOS << "\t"
    << r.FORMULACIONES << "\t" << r.TIEMPOREAL << "\t" << r.TIEMPOSIMULADO << "\t"
    << (e.ASENTADO ? 1 : 0) << "\n";
  s << "B\t" << static_cast<int>(e.METODO) << "\t" << e.BUSQUEDA << "\n";
  // Six fields per parameter: letter, decimals, value, name and panel line.
  for (const TAJUSTABLE& a : AJUSTABLES()) {
    s << "C\t" << a.CONTROL->LETRACONTROL << "\t" << a.DECIMALES() << "\t" << a.VALOR() << "\t"
      << a.NOMBRE() << "\t" << a.CONTROL->LINEA() << "\n";
  }
  for (const auto& p : ucntrl::DISPLAYS.LISTA) {
    // Only displays of this type are sent, so they alone become the table's and chart's display
    // columns.
    const auto* d = dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get());
    if (d == nullptr) continue;
    s << "D\t" << d->DECIMALES << "\t" << *d->PVAR << "\t" << NOMBRE(d->TEXTO1, d->TEXTO2) << "\t"
      << d->LINEA() << "\n";
  }
  if (!e.NOTA.empty()) s << "N\t" << e.NOTA << "\n";
  return s.str();
}

// Lines with an unknown tag or the wrong field count are skipped; a later S, B or N line
// overwrites, while C and D lines append. stoi and stod throw on a non-numeric field. True only
// when an "S" line was read, which PUNTO takes as a finished run.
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
  // tubo[0] is the read end, tubo[1] the write end.
  int tubo[2];
  if (pipe(tubo) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return 1;
  }
  // Flushes stdio before the fork so the child cannot write out a second copy of text still
  // buffered in the parent.
  std::fflush(nullptr);
  // Taken before the fork so the child can tell whether it has already been reparented.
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
    // If the parent died before prctl, getppid no longer matches and the child leaves at once.
    if (getppid() != padre) _exit(1);
    // A point never reads the terminal (a circuit's exit waits for Enter)
    // and writes nothing to the report: its result goes through the pipe.
    const int nulo = open("/dev/null", O_RDWR);
    if (nulo >= 0) {
      dup2(nulo, STDIN_FILENO);
      dup2(nulo, STDOUT_FILENO);
      // When open returned 0, 1 or 2 itself (a closed standard stream), closing it would undo the
      // redirection just made.
      if (nulo > STDERR_FILENO) close(nulo);
    }
    // The child keeps only the write end.
    close(tubo[0]);
    // The child's copy of the options names no output files and disables drawing, so only the
    // parent writes the PNG and CSV.
    OPCIONES h = o;
    h.PNG.clear();
    h.CSV.clear();
    h.SINDIBUJO = true;  // nobody sees a point's screen
    // CORRER also gets the write end of the pipe.
    const ejecucion::TRESULTADO e = ejecucion::CORRER(h, o.FIJAR, &o.VARIAR, &valor, tubo[1]);
    if (!e.ERRORUSO.empty()) {
      ESCRIBIRTODO(tubo[1], "E\t" + e.ERRORUSO + "\n");
      // _exit skips static destructors, atexit handlers and stdio flushing in the child.
      _exit(2);
    }
    ESCRIBIRTODO(tubo[1], SERIALIZAR(e));
    _exit(0);
  }
  // Without this close the parent's own write end would stay open and read would never see end of
  // file.
  close(tubo[1]);
  std::string datos;
  char bloque[4096];
  // Reads until end of file or an error, retrying reads interrupted by a signal.
  for (;;) {
    const ssize_t n = read(tubo[0], bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    datos.append(bloque, static_cast<std::size_t>(n));
  }
  close(tubo[0]);
  int estado = 0;
  // Reaps the child, retrying when a signal interrupts the wait.
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  // Exit code 2 with data starting "E\t" is a value the panel refused: "E\tbad value\n" gives
  // error "bad value".
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 2 && datos.rfind("E\t", 0) == 0) {
    error = datos.substr(2);
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return 2;
  }
  // Exact match only. It is checked before the signal case, so exactly "F\n" returns 3 even if the
  // child was then killed.
  if (datos == "F\n") {
    error = "the circuit ended by its exit key";
    return 3;
  }
  // Only reached when the data is neither a usage error nor "F\n".
  if (WIFSIGNALED(estado)) {
    error = "the run was killed by signal " + std::to_string(WTERMSIG(estado));
    return 1;
  }
  // Any other data without an "S" line; the exit code is shown as -1 when the child did not exit
  // normally.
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

// Quotes only when a comma or quote is present and doubles each quote: a"b becomes "a""b".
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

// Needs at least one point, and the first point needs at least one control; both come from
// front().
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
         << textos::CUENTA(static_cast<long long>(puntos.size()), "run", "runs") << " of ";
  const std::string desde = ARRANQUE(puntos);
  // One count when the sweeps were given or all points agree; otherwise a range, for example "40
  // to 55 sweeps (until settled)".
  if (o.BARRIDOSDADOS || bmin == bmax) {
    salida << textos::CUENTA(bmin, "sweep", "sweeps") << desde << (o.BARRIDOSDADOS || !desde.empty() ? "" : " (settled)")
           << "\n";
  } else {
    salida << bmin << " to " << bmax << " sweeps" << desde << " (until settled)\n";
  }
  // Starts at 1 to skip the varied parameter, which heads the table.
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
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so the two-byte "Ω"
    // counts as 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  for (const auto& fila : tabla) {
    // j is capped at the heading's width, so a row with extra displays cannot index past ancho.
    for (std::size_t j = 0; j < fila.size() && j < ancho.size(); ++j) {
      ancho[j] = std::max(ancho[j], largo(fila[j]));
    }
  }
  for (const auto& fila : tabla) {
    std::string texto;
    for (std::size_t j = 0; j < fila.size() && j < ancho.size(); ++j) {
      // Right-aligns each cell, with two spaces before every column after the first: width 5 and
      // "1.2" give "  1.2".
      texto += std::string(ancho[j] - largo(fila[j]) + (j == 0 ? 0 : 2), ' ') + fila[j];
    }
    salida << texto << "\n";
  }
  if (!o.VARIAR.NOTA.empty()) salida << "note: " << o.VARIAR.NOTA << "\n";
  for (std::size_t i = 0; i < puntos.size(); ++i) {
    if (!puntos[i].NOTA.empty()) {
      // VALORES[i] is the value point i was run with, since EJECUTAR appends points in that order.
      salida << "note: at " << NUMERO(o.VARIAR.VALORES[i]) << ": " << puntos[i].NOTA << "\n";
    }
  }
  char linea[64];
  std::snprintf(linea, sizeof linea, "wall time: %.6f s\n", tiemporeal);
  salida << linea;
}

// Values are written to 10 significant digits, not rounded to the panel's decimals; the headings
// come from the first point.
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

}  // namespace

int EJECUTAR(const OPCIONES& o, std::ostream& salida, std::string& error) {
  const auto inicio = std::chrono::steady_clock::now();
  // Progress is shown only on a terminal and only for more than one value.
  const bool progreso = isatty(STDERR_FILENO) != 0 && o.VARIAR.VALORES.size() > 1;
  std::vector<TPUNTO> puntos;
  for (std::size_t i = 0; i < o.VARIAR.VALORES.size(); ++i) {
    if (progreso) {
      // The leading \r rewrites the same terminal line for each run.
      std::fprintf(stderr, "\rkorvel-batch: run %zu of %zu (%c = %s)   ", i + 1,
                   o.VARIAR.VALORES.size(), o.VARIAR.LETRA, NUMERO(o.VARIAR.VALORES[i]).c_str());
      std::fflush(stderr);
    }
    TPUNTO p;
    std::string motivo;
    const int codigo = PUNTO(o, o.VARIAR.VALORES[i], p, motivo);
    if (codigo != 0) {
      // Ends the progress line so the error message starts on a fresh line.
      if (progreso) std::fprintf(stderr, "\n");
      error = codigo == 2 ? motivo
                          : "run at " + std::string(1, o.VARIAR.LETRA) + " = " +
                                NUMERO(o.VARIAR.VALORES[i]) + " failed: " + motivo;
      std::string faltan;
      for (const std::string& archivo : {o.PNG, o.CSV}) {
        if (!archivo.empty()) faltan += (faltan.empty() ? "" : ", ") + archivo;
      }
      // The list of unwritten files is left off for a refused value (code 2).
      if (codigo != 2 && !faltan.empty()) error += "; not written: " + faltan;
      return codigo == 2 ? 2 : 1;
    }
    puntos.push_back(std::move(p));
  }
  // Sixty spaces wipe the progress line, and the cursor returns to its start.
  if (progreso) std::fprintf(stderr, "\r%*s\r", 60, "");
  // Wall time covers only the runs, not the writing of files.
  const double tiemporeal =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

  // A failed CSV or PNG write sets 1 but does not stop the other file or the report.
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
      // Resolution is 10 to the minus decimals: 3 decimals give 0.001.
      g.RESOLUCION.push_back(d.DECIMALES >= 0 ? std::pow(10.0, -d.DECIMALES) : 0.0);
    }
    g.Y.resize(g.NOMBRES.size());
    for (const TPUNTO& p : puntos) {
      g.X.push_back(p.CONTROLES[orden.front()].VALOR);
      // Bounded by both sizes, so a point with fewer displays leaves those series shorter.
      for (std::size_t k = 0; k < g.Y.size() && k < p.DISPLAYS.size(); ++k) {
        g.Y[k].push_back(p.DISPLAYS[k].VALOR);
      }
    }
    const std::string lado = std::to_string(LADOGRAFICO);
    // Sets the screen size for INICIEGR in the parent: width LADOGRAFICO plus the margin, height
    // LADOGRAFICO.
    setenv("KORVEL_SCREEN", (std::to_string(LADOGRAFICO + grafico::MARGENGRAFICO) + "x" + lado).c_str(), 1);
    traxp::INICIEGR();
    // Drawing must be on for the chart to be drawn before it is saved.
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

}  // namespace variacion
