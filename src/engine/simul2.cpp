#include "engine/simul2.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/FormaEc.h"
#include "engine/cprocs.h"
#include "engine/etapas.h"
#include "engine/fijapaso.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/variable.h"
#include "numeric/autovalores.h"
#include "numeric/exponencial.h"

namespace simul2 {

using namespace variable;

namespace {

bool PositivoFinito(double x) { return x > 0.0 && std::isfinite(x); }

// Without these BEE would hand PASEO a step that makes no progress (DTMAX = 0
// or not a number) or a DTMIN of zero that halves a rejected step forever.
void VerifiqueLimites() {
  if (!PositivoFinito(DTMAX0)) {
    horrores::ERROR("simul2.BEE: DTMAX0 debe ser positivo y finito");
  }
  if (!PositivoFinito(TMAXTMIN)) {
    horrores::ERROR("simul2.BEE: TMAXTMIN debe ser positivo y finito");
  }
  if (!PositivoFinito(PASODIVISOR)) {
    horrores::ERROR("simul2.BEE: PASODIVISOR debe ser positivo y finito");
  }
}

void VacieFlog() {
  if (FLOG != nullptr) {
    // The log's own handle keeps its position: rewind it with the file.
    std::fflush(FLOG);
    if (ftruncate(fileno(FLOG), 0) == 0) std::rewind(FLOG);
  }
}

}  // namespace

std::string FORMATOTRAZA(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1E", std::fabs(x));
  if (!std::isfinite(x)) {
    std::snprintf(buf, sizeof buf, "%9s", std::isnan(x) ? "Nan" : (x < 0 ? "-Inf" : "+Inf"));
    return buf;
  }
  // buf is "d.dE+dd" (or more exponent digits): widen the exponent to three.
  const char* e = std::strchr(buf, 'E');
  const int exponente = std::atoi(e + 1);
  char out[32];
  std::snprintf(out, sizeof out, "%c%.3sE%c%03d", x < 0.0 ? '-' : ' ', buf,
                exponente < 0 ? '-' : '+', std::abs(exponente));
  return out;
}

void TRACE(char xc) {
  if (FLOG == nullptr) return;
  std::string linea = "t: " + FORMATOTRAZA(T) + " L:";
  for (int32_t k = 1; k <= ND; ++k) linea += DX[k] ? '1' : '0';
  linea += "X: ";
  for (int32_t k = 1; k <= NX; ++k) linea += FORMATOTRAZA(X[k]);
  linea += "V: ";
  for (int32_t k = 1; k <= NN; ++k) linea += FORMATOTRAZA(V[k]);
  linea += xc;
  linea += '\n';
  std::fputs(linea.c_str(), FLOG);
}

bool IGULEE() {
  for (int32_t k = 1; k <= NDIODOS; ++k) {
    if (DX[k] != DX0[k]) return false;
  }
  return true;
}

namespace {

// The known part of the solved equations, copied out of M: for each of the
// n state rows and then each of the NN node rows, the constant term, the n
// state coefficients and the NINDEP time-function coefficients. Each row is
// still accumulated term by term in the order of the evaluation (constant,
// states by position, time functions), so the results are those of the
// scalar products over M bit for bit; the copy only saves the index
// indirection. Rows are stored in blocks of four, column by column (the
// four coefficients of one column side by side), so that the four sums of a
// block proceed two to an instruction; each group of rows is padded with
// zero rows to whole blocks, whose sums nobody reads.
constexpr int32_t BLOQUE = 4;
constexpr int32_t BLOQUES(int32_t filas) { return (filas + BLOQUE - 1) / BLOQUE; }
constexpr int32_t FILASMAX = BLOQUE * (BLOQUES(cytipos::QNX) + BLOQUES(cytipos::QNN));

struct TECUACIONES {
  uint64_t VERSION = ~uint64_t{0};
  int32_t n = -1, nn = -1, nindep = -1;
  void (*EVALUAR)(double) = nullptr;  // the step's evaluation for n and nindep
  TMETODO METODO = TMETODO::EULER;    // and the method, which a run changes only at its start
  alignas(16) std::array<double, FILASMAX*(cytipos::QNX + cytipos::QNINDEP + 1)> K{};
  // For the exact method, the state rows as x' = A x + B u with the inputs
  // u = (1, RF[1..nindep]): A (n x n, states by position) then B (n x
  // (1 + nindep)), both row by row, and a hash of them.
  std::vector<double> AB;
  uint64_t HASH = 0;
};
TECUACIONES ECUACIONES;

void COPIEECUACIONES(int32_t n) {
  ECUACIONES.VERSION = VERSIONM;
  ECUACIONES.n = n;
  ECUACIONES.nn = NN;
  ECUACIONES.nindep = NINDEP;
  const int32_t ancho = 1 + n + NINDEP;
  const int32_t colUno = N + NX + 1;
  // Only the padding rows need the zeros; the rest is written below.
  std::fill_n(ECUACIONES.K.data(), (BLOQUES(n) + BLOQUES(NN)) * BLOQUE * ancho, 0.0);
  // Row i (from 0) of a group starting at `base` goes to its block's
  // column-by-column place.
  auto fila = [&](double* base, int32_t i, const cytipos::TVECTFILA& f) {
    double* a = base + (i / BLOQUE) * BLOQUE * ancho + i % BLOQUE;
    int32_t j = 0;
    a[BLOQUE * j++] = f[colUno];
    for (int32_t s = 1; s <= n; ++s) a[BLOQUE * j++] = f[N + s];
    for (int32_t l = 1; l <= NINDEP; ++l) a[BLOQUE * j++] = f[colUno + l];
  };
  double* estados = ECUACIONES.K.data();
  double* nodos = estados + BLOQUES(n) * BLOQUE * ancho;
  for (int32_t i = 1; i <= n; ++i) fila(estados, i - 1, M[NN + i]);
  for (int32_t k = 1; k <= NN; ++k) fila(nodos, k - 1, M[k]);
  ECUACIONES.AB.clear();
  if (METODO != TMETODO::EXACTO) return;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t s = 1; s <= n; ++s) ECUACIONES.AB.push_back(M[NN + i][N + s]);
  for (int32_t i = 1; i <= n; ++i) {
    ECUACIONES.AB.push_back(M[NN + i][colUno]);
    for (int32_t l = 1; l <= NINDEP; ++l) ECUACIONES.AB.push_back(M[NN + i][colUno + l]);
  }
  // FNV-1a over the coefficients' bits: equal equations, equal hash.
  uint64_t h = 1469598103934665603ull;
  for (double v : ECUACIONES.AB) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    h = (h ^ b) * 1099511628211ull;
  }
  ECUACIONES.HASH = h;
}

