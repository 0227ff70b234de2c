/*
 * Builds random networks from a seed, prints them as circuit calls, and runs each one in a forked
 * child with the engine's hooks pointed at the network. GENERAR draws every value through TAZAR in
 * a fixed order, with TGENERADOR placing branches and switches under the state and column budgets.
 * PROBAR forks; the child (CORRERHIJO) installs CIRT1, CIRT2, INICIO, FUNCSR and PESCA, which read
 * the network through the file-scope pointer red and keep the child's counters. The parent reads
 * the child's captured output and exit status and sorts the run as finite, a known fatal engine
 * message, or a failure.
 */
#include "redes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <random>

#include "banco.h"
#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul2.h"
#include "engine/variable.h"

namespace redes {

namespace {

// The distributions of the standard library may differ between library
// versions; these do not, so a seed names the same network everywhere.
struct TAZAR {
  std::mt19937_64 g;
  explicit TAZAR(uint64_t semilla) : g(semilla) {}
  // Keeps the top 53 bits of a draw and scales them by 2^-53, giving an evenly spaced double in
  // [0, 1).
  double U() { return static_cast<double>(g() >> 11) * 0x1.0p-53; }
  double U(double a, double b) { return a + (b - a) * U(); }
  // Inclusive on both ends: E(0, 99) gives one of 100 values.
  int E(int a, int b) { return a + static_cast<int>(g() % static_cast<uint64_t>(b - a + 1)); }
  bool P(double p) { return U() < p; }
  // Log-uniform: DECADAS(-3, 3) spreads values evenly over the exponent, from 0.001 to 1000.
  double DECADAS(double a, double b) { return std::pow(10.0, U(a, b)); }
};

constexpr int kMaxNodos = 24;
constexpr int kMaxEstados = 12;
constexpr int kMaxInterruptores = 34;
constexpr int kMaxFunciones = 8;
// Column budget for NN + 2 NX + NINDEP + 1, used by GENERAR to bound the number of states.
constexpr int kColumnas = 56;

struct TGENERADOR {
  TAZAR& z;
  TRED& r;
  // Capacitors and inductors still allowed; each one placed uses one up.
  int estadosLibres;

  // 0 is included, so any node may be tied to ground.
  int NODO() { return z.E(0, r.NN); }
  // 0, the constant column, whenever there are no time functions, and half the time otherwise.
  int COL() { return r.NINDEP > 0 && z.P(0.5) ? z.E(1, r.NINDEP) : 0; }

  // A branch between k and j; with `pasiva` only elements that tie the two
  // nodes together (the connected networks are built from these).
  void RAMA(int k, int j, bool pasiva) {
    if (z.P(0.5)) std::swap(k, j);
    // With states left, w picks R for 0-34, Y 35-44, C 45-59, L 60-74, VG 75-84 and IG 85-99; with
    // none left the ranges become R 0-59, Y 60-69, VG 70-84, IG 85-99. A passive branch turns IG
    // into VG, since a current source does not tie its two nodes together.
    const int w = z.E(0, 99);
    const bool estado = estadosLibres > 0;
    TELEMENTO e{TTIPO::R, 0, k, j, 0.0};
    if (w < 35 || (!estado && w < 60)) {
      // A small share of exact zeros reaches the zero-ohm case here, and zero conductance,
      // capacitance and inductance below.
      e.VALOR = z.P(0.03) ? 0.0 : z.DECADAS(-3, 3);
    } else if (w < 45 || (!estado && w < 70)) {
      e.TIPO = TTIPO::Y;
      e.VALOR = z.P(0.02) ? 0.0 : z.DECADAS(-3, 3);
    } else if (estado && w < 60) {
      e.TIPO = TTIPO::C;
      e.VALOR = z.P(0.01) ? 0.0 : z.DECADAS(-7, -2);
      --estadosLibres;
    } else if (estado && w < 75) {
      e.TIPO = TTIPO::L;
      e.VALOR = z.P(0.01) ? 0.0 : z.DECADAS(-5, 0);
      --estadosLibres;
    } else if (w < 85 || pasiva) {
      e.TIPO = TTIPO::VG;
      e.COL = COL();
      e.VALOR = z.U(-300.0, 300.0);
    } else {
      e.TIPO = TTIPO::IG;
      e.COL = COL();
      e.VALOR = z.U(-20.0, 20.0);
    }
    r.ELEMENTOS.push_back(e);
  }

