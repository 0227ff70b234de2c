#include "engine/simul2.h"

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

void RUNC(double dt) {
  filusr::FUNCSR(T);
  const int32_t n = NX - REDUNDANCIA;
  const int32_t colUno = N + NX + 1;
  for (int32_t i = 1; i <= n; ++i) {
    const cytipos::TVECTFILA& fila = M[NN + i];
    double s = fila[colUno];
    cprocs::PROESCINDEX(s, fila.data(), N + 1, X0.data(), 1, n, INDX.data());
    cprocs::PROESC(s, fila.data(), colUno + 1, RF.data(), 1, NINDEP);
    X[INDX[i]] = s * dt + X0[INDX[i]];
  }
  for (int32_t k = 1; k <= NN; ++k) {
    const cytipos::TVECTFILA& fila = M[k];
    double v = fila[colUno];
    cprocs::PROESCINDEX(v, fila.data(), N + 1, X.data(), 1, n, INDX.data());
    cprocs::PROESC(v, fila.data(), colUno + 1, RF.data(), 1, NINDEP);
    V[k] = v;
  }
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
      X0 = X;
      T = T_SIGUIENTE;
      filusr::PESCA();
      if (DT < DTMAX) DT = DT * 1.1;
      if (DT > DTMAX) DT = DTMAX;
      if (T > TFINAL) nofin = false;
    } else if (DT > DTMIN) {
      DT = DT * 0.5;
    } else {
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