// r[i] := row i of k applied to the states z[1..n] and then the time
// functions f[1..nindep] (the constant term starts each sum), for `filas`
// rows of 1 + n + nindep coefficients stored in blocks; r has room for whole
// blocks, and a padding row's sum is 0 (NaN if a value it skips is not
// finite).
[[gnu::always_inline]] inline void PRODUCTOS(const double* k, int32_t filas, int32_t n, int32_t nindep,
                                             const double* z, const double* f, double* r) {
  typedef double DOS __attribute__((vector_size(16)));
  const int32_t ancho = 1 + n + nindep;
  for (int32_t b = 0; b < BLOQUES(filas); ++b) {
    const double* a = k + b * BLOQUE * ancho;
    DOS s01, s23;
    std::memcpy(&s01, a, sizeof s01);
    std::memcpy(&s23, a + 2, sizeof s23);
    const auto termino = [&](int32_t j, double v) {
      const DOS vj = {v, v};
      DOS a01, a23;
      std::memcpy(&a01, a + BLOQUE * j, sizeof a01);
      std::memcpy(&a23, a + BLOQUE * j + 2, sizeof a23);
      s01 = s01 + a01 * vj;
      s23 = s23 + a23 * vj;
    };
    for (int32_t j = 1; j <= n; ++j) termino(j, z[j]);
    for (int32_t l = 1; l <= nindep; ++l) termino(n + l, f[l]);
    std::memcpy(r + BLOQUE * b, &s01, sizeof s01);
    std::memcpy(r + BLOQUE * b + 2, &s23, sizeof s23);
  }
}

