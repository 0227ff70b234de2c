#include "engine/simul2.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/FormaEc.h"
#include "engine/cprocs.h"
#include "engine/fijapaso.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/variable.h"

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
  } else if (std::FILE* f = std::fopen(NOMBREFLOG, "w")) {
    std::fclose(f);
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

// The known part of the solved equations, copied out of M into contiguous
// rows: for each of the n state rows and then each of the NN node rows, the
// constant term, the n state coefficients and the NINDEP time-function
// coefficients. Each row is still accumulated term by term in the order of
// the evaluation (constant, states by position, time functions), so the results
// are those of the scalar products over M bit for bit; the copy only saves
// the index indirection, and rows are taken four at a time so that their
// sums proceed side by side.
struct TECUACIONES {
  uint64_t VERSION = ~uint64_t{0};
  int32_t n = -1, nn = -1, nindep = -1, ancho = 0;
  std::array<double, cytipos::QN * (cytipos::QNX + cytipos::QNINDEP + 1)> K{};
};
TECUACIONES E;

void COPIEECUACIONES(int32_t n) {
  E.VERSION = VERSIONM;
  E.n = n;
  E.nn = NN;
  E.nindep = NINDEP;
  E.ancho = 1 + n + NINDEP;
  const int32_t colUno = N + NX + 1;
  double* k = E.K.data();
  auto fila = [&](const cytipos::TVECTFILA& f) {
    *k++ = f[colUno];
    for (int32_t j = 1; j <= n; ++j) *k++ = f[N + j];
    for (int32_t l = 1; l <= NINDEP; ++l) *k++ = f[colUno + l];
  };
  for (int32_t i = 1; i <= n; ++i) fila(M[NN + i]);
  for (int32_t k2 = 1; k2 <= NN; ++k2) fila(M[k2]);
}

// r[i] := row i of k applied to z (z[0] is not used: the constant term
// starts each sum), for `filas` rows of `ancho` coefficients.
inline void PRODUCTOS(const double* k, int32_t filas, int32_t ancho, const double* z, double* r) {
  int32_t i = 0;
  for (; i + 4 <= filas; i += 4) {
    const double* a = k + i * ancho;
    double s0 = a[0], s1 = a[ancho], s2 = a[2 * ancho], s3 = a[3 * ancho];
    for (int32_t j = 1; j < ancho; ++j) {
      s0 += a[j] * z[j];
      s1 += a[ancho + j] * z[j];
      s2 += a[2 * ancho + j] * z[j];
      s3 += a[3 * ancho + j] * z[j];
    }
    r[i] = s0;
    r[i + 1] = s1;
    r[i + 2] = s2;
    r[i + 3] = s3;
  }
  for (; i < filas; ++i) {
    const double* a = k + i * ancho;
    double s = a[0];
    for (int32_t j = 1; j < ancho; ++j) s += a[j] * z[j];
    r[i] = s;
  }
}

}  // namespace

void RUNC(double dt) {
  filusr::FUNCSR(T);
  const int32_t n = NX - REDUNDANCIA;
  if (E.VERSION != VERSIONM || E.n != n || E.nn != NN || E.nindep != NINDEP) {
    COPIEECUACIONES(n);
  }
  // z: the states by position, then the time functions.
  std::array<double, 1 + cytipos::QNX + cytipos::QNINDEP> z;
  std::array<double, cytipos::QN> r;
  z[0] = 0.0;
  for (int32_t j = 1; j <= n; ++j) z[j] = X0[INDX[j]];
  for (int32_t l = 1; l <= NINDEP; ++l) z[n + l] = RF[l];
  PRODUCTOS(E.K.data(), n, E.ancho, z.data(), r.data());
  for (int32_t i = 1; i <= n; ++i) {
    const double x = r[i - 1] * dt + X0[INDX[i]];
    X[INDX[i]] = x;
    z[i] = x;
  }
  PRODUCTOS(E.K.data() + n * E.ancho, NN, E.ancho, z.data(), r.data());
  for (int32_t k = 1; k <= NN; ++k) V[k] = r[k - 1];
  FormaEc::CHEQUEO();
}

void BEE() {
  DX = DX0;
  int pasadas = 0;
  do {
    if (++pasadas > MAXPASADASBEE) {
      horrores::ERROR("simul2.BEE: las posiciones de los interruptores no se estabilizan tras " +
                      std::to_string(MAXPASADASBEE) + " formulaciones");
    }
    DX0 = DX;
    if constexpr (AUTOTRACE) TRACE('/');
    FormaEc::OBTENERECUACIONES();
    RUNC(0.0);
  } while (!IGULEE());
  if constexpr (AUTOTRACE) TRACE('*');
  VerifiqueLimites();
  DTMAX = DTMAX0;
  fijapaso::PASOESTABLE(DTMAX);
  DT = DTMAX;
}

namespace {

// x * 0 is 0 for every finite x and NaN otherwise, so one sum tells whether
// all states and node voltages are finite without a branch per value.
bool ESTADOSFINITOS() {
  double s = 0.0;
  for (int32_t k = 1; k <= NX; ++k) s += X[k] * 0.0;
  for (int32_t k = 1; k <= NN; ++k) s += V[k] * 0.0;
  return s == 0.0;
}

}  // namespace

void PASEO() {
  if constexpr (AUTOTRACE) VacieFlog();
  V[0] = 0.0;
  for (int32_t k = 1; k <= cytipos::QNDIODOS; ++k) {
    DX[k] = false;
    DX0[k] = false;
  }
  filusr::INICIO();
  T = TINICIAL;
  FormaEc::DIMENCIONE();
  DT = DTMAX;
  BEE();
  filusr::PESCA();
  bool nofin = true;
  DT = DTMAX;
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
      filusr::PESCA();
      if (DT < DTMAX) DT = DT * 1.1;
      if (DT > DTMAX) DT = DTMAX;
      if (T > TFINAL) nofin = false;
    } else if (DT > DTMIN) {
      DT = DT * 0.5;
    } else {
      if (!ESTADOSFINITOS()) horrores::ERROR(MENSAJENOFINITO);
      X0 = X;
      T = T_SIGUIENTE;
      DT = DTMAX;
      BEE();
      filusr::PESCA();
    }
  }
}

void ABRIRFLOG() {
  FLOG = std::fopen(NOMBREFLOG, "w");
  if (FLOG == nullptr) {
    horrores::ERROR(std::string("simul2.ABRIRFLOG: no se puede crear ") + NOMBREFLOG + ": " +
                    std::strerror(errno));
  }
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
