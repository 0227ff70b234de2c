// korvel-batch loses nothing it was given or asked for: a directory where the
// trace log cannot be written, a log that is a symbolic link, closed
// descriptors, clashing or repeated options, a run cut short by its exit key,
// and --vary points that must end with their parent.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "proceso.h"

namespace {

const std::string LOTE = KORVEL_BATCH_BIN;

// Where a case runs: a fresh directory, or a small file system of its own
// (mounted in a private mount namespace, which works as root as CI runs;
// a plain read-only directory would not stop root) that is read-only or
// full (no block and no inode left).
enum TLUGAR { NORMAL, SOLOLECTURA, LLENO };

// The shell lines that prepare `$D` (already the working directory) for a place.
std::string MONTAR(TLUGAR lugar) {
  switch (lugar) {
    case NORMAL: return "";
    case SOLOLECTURA:
      return "mount -t tmpfs -o size=64k none \"$D\" && cd \"$D\" && ";
    case LLENO:
      return "mount -t tmpfs -o size=16k,nr_inodes=2 none \"$D\" && cd \"$D\" && "
             "head -c 16384 /dev/zero > lleno; ";
  }
  return "";
}

bool MONTABLE() {
  const proceso::TDIRECTORIO dir("lote_montable");
  const proceso::TRESULTADO r = proceso::CORRER(
      {"unshare", "--mount", "--propagation", "private", "sh", "-c",
       "mount -t tmpfs -o size=16k none \"$0\" && mount -o remount,ro \"$0\"", dir.RUTA},
      "", 60.0);
  return r.TERMINO && r.CODIGO == 0;
}

// What is left in a directory: one name per entry, sorted, with "/" after a
// directory, "@" after a link and "=0" after an empty file.
std::string RESTO(const std::string& lista) {
  std::istringstream lineas(lista);
  std::vector<std::string> nombres;
  for (std::string nombre, tipo, bytes; lineas >> nombre >> tipo >> bytes;) {
    if (nombre == "lleno") continue;  // what fills the full file system
    if (tipo == "d") nombre += "/";
    if (tipo == "l") nombre += "@";
    if (tipo == "f" && bytes == "0") nombre += "=0";
    nombres.push_back(nombre);
  }
  std::sort(nombres.begin(), nombres.end());
  std::string texto;
  for (const std::string& n : nombres) texto += (texto.empty() ? "" : " ") + n;
  return texto;
}

std::string LEERARCHIVO(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string PRIMERALINEA(const std::string& texto) { return texto.substr(0, texto.find('\n')); }

const std::string AVISOLOG = " se sigue sin \xC3\xA9l (KORVEL_LOG puede nombrar otro lugar)";

TEST(LoteSinPerdidas, CommandLinesAsATable) {
  const std::string ceros(300, '0');
  struct {
    TLUGAR lugar;
    std::string preparar;  // shell lines run in the directory first
    std::vector<std::string> entorno;
    std::vector<std::string> argumentos;
    std::string redireccion;
    int codigo;
    std::string errores;  // standard error's first line
    std::string resto;    // what is left in the directory (see RESTO)
    std::string salida;   // in standard output ("" to look for nothing)
  } casos[] = {
      // The trace log cannot be created: said once, and the run goes on
      // (it waited for Enter after a fatal report on standard output).
      {SOLOLECTURA, "mount -o remount,ro \"$D\"; ", {}, {"01", "--sweeps", "1", "--no-draw"}, "",
       0, "korvel-batch: no se puede crear el registro korvel.log: Read-only file system;" + AVISOLOG,
       "", "circuit 01, 1 sweep"},
      {LLENO, "", {}, {"01", "--sweeps", "1", "--csv", "c.csv"}, "", 1,
       "korvel-batch: no se puede crear el registro korvel.log: No space left on device;" +
           AVISOLOG,
       "", "circuit 01, 1 sweep"},
      // A link in the log's place is not followed: its target keeps its contents.
      {NORMAL, "echo guardado > objetivo; ln -s objetivo korvel.log; ", {},
       {"01", "--sweeps", "1", "--no-draw"}, "", 0,
       "korvel-batch: no se puede crear el registro korvel.log: es un enlace simb\xC3\xB3lico y no "
       "se sigue;" + AVISOLOG,
       "korvel.log@ objetivo", ""},
      {NORMAL, "mkdir registros; ", {"KORVEL_LOG=registros/k.log"},
       {"01", "--sweeps", "1", "--no-draw"}, "", 0, "", "registros/ registros/k.log=0", ""},
      // A closed standard error is /dev/null: the message does not go into the log.
      {NORMAL, "", {}, {"01", "--sweeps", "1", "--set", "z=1"}, "2>&-", 2, "", "korvel.log=0", ""},
      {NORMAL, "", {"KORVEL_SCREEN=4294967396x768"}, {"01", "--sweeps", "1", "--png", "p.png"}, "",
       0,
       "KORVEL_SCREEN=\"4294967396x768\" no es un tama\xC3\xB1o v\xC3\xA1lido; forma aceptada: "
       "ANCHOxALTO, de 1 a 16384 p\xC3\xADxeles cada uno (por ejemplo 1024x768). Se usa 1024x768.",
       "korvel.log=0 p.png", ""},
      // Nothing promised is lost without an error.
      {NORMAL, "", {}, {"01", "--png", "x.out", "--csv", "./x.out"}, "", 2,
       "korvel-batch: --png and --csv name the same file (./x.out); one would overwrite the other",
       "", ""},
      {NORMAL, "", {}, {"01", "--keys", "1:S", "--png", "s.png", "--csv", "s.csv"}, "", 1,
       "korvel-batch: the circuit ended by its exit key before s.png, s.csv were written",
       "korvel.log=0", ""},
      // Circuit 02's exit waits for Enter; a point's input is not the terminal.
      {NORMAL, "", {}, {"02", "--keys", "1:S", "--vary", "f=0:1:1", "--csv", "v.csv"}, "", 1,
       "korvel-batch: run at F = 0 failed: the circuit ended by its exit key; not written: v.csv",
       "korvel.log=0", ""},
      {NORMAL, "", {}, {"08", "--vary", "r=18:20:2", "--png", "v.png"}, "", 2,
       "korvel-batch: --vary r=18:20:2: el circuito Sim08 no tiene indicadores que tabular ni dibujar",
       "korvel.log=0", ""},
      {NORMAL, "", {}, {"01", "--sweeps", "1", "--sweeps", "2"}, "", 2,
       "korvel-batch: --sweeps can be given only once", "", ""},
      {NORMAL, "", {}, {"01", "--png", "a.png", "--png", "b.png"}, "", 2,
       "korvel-batch: --png can be given only once", "", ""},
      {NORMAL, "", {}, {"01", "--csv", "a.csv", "--csv", "b.csv"}, "", 2,
       "korvel-batch: --csv can be given only once", "", ""},
      // The messages name the option as given and say why.
      {NORMAL, "", {}, {"01", "--vary", "z=0:1:1"}, "", 2,
       "korvel-batch: --vary z=0:1:1: ning\xC3\xBAn par\xC3\xA1metro del panel tiene la tecla Z (los par\xC3\xA1metros son "
       "F) F.P. [deg])",
       "korvel.log=0", ""},
      {NORMAL, "", {}, {"01", "--sweeps", "1", "--csv", "falta/c.csv"}, "", 1,
       "korvel-batch: cannot write falta/c.csv: No such file or directory", "korvel.log=0",
       "circuit 01, 1 sweep"},
      {LLENO, "", {"KORVEL_LOG=/dev/null"}, {"01", "--sweeps", "1", "--no-draw", "--csv", "c.csv"},
       "", 1, "korvel-batch: cannot write c.csv: No space left on device", "", ""},
      {NORMAL, "", {}, {"01", "--vary", "f=" + ceros + "1:2:1", "--sweeps", "1", "--no-draw"}, "",
       0, "", "korvel.log=0",
       "circuit 01, F) F.P. [deg] over " + ceros + "1:2:1: 2 runs of 1 sweep\n"},
  };
  const bool montable = MONTABLE();
  std::vector<std::string> sinlugar;
  int numero = 0;
  for (const auto& c : casos) {
    ++numero;
    std::string todo;
    for (const std::string& a : c.argumentos) {
      todo += (a.size() > 40 ? a.substr(0, 40) + "..." : a) + " ";
    }
    SCOPED_TRACE("case " + std::to_string(numero) + ": " + todo + c.redireccion);
    if (c.lugar != NORMAL && !montable) {
      sinlugar.push_back(todo);
      continue;
    }
    const proceso::TDIRECTORIO dir("lote_perdidas");
    const std::string lista = dir.RUTA + ".lista";
    // $D is the directory, $L the listing of what is left, then the command.
    std::string guion = "D=$1; L=$2; shift 2; cd \"$D\" || exit 125; " + MONTAR(c.lugar) +
                        c.preparar + "\"$@\" " + c.redireccion +
                        "; rc=$?; find \"$D\" -mindepth 1 -printf '%P %y %s\\n' > \"$L\"; exit $rc";
    std::vector<std::string> argv = {"sh", "-c", guion, "sh", dir.RUTA, lista, LOTE};
    if (c.lugar != NORMAL) {
      argv.insert(argv.begin(), {"unshare", "--mount", "--propagation", "private"});
    }
    argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
    proceso::TPROCESO p;
    ASSERT_TRUE(p.INICIAR(argv, c.entorno));
    // Standard input stays open: nothing may wait for it.
    const bool termino = p.ESPERAR(300.0);
    EXPECT_TRUE(termino) << "still running with standard input open:\n" << p.SALIDA << p.ERRORES;
    if (!termino) continue;
    EXPECT_EQ(p.CODIGO, c.codigo) << p.ERRORES;
    EXPECT_EQ(PRIMERALINEA(p.ERRORES), c.errores) << p.ERRORES;
    if (c.codigo == 2 && !c.errores.empty()) {
      EXPECT_NE(p.ERRORES.find("usage: korvel-batch CIRCUIT"), std::string::npos) << p.ERRORES;
    }
    EXPECT_EQ(RESTO(LEERARCHIVO(lista)), c.resto);
    if (!c.salida.empty()) {
      EXPECT_NE(p.SALIDA.find(c.salida), std::string::npos) << p.SALIDA;
    }
    if (c.codigo == 2) {
      EXPECT_EQ(p.SALIDA, "");  // a usage error reports nothing
    }
    if (!c.preparar.empty() && c.preparar.find("objetivo") != std::string::npos) {
      EXPECT_EQ(LEERARCHIVO(dir.RUTA + "/objetivo"), "guardado\n");
    }
    std::remove(lista.c_str());
  }
  if (!sinlugar.empty()) {
    std::string casosSinLugar;
    for (const std::string& s : sinlugar) casosSinLugar += "\n  " + s;
    GTEST_SKIP() << "no small file system could be mounted here (unshare --mount, mount -t "
                    "tmpfs): the read-only and full directory cases did not run:"
                 << casosSinLugar;
  }
}

// --- --vary's points end with their parent --------------------------------------------

// The processes whose parent is `padre`, from /proc.
std::vector<pid_t> HIJOS(pid_t padre) {
  std::vector<pid_t> hijos;
  const proceso::TRESULTADO r = proceso::CORRER(
      {"sh", "-c", "for s in /proc/[0-9]*/stat; do cat \"$s\" 2>/dev/null; echo; done"}, "", 60.0);
  std::istringstream lineas(r.SALIDA);
  for (std::string linea; std::getline(lineas, linea);) {
    // pid (name) state ppid ...: the name may hold blanks, so read after the last ')'.
    const std::size_t cierre = linea.rfind(')');
    if (cierre == std::string::npos) continue;
    std::istringstream resto(linea.substr(cierre + 1));
    char estado = 0;
    pid_t ppid = 0;
    resto >> estado >> ppid;
    if (ppid == padre) hijos.push_back(static_cast<pid_t>(std::stol(linea)));
  }
  return hijos;
}

// Running (not gone, not a zombie waiting to be collected).
bool CORRIENDO(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string linea;
  if (!std::getline(f, linea)) return false;
  const std::size_t cierre = linea.rfind(')');
  return cierre != std::string::npos && cierre + 2 < linea.size() && linea[cierre + 2] != 'Z';
}

TEST(LoteSinPerdidas, VaryPointsEndWhenTheirParentIsKilled) {
  const proceso::TDIRECTORIO dir("lote_huerfano");
  proceso::TPROCESO p;
  ASSERT_TRUE(p.INICIAR(
      {LOTE, "01", "--vary", "f=0:1:1", "--sweeps", "999999999", "--no-draw"}, {}, dir));
  std::vector<pid_t> hijos;
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (hijos.empty() && p.VIVO() && std::chrono::steady_clock::now() < fin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hijos = HIJOS(p.PID);
  }
  ASSERT_EQ(hijos.size(), 1u) << "the first point did not start; " << (p.LEER(), p.ERRORES);
  ASSERT_TRUE(CORRIENDO(hijos[0]));
  kill(p.PID, SIGTERM);
  ASSERT_TRUE(p.ESPERAR(60.0));
  EXPECT_EQ(p.CODIGO, 128 + SIGTERM);
  // The point is told at once; a loaded machine may take a moment to end it.
  for (int i = 0; i < 200 && CORRIENDO(hijos[0]); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const bool vivo = CORRIENDO(hijos[0]);
  if (vivo) kill(hijos[0], SIGKILL);  // leave nothing running behind the test
  EXPECT_FALSE(vivo) << "the point " << hijos[0] << " outlived its parent";
}

}  // namespace