// The step's evaluation for NE states and NI time functions known when
// compiled (the loops over them then unroll), or for the present ones when
// negative. The arithmetic is the same either way.
template <int NE, int NI>
void EVALUAR(double dt) {
  const int32_t n = NE >= 0 ? NE : ECUACIONES.n;
  const int32_t nindep = NI >= 0 ? NI : ECUACIONES.nindep;
  // z: the states by position; the time functions are read from RF.
  std::array<double, 1 + cytipos::QNX> z;
  std::array<double, FILASMAX> r;
  z[0] = 0.0;
  for (int32_t j = 1; j <= n; ++j) z[j] = X0[INDX[j]];
  PRODUCTOS(ECUACIONES.K.data(), n, n, nindep, z.data(), RF.data(), r.data());
  for (int32_t i = 1; i <= n; ++i) {
    const double x = r[i - 1] * dt + X0[INDX[i]];
    X[INDX[i]] = x;
    z[i] = x;
  }
  // The node voltages go straight to V[1..NN]; V has room for whole blocks
  // of rows (QNN is a multiple of the block), and what lands beyond NN
  // belongs to no node.
  static_assert(cytipos::QNN % BLOQUE == 0);
  PRODUCTOS(ECUACIONES.K.data() + BLOQUES(n) * BLOQUE * (1 + n + nindep), NN, n, nindep, z.data(), RF.data(), &V[1]);
}

// The compiled evaluations for up to MAXNE states and MAXNI time functions.
// Earns 3-7 % fewer instructions per simulated ms on every circuit.
constexpr int MAXNE = 8, MAXNI = 3;
using TEVALUAR = void (*)(double);
template <int... I>
constexpr std::array<TEVALUAR, sizeof...(I)> EVALUACIONES(std::integer_sequence<int, I...>) {
  return {EVALUAR<I / (MAXNI + 1), I % (MAXNI + 1)>...};
}
constexpr auto FIJAS = EVALUACIONES(std::make_integer_sequence<int, (MAXNE + 1) * (MAXNI + 1)>{});

TEVALUAR EVALUACION(int32_t n, int32_t nindep) {
  if (n <= MAXNE && nindep <= MAXNI) return FIJAS[n * (MAXNI + 1) + nindep];
  return EVALUAR<-1, -1>;
}

// ---- the exact method ---------------------------------------------------------

// Discretised steps by equations and step length. A sweep's pattern of
// switch states and steps repeats every sweep, so nearly every step finds
// its entry; the last one found is tried first.
struct TPASOEXACTO {
  uint64_t HASH = 0;
  std::vector<double> AB;
  double DT = 0.0;
  uint64_t USO = 0;
  exponencial::TDISCRETO D;
};
std::vector<TPASOEXACTO> PASOSEXACTOS;
uint64_t RELOJEXACTO = 0;
int ULTIMOEXACTO = -1;
uint64_t VERSIONULTIMO = ~uint64_t{0};

const exponencial::TDISCRETO& DISCRETO(double dt) {
  const int32_t n = ECUACIONES.n, m = 1 + ECUACIONES.nindep;
  if (ULTIMOEXACTO >= 0 && VERSIONULTIMO == ECUACIONES.VERSION && PASOSEXACTOS[ULTIMOEXACTO].DT == dt) {
    ++CUENTAS.ACIERTOS;
    return PASOSEXACTOS[ULTIMOEXACTO].D;
  }
  int libre = -1;
  for (int i = 0; i < static_cast<int>(PASOSEXACTOS.size()); ++i) {
    TPASOEXACTO& p = PASOSEXACTOS[i];
    if (p.DT == dt && p.HASH == ECUACIONES.HASH && p.AB == ECUACIONES.AB) {
      ++CUENTAS.ACIERTOS;
      p.USO = ++RELOJEXACTO;
      ULTIMOEXACTO = i;
      VERSIONULTIMO = ECUACIONES.VERSION;
      return p.D;
    }
    if (libre < 0 || p.USO < PASOSEXACTOS[libre].USO) libre = i;
  }
  ++CUENTAS.FALLOS;
  if (static_cast<int>(PASOSEXACTOS.size()) < CACHEEXACTO) {
    PASOSEXACTOS.emplace_back();
    libre = static_cast<int>(PASOSEXACTOS.size()) - 1;
  }
  TPASOEXACTO& p = PASOSEXACTOS[libre];
  p.HASH = ECUACIONES.HASH;
  p.AB = ECUACIONES.AB;
  p.DT = dt;
  p.USO = ++RELOJEXACTO;
  const double* a = ECUACIONES.AB.data();
  if (!exponencial::DISCRETIZAR(n, m, a, a + static_cast<size_t>(n) * n, dt, p.D)) {
    p.HASH = 0;
    p.AB.clear();
    horrores::ERROR(MENSAJEEXPONENCIAL);
  }
  ULTIMOEXACTO = libre;
  VERSIONULTIMO = ECUACIONES.VERSION;
  return p.D;
}