  TINTERRUPTOR INTERRUPTOR(int estados) {
    // Three random nodes, possibly repeated; the law starts as FIJA and w chooses another.
    TINTERRUPTOR s{NODO(), NODO(), NODO(), TLEY::FIJA};
    const int w = z.E(0, 99);
    // FIJA takes 15%, CUADRADA 35% with a period from 10^-4 to about 0.03 and B, C as phase and
    // duty fraction, TENSION 20%, ESTADO 15% only when a state exists, and SALTOS the rest.
    if (w < 15) {
      s.A = z.P(0.5) ? 1.0 : 0.0;
    } else if (w < 50) {
      s.LEY = TLEY::CUADRADA;
      s.A = z.DECADAS(-4, -1.5);
      s.B = z.U();
      s.C = z.U();
    } else if (w < 70) {
      s.LEY = TLEY::TENSION;
      s.P = NODO();
      s.Q = NODO();
      s.A = z.P(0.3) ? 0.0 : z.U(-50.0, 50.0);
    } else if (w < 85 && estados > 0) {
      s.LEY = TLEY::ESTADO;
      s.P = z.E(1, estados);
      s.A = z.P(0.3) ? 0.0 : z.U(-5.0, 5.0);
    } else {
      s.LEY = TLEY::SALTOS;
      s.A = z.DECADAS(-5, -2);
      // B is a whole number up to 2^20, kept as a double, which is why DESCRIBIR prints it with
      // %.0f.
      s.B = static_cast<double>(z.E(0, 1 << 20));
    }
    return s;
  }
};

const char* NOMBRE(TTIPO t) {
  switch (t) {
    case TTIPO::R: return "R";
    case TTIPO::Y: return "Y";
    case TTIPO::C: return "C";
    case TTIPO::L: return "L";
    case TTIPO::IG: return "IG";
    case TTIPO::VG: return "VG";
  }
  return "?";
}

// Appends one formatted piece; vsnprintf cuts anything past 255 characters.
void AGREGAR(std::string& s, const char* formato, ...) {
  char linea[256];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(linea, sizeof linea, formato, args);
  va_end(args);
  s += linea;
}

// ---- the child's side: the network installed as a circuit -----------------------

const TRED* red = nullptr;
// Only the forked child writes these, so each child starts from their initial values.
int pasosPedidos = 0;
int pescas = 0;
int cirt1s = 0;
long long evaluaciones = 0;
double tAnterior = 0.0;

// Every accepted step may follow a switching change, with its halvings and a
// switch-state iteration of the longest length the engine allows; more step
// evaluations than this mean the run goes round without getting anywhere.
long long MAXEVALUACIONES() { return 1000LL * (pasosPedidos + 1000LL); }

// Reports on stderr and leaves with code 3; PROBAR turns any exit code other than 0 and 1, or any
// stderr text, into a failure that shows this line.
[[noreturn]] void FALLE(const char* formato, ...) {
  char linea[512];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(linea, sizeof linea, formato, args);
  va_end(args);
  std::fprintf(stderr, "%s\n", linea);
  std::fflush(stderr);
  _exit(3);
}

bool POSICION(const TINTERRUPTOR& s) {
  using namespace variable;
  switch (s.LEY) {
    case TLEY::FIJA:
      return s.A != 0.0;
    case TLEY::CUADRADA: {
      // For A = 0.01, B = 0.2, C = 0.5 at T = 0.013, x = 1.5 has fraction 0.5, not below C, so the
      // switch reports false.
      const double x = T / s.A + s.B;
      return x - std::floor(x) < s.C;
    }
    case TLEY::TENSION:
      return V[s.P] - V[s.Q] > s.A;
    case TLEY::ESTADO:
      return X[s.P] > s.A;
    case TLEY::SALTOS: {
      // The hash depends only on the interval index floor(T / A) and B, so the position stays
      // fixed within each interval; the top bit of the last product decides it.
      uint64_t h = static_cast<uint64_t>(std::floor(T / s.A)) * 0x9E3779B97F4A7C15ull +
                   static_cast<uint64_t>(s.B);
      h ^= h >> 29;
      return (h * 0xBF58476D1CE4E5B9ull) >> 63;
    }
  }
  return false;
}

void CIRT1() {
  // Counted so CORRERHIJO can report formulations with the sizing pass's call taken off.
  ++cirt1s;
  for (const TELEMENTO& e : red->ELEMENTOS) {
    switch (e.TIPO) {
      case TTIPO::R: lib_basi::R(e.K, e.J, e.VALOR); break;
      case TTIPO::Y: lib_basi::Y(e.K, e.J, e.VALOR); break;
      case TTIPO::C: lib_basi::C(e.K, e.J, e.VALOR); break;
      case TTIPO::L: lib_basi::L(e.K, e.J, e.VALOR); break;
      case TTIPO::IG: lib_basi::IG(e.COL, e.K, e.J, e.VALOR); break;
      case TTIPO::VG: lib_basi::VG(e.COL, e.K, e.J, e.VALOR); break;
    }
  }
}

void CIRT2() {
  // Each position is evaluated from the engine's T, V and X as they stand when CIRT2 runs.
  for (const TINTERRUPTOR& s : red->INTERRUPTORES) libep::LL2P(s.K1, s.KM, s.K0, POSICION(s));
}

void INICIO() {
  using namespace variable;
  NN = red->NN;
  NINDEP = red->NINDEP;
  TINICIAL = 0.0;
  // With TFINAL this large, only PESCA lowering it ends the run.
  TFINAL = 1e30;  // the run is ended by its step count
  DTMAX0 = red->DTMAX0;
  PASODIVISOR = red->PASODIVISOR;
  TMAXTMIN = red->TMAXTMIN;
  // The engine numbers states from 1, the network from 0.
  for (std::size_t i = 0; i < red->X0.size(); ++i) X0[i + 1] = red->X0[i];
}

void FUNCSR(double t) {
  // Each call is one step evaluation; past the bound the child fails at once instead of running
  // until the alarm.
  if (++evaluaciones > MAXEVALUACIONES()) {
    FALLE("%lld step evaluations for %d accepted steps: the run makes no progress (T = %.17g, "
          "DT = %.17g, DTMIN = %.17g)",
          evaluaciones, pescas, variable::T, variable::DT, variable::DTMIN);
  }
  for (int l = 1; l <= red->NINDEP; ++l) {
    const TFUNCION& f = red->FUNCIONES[l - 1];
    const double w = 2.0 * M_PI * f.FRECUENCIA * t + f.FASE;
    switch (f.FORMA) {
      case TFORMA::CONSTANTE: variable::RF[l] = f.AMPLITUD; break;
      case TFORMA::SENO: variable::RF[l] = f.AMPLITUD * std::sin(w); break;
      // A sine of exactly 0 counts as the positive half.
      case TFORMA::CUADRADA: variable::RF[l] = std::sin(w) >= 0.0 ? f.AMPLITUD : -f.AMPLITUD; break;
      // RAMPA ignores the phase and rises by AMPLITUD per period: at t = 1 / FRECUENCIA it equals
      // AMPLITUD.
      case TFORMA::RAMPA: variable::RF[l] = f.AMPLITUD * f.FRECUENCIA * t; break;
    }
  }
}

void PESCA() {
  using namespace variable;
  if (!std::isfinite(T)) FALLE("T = %g after %d accepted steps", T, pescas);
  // The first call has no earlier T to compare with; later ones need T strictly greater than the
  // last.
  if (pescas > 0 && !(T > tAnterior)) {
    FALLE("the time did not advance: T = %.17g after %.17g (DT = %.17g, DTMIN = %.17g)", T,
          tAnterior, DT, DTMIN);
  }
  if (!(DTMAX > 0.0 && std::isfinite(DTMAX)) || !(DTMIN > 0.0 && std::isfinite(DTMIN))) {
    FALLE("step bounds DTMAX = %g, DTMIN = %g at T = %.17g", DTMAX, DTMIN, T);
  }
  for (int k = 1; k <= NN; ++k) {
    if (!std::isfinite(V[k])) FALLE("V[%d] = %g at T = %.17g", k, V[k], T);
  }
  for (int k = 1; k <= NX; ++k) {
    if (!std::isfinite(X0[k])) FALLE("X0[%d] = %g at T = %.17g", k, X0[k], T);
  }
  tAnterior = T;
  // The first call follows the first formulation, so with pasos = 3 the fourth call, after the
  // third accepted step, pushes TFINAL below any T and the run ends.
  if (++pescas > pasosPedidos) TFINAL = -HUGE_VAL;
}

[[noreturn]] void CORRERHIJO(const TRED& r, int pasos) {
  banco::ReinicieMotor();
  red = &r;
  pasosPedidos = pasos;
  filusr::GANCHOS.CIRT1 = CIRT1;
  filusr::GANCHOS.CIRT2 = CIRT2;
  filusr::GANCHOS.INICIO = INICIO;
  filusr::GANCHOS.FUNCSR = FUNCSR;
  filusr::GANCHOS.PESCA = PESCA;
  simul2::PASEO();
  // cirt1s - 1 leaves out the sizing pass's CIRT1 call; PROBAR reads this number as FORMULACIONES.
  std::printf("ok %d\n", cirt1s - 1);
  std::fflush(stdout);
  _exit(0);
}

// The offset is shared with the child's descriptors and sits at the end after its writes, so
// reading starts with a rewind.
std::string LEER(int fd) {
  std::string s;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

}  // namespace

const std::vector<std::string>& MENSAJESMOTOR() {
  // Built once on first use; the BEE message carries the MAXPASADASBEE count, and the last three
  // come from simul2's own constants.
  static const std::vector<std::string> m = {
      "lib_basi.vg, bucle de generadores de voltaje",
      "FormaEc.PruebaPivote: CIRCUITO INCONEXO",
      "FormaEc.EliminarRedundantes: SERIA NECESARIO DERIVAR UNA ENTRADA",
      "FormaEc.escaler: NO PUEDO RESOLVER LA REDUNDANCIA.",
      "FormaEc.escaler, abs(piv)= 0 en ESCA2",
      "simul2.BEE: las posiciones de los interruptores no se estabilizan tras " +
          std::to_string(simul2::MAXPASADASBEE) + " formulaciones",
      simul2::MENSAJEPASONULO,
      simul2::MENSAJENOFINITO,
      simul2::MENSAJEEXPONENCIAL,
  };
  return m;
}

TRED GENERAR(uint64_t semilla) {
  TAZAR z(semilla);
  TRED r;
  r.SEMILLA = semilla;
  // Mostly small networks, now and then one up to the capacities.
  const int talla = z.E(0, 9);
  const int nnMax = talla < 5 ? 6 : talla < 8 ? 14 : kMaxNodos;
  r.NN = z.E(1, nnMax);
  r.NINDEP = z.E(0, std::min(kMaxFunciones, 1 + talla));
  // NN + 2 NX + NINDEP + 1 columns must fit in the matrix.
  const int nxMax = std::min(kMaxEstados, (kColumnas - 1 - r.NN - r.NINDEP) / 2);
  // The state budget is itself drawn. Every value comes from z in a fixed order, so reordering any
  // draw changes the network each seed names.
  TGENERADOR g{z, r, z.E(0, nxMax)};

  if (z.P(0.8)) {
    // Connected: every node hangs from an earlier one.
    for (int n = 1; n <= r.NN; ++n) g.RAMA(n, z.E(0, n - 1), true);
  }
  const int extras = z.E(0, r.NN + 3);
  // Extra branches may join any two nodes, the same node twice included.
  for (int i = 0; i < extras; ++i) g.RAMA(g.NODO(), g.NODO(), false);

  int estados = 0;
  // States are counted from what was actually placed, which can fall short of the budget; ESTADO
  // laws index only these.
  for (const TELEMENTO& e : r.ELEMENTOS) estados += e.TIPO == TTIPO::C || e.TIPO == TTIPO::L;
  const int nsMax = talla < 5 ? 4 : talla < 8 ? 10 : kMaxInterruptores;
  const int ns = z.P(0.15) ? 0 : z.E(1, nsMax);
  for (int i = 0; i < ns; ++i) r.INTERRUPTORES.push_back(g.INTERRUPTOR(estados));

  for (int l = 0; l < r.NINDEP; ++l) {
    const TFORMA forma = static_cast<TFORMA>(z.E(0, 3));
    // Amplitude 0.1-300, frequency 1 Hz to about 3162 Hz, phase 0 to 2π, in TFUNCION's field
    // order.
    r.FUNCIONES.push_back({forma, z.U(0.1, 300.0), z.DECADAS(0, 3.5), z.U(0.0, 2 * M_PI)});
  }
  for (int s = 0; s < estados; ++s) r.X0.push_back(z.P(0.5) ? z.U(-10.0, 10.0) : 0.0);
  r.DTMAX0 = z.DECADAS(-6, -3);
  r.PASODIVISOR = z.U(2.0, 12.0);
  const double razones[] = {10.0, 100.0, 1000.0, 10000.0};
  r.TMAXTMIN = razones[z.E(0, 3)];
  return r;
}

std::string DESCRIBIR(const TRED& r) {
  std::string s;
  // %.17g prints each double with enough digits to rebuild the same value by hand.
  AGREGAR(s, "network of seed %llu: NN = %d, NINDEP = %d, DTMAX0 = %.17g, PASODIVISOR = %.17g, "
             "TMAXTMIN = %g\n",
          static_cast<unsigned long long>(r.SEMILLA), r.NN, r.NINDEP, r.DTMAX0, r.PASODIVISOR,
          r.TMAXTMIN);
  for (const TELEMENTO& e : r.ELEMENTOS) {
    if (e.TIPO == TTIPO::IG || e.TIPO == TTIPO::VG) {
      AGREGAR(s, "  %s(%d, %d, %d, %.17g)\n", NOMBRE(e.TIPO), e.COL, e.K, e.J, e.VALOR);
    } else {
      AGREGAR(s, "  %s(%d, %d, %.17g)\n", NOMBRE(e.TIPO), e.K, e.J, e.VALOR);
    }
  }
  for (const TINTERRUPTOR& w : r.INTERRUPTORES) {
    AGREGAR(s, "  LL2P(%d, %d, %d, ", w.K1, w.KM, w.K0);
    switch (w.LEY) {
      case TLEY::FIJA: AGREGAR(s, "%s)\n", w.A != 0.0 ? "true" : "false"); break;
      case TLEY::CUADRADA:
        AGREGAR(s, "frac(T / %.17g + %.17g) < %.17g)\n", w.A, w.B, w.C);
        break;
      case TLEY::TENSION: AGREGAR(s, "V[%d] - V[%d] > %.17g)\n", w.P, w.Q, w.A); break;
      case TLEY::ESTADO: AGREGAR(s, "X[%d] > %.17g)\n", w.P, w.A); break;
      case TLEY::SALTOS: AGREGAR(s, "hash(floor(T / %.17g), %.0f))\n", w.A, w.B); break;
    }
  }
  const char* formas[] = {"constant", "sine", "square", "ramp"};
  for (std::size_t l = 0; l < r.FUNCIONES.size(); ++l) {
    const TFUNCION& f = r.FUNCIONES[l];
    AGREGAR(s, "  RF[%zu]: %s, amplitude %.17g, %.17g Hz, phase %.17g\n", l + 1,
            formas[static_cast<int>(f.FORMA)], f.AMPLITUD, f.FRECUENCIA, f.FASE);
  }
  for (std::size_t k = 0; k < r.X0.size(); ++k) AGREGAR(s, "  X0[%zu] = %.17g\n", k + 1, r.X0[k]);
  return s;
}

TRESULTADO PROBAR(const TRED& r, int pasos, int segundos) {
  TRESULTADO res;
  const int salida = memfd_create("redes-salida", 0);
  const int errores = memfd_create("redes-errores", 0);
  if (salida < 0 || errores < 0) {
    res.MENSAJE = "memfd_create failed";
    return res;
  }
  // Whatever is buffered here would otherwise be written again by the child.
  std::fflush(nullptr);
  const pid_t hijo = fork();
  // In the child: output goes to the two memfds, and standard input to /dev/null, so a fatal
  // report waiting for ENTER reads end of input. The alarm's default action kills a child still
  // running after segundos.
  if (hijo == 0) {
    dup2(salida, STDOUT_FILENO);
    dup2(errores, STDERR_FILENO);
    const int nulo = open("/dev/null", O_RDONLY);
    dup2(nulo, STDIN_FILENO);
    alarm(static_cast<unsigned>(segundos));
    CORRERHIJO(r, pasos);
  }
  int estado = 0;
  while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  const std::string out = LEER(salida);
  const std::string err = LEER(errores);
  close(salida);
  close(errores);

  // SIGALRM means the alarm fired, so the run counts as hung; any other signal is reported by
  // number, both with whatever was captured.
  if (WIFSIGNALED(estado)) {
    res.MENSAJE = WTERMSIG(estado) == SIGALRM
                      ? "no end after " + std::to_string(segundos) + " s: hung"
                      : "ended by signal " + std::to_string(WTERMSIG(estado));
    res.MENSAJE += "\n" + out + err;
    return res;
  }
  const int codigo = WEXITSTATUS(estado);
  // Finite only with exit 0, nothing on stderr and output starting with "ok "; atoi reads the
  // count after those three characters.
  if (codigo == 0 && err.empty() && out.rfind("ok ", 0) == 0) {
    res.DESENLACE = TDESENLACE::FINITA;
    res.FORMULACIONES = std::atoi(out.c_str() + 3);
    return res;
  }
  if (codigo == 1 && err.empty()) {
    for (const std::string& m : MENSAJESMOTOR()) {
      // All of stdout must equal the engine's fatal report for one known message; any other text
      // with exit 1 falls through to a failure.
      if (out == "Horror! $#@$#%^&*&^%\n\n" + m + "\n... ENTER para finalizar\n") {
        res.DESENLACE = TDESENLACE::FATAL;
        res.MENSAJE = m;
        return res;
      }
    }
  }
  res.MENSAJE = "exit code " + std::to_string(codigo) + "\n" + out + err;
  return res;
}

}  // namespace redes