// The exact step: the states by x(t + dt) = PHI x + GAMMA0 u0 + GAMMA1 (u1 -
// u0), u0 and u1 the inputs at the step's start and end (the time functions
// ramped between them), then the node voltages from the new states and the
// time functions at the step's end.
void EXACTO(double dt) {
  const int32_t n = ECUACIONES.n, nindep = ECUACIONES.nindep, m = 1 + nindep;
  std::array<double, 1 + cytipos::QNX> z;
  std::array<double, 1 + cytipos::QNINDEP> u0, du;
  z[0] = 0.0;
  for (int32_t j = 1; j <= n; ++j) z[j] = X0[INDX[j]];
  u0[0] = 1.0;
  for (int32_t l = 1; l <= nindep; ++l) u0[l] = RF[l];
  if (nindep > 0) filusr::GANCHOS.FUNCSR(T + dt);
  du[0] = 0.0;
  for (int32_t l = 1; l <= nindep; ++l) du[l] = RF[l] - u0[l];
  if (n > 0) {
    const exponencial::TDISCRETO& d = DISCRETO(dt);
    std::array<double, cytipos::QNX> x;
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t j = 0; j < n; ++j) s += d.PHI[static_cast<size_t>(i) * n + j] * z[j + 1];
      for (int32_t l = 0; l < m; ++l) {
        s += d.GAMMA0[static_cast<size_t>(i) * m + l] * u0[l];
        s += d.GAMMA1[static_cast<size_t>(i) * m + l] * du[l];
      }
      x[i] = s;
    }
    for (int32_t i = 1; i <= n; ++i) {
      X[INDX[i]] = x[i - 1];
      z[i] = x[i - 1];
    }
  }
  PRODUCTOS(ECUACIONES.K.data() + BLOQUES(n) * BLOQUE * (1 + n + nindep), NN, n, nindep, z.data(), RF.data(), &V[1]);
}

// The exact method's step bound: the circuit's, and at most a sixteenth of
// the period of the fastest oscillating mode of the formulated equations,
// so that a ringing network's trace keeps its shape.
void LIMITEEXACTO(double& tmax) {
  const int32_t n = NX - REDUNDANCIA;
  if (n > 0 && n <= autovalores::MAXN) {
    autovalores::TMATRIZ a{};
    for (int32_t k = 1; k <= n; ++k)
      for (int32_t j = 1; j <= n; ++j) a[(k - 1) * autovalores::MAXN + j - 1] = M[NN + k][N + j];
    std::array<double, autovalores::MAXN> re{}, im{};
    if (autovalores::AUTOVALORES(n, a, re.data(), im.data())) {
      double w = 0.0;
      for (int32_t k = 0; k < n; ++k) w = std::max(w, std::fabs(im[k]));
      if (w > 0.0) tmax = std::min(tmax, 2.0 * 3.141592653589793 / (16.0 * w));
    }
  }
  DTMIN = tmax / TMAXTMIN;
}

}  // namespace

void RUNC(double dt) {
  filusr::GANCHOS.FUNCSR(T);
  const int32_t n = NX - REDUNDANCIA;
  if (ECUACIONES.VERSION != VERSIONM || ECUACIONES.n != n || ECUACIONES.nn != NN || ECUACIONES.nindep != NINDEP) {
    COPIEECUACIONES(n);
    ECUACIONES.EVALUAR = METODO == TMETODO::EXACTO ? EXACTO : EVALUACION(n, NINDEP);
  }
  ECUACIONES.EVALUAR(dt);
  // The switching laws judge the step's end: a time-driven law then rejects
  // every step that crosses its instant, and the halving closes in on it.
  const double inicio = T;
  T = inicio + dt;
  // The stage stays LEYES through the comparison with the formulated
  // positions; whoever goes on with a step marks PASO again (a store fewer
  // per step).
  etapas::ACTUAL = etapas::LEYES;
  FormaEc::CHEQUEO();
  T = inicio;
}

void BEE() {
  DX = DX0;
  int pasadas = 0;
  do {
    if (++pasadas > MAXPASADASBEE) {
      horrores::ERROR("simul2.BEE: las posiciones de los interruptores no se estabilizan tras " +
                      std::to_string(MAXPASADASBEE) + " formulaciones");
    }
    etapas::ACTUAL = etapas::PASO;
    DX0 = DX;
    if constexpr (AUTOTRACE) TRACE('/');
    ++CUENTAS.FORMULACIONES;
    FormaEc::OBTENERECUACIONES();
    RUNC(0.0);
  } while (!IGULEE());
  etapas::ACTUAL = etapas::PASO;
  if constexpr (AUTOTRACE) TRACE('*');
  VerifiqueLimites();
  DTMAX = DTMAX0;
  if (METODO == TMETODO::EXACTO)
    LIMITEEXACTO(DTMAX);
  else
    fijapaso::PASOESTABLE(DTMAX);
  DT = DTMAX;
}

namespace {

// x * 0 is 0 for every finite x and NaN otherwise, so one sum tells whether
// all states and node voltages are finite without a branch per value. The
// sum is taken two values at a time: which values meet in which addition
// changes nothing, as every term is 0 or NaN. The node voltages are summed
// in the whole blocks the step's evaluation writes: a padding row's sum is
// NaN only when some value every row takes in is not finite, and then the
// node rows' sums are NaN too.
[[gnu::always_inline]] inline bool ESTADOSFINITOS() {
  typedef double DOS __attribute__((vector_size(16)));
  DOS s = {0.0, 0.0};
  const double* x = &X[1];
  int32_t k = 0;
  for (; k + 1 < NX; k += 2) {
    DOS par;
    std::memcpy(&par, x + k, sizeof par);
    s += par * 0.0;
  }
  if (k < NX) s[0] += x[k] * 0.0;
  const double* v = &V[1];
  const int32_t nodos = BLOQUES(NN) * BLOQUE;
  for (k = 0; k < nodos; k += BLOQUE) {
    DOS p01, p23;
    std::memcpy(&p01, v + k, sizeof p01);
    std::memcpy(&p23, v + k + 2, sizeof p23);
    s += p01 * 0.0;
    s += p23 * 0.0;
  }
  return s[0] + s[1] == 0.0;
}

}  // namespace

void PASEO() {
  // The after-step hooks leave the stage at PASO for the loop's step control.
  const etapas::TGUARDA etapa(etapas::PASO);
  if constexpr (AUTOTRACE) VacieFlog();
  V[0] = 0.0;
  for (int32_t k = 1; k <= cytipos::QNDIODOS; ++k) {
    DX[k] = false;
    DX0[k] = false;
  }
  CUENTAS = TCUENTAS{};
  if (ECUACIONES.METODO != METODO) {
    // Another method: the equations' evaluation is chosen again.
    ECUACIONES.METODO = METODO;
    ECUACIONES.VERSION = ~uint64_t{0};
  }
  filusr::INICIAR();
  T = TINICIAL;
  FormaEc::DIMENCIONE();
  DT = DTMAX;
  BEE();
  filusr::DESPUESDEPASO();
  bool nofin = true;
  DT = DTMAX;
  double& resto = RESTO;
  resto = 0.0;
  while (nofin) {
    T_SIGUIENTE = T + DT;
    // A step below the resolution of T would be accepted over and over
    // without the time ever moving: the run could never end.
    if (T_SIGUIENTE == T) horrores::ERROR(MENSAJEPASONULO);
    RUNC(DT);
    if (IGULEE()) {
      if (!ESTADOSFINITOS()) horrores::ERROR(MENSAJENOFINITO);
      X0 = X;
      T = T_SIGUIENTE;
      resto -= DT;
      ++CUENTAS.ACEPTADOS;
      filusr::DESPUESDEPASO();
      if (resto > 0.0) {
        DT = resto;
      } else {
        resto = 0.0;
        if (DT < DTMAX) DT = DT * 1.1;
      }
      if (DT > DTMAX) DT = DTMAX;
      if (T > TFINAL) nofin = false;
    } else if (DT > DTMIN) {
      etapas::ACTUAL = etapas::PASO;
      ++CUENTAS.RECHAZADOS;
      resto = DT;
      DT = DT * 0.5;
    } else {
      etapas::ACTUAL = etapas::PASO;
      resto = 0.0;
      if (!ESTADOSFINITOS()) horrores::ERROR(MENSAJENOFINITO);
      X0 = X;
      T = T_SIGUIENTE;
      DT = DTMAX;
      BEE();
      ++CUENTAS.ACEPTADOS;
      filusr::DESPUESDEPASO();
    }
  }
}

std::string NOMBREDELFLOG() {
  const char* otro = std::getenv("KORVEL_LOG");
  return otro != nullptr && *otro != '\0' ? otro : NOMBREFLOG;
}

namespace {

// Why the log cannot be used, or "" with FLOG open. The log is opened
// without following a symbolic link in its last component, so a link left
// in the directory never redirects the truncation to its target; and only a
// regular file of this user is emptied (a device such as /dev/null or a
// pipe that someone reads is written as it is).
std::string ABRIRLOGSEGURO(const std::string& nombre) {
  // Without O_NONBLOCK, opening a pipe that nobody reads would wait for ever.
  const int fd = open(nombre.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                      0666);
  if (fd < 0) {
    if (errno == ELOOP) return "es un enlace simb\xA2lico y no se sigue";
    return std::strerror(errno);
  }
  struct stat st {};
  std::string motivo;
  if (fstat(fd, &st) != 0) {
    motivo = std::strerror(errno);
  } else if (S_ISREG(st.st_mode) && st.st_uid != geteuid()) {
    motivo = "pertenece a otro usuario y no se vac\xA1" "a";
  } else if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
    motivo = std::strerror(errno);
  }
  if (motivo.empty()) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FLOG = fdopen(fd, "w");
    if (FLOG == nullptr) motivo = std::strerror(errno);
  }
  if (FLOG == nullptr) close(fd);
  return motivo;
}

}  // namespace

void ABRIRFLOG() {
  CERRARFLOG();
  const std::string nombre = NOMBREDELFLOG();
  const std::string motivo = ABRIRLOGSEGURO(nombre);
  if (motivo.empty()) return;
  // The log is a diagnostic: without it the program runs as well, so a
  // read-only or full directory only costs this one line.
  // The name is the user's own text (UTF-8 already); the rest is CP850, in
  // the language chosen (a reason from strerror has no entry and stays).
  const auto TR = [](const std::string& es) {
    return horrores::CP850ToUTF8(horrores::TRADUCIR != nullptr ? horrores::TRADUCIR(es) : es);
  };
  const std::string texto = std::string(program_invocation_short_name) + ": " +
                            TR("no se puede crear el registro") + " " + nombre + ": " + TR(motivo) +
                            "; " + TR("se sigue sin \x82l (KORVEL_LOG puede nombrar otro lugar)") +
                            "\n";
  std::fwrite(texto.data(), 1, texto.size(), stderr);
  std::fflush(stderr);
}

void CERRARFLOG() {
  if (FLOG != nullptr) {
    std::fclose(FLOG);
    FLOG = nullptr;
  }
}

void ALFINAL() { CERRARFLOG(); }

void ALINICIO() {
  ABRIRFLOG();
  std::atexit(ALFINAL);
}

}  // namespace simul2
