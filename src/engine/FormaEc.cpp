#include "engine/FormaEc.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/cprocs.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "numeric/xmatdefs.h"

namespace FormaEc {

using namespace variable;

namespace {

// The elimination's shared variables and its two nested steps.
struct Escalador {
  cytipos::TMATSISTEMA& A;
  int32_t PIV = 1;
  int32_t PM = 0;
  int32_t PF1 = 0;
  int32_t PC1 = 0;

  bool PRUEBAPIVOTE() {
    for (;;) {
      if (PF1 - REDUNDANCIA < PIV) return false;
      PM = cprocs::POINTMAXCOL(A, static_cast<uint16_t>(PIV), static_cast<uint16_t>(PF1),
                               static_cast<uint16_t>(PIV));
      if (PM != PIV) {
        cprocs::INTERCAFILA(A[PIV], A[PM], static_cast<uint16_t>(PIV),
                            static_cast<uint16_t>(PC1));
      }
      if (std::fabs(A[PIV][PIV]) >= CERO) return true;
      if (PIV <= NN) horrores::ERROR("FormaEc.PruebaPivote: CIRCUITO INCONEXO");
      // The derivative at position p is not determined: set that state aside
      // at the last free position and try the next one here.
      const int32_t p = PIV - NN;
      REDUNDANCIA = static_cast<uint16_t>(REDUNDANCIA + 1);
      if (PF1 - REDUNDANCIA < PIV) return false;
      const int32_t q = NX - REDUNDANCIA + 1;
      cprocs::INTERCACOL(A, static_cast<uint16_t>(NN + p), static_cast<uint16_t>(NN + q), 1,
                         PF1);
      cprocs::INTERCACOL(A, static_cast<uint16_t>(N + p), static_cast<uint16_t>(N + q), 1, PF1);
      std::swap(INDX[p], INDX[q]);
    }
  }

  // Each row left without a pivot is a constraint among the states; its time
  // derivative takes its place, so every state still gets a derivative.
  void ELIMINEREDUNDANTES() {
    const int32_t PFR = NN + NX - REDUNDANCIA + 1;
    for (int32_t k = NN + 2; k <= PFR - 1; ++k) {
      for (int32_t c = NN + 1; c <= k - 1; ++c) A[k][c] = 0.0;
    }
    for (int32_t k = PFR; k <= PF1; ++k) {
      for (int32_t s = 1; s <= NX; ++s) {
        A[k][NN + s] = A[k][N + s];
        A[k][N + s] = 0.0;
      }
      A[k][N + NX + 1] = 0.0;
      for (int32_t c = N + NX + 2; c <= PC1; ++c) {
        if (!xmatdefs::ESCERO(A[k][c])) {
          horrores::ERROR("FormaEc.EliminarRedundantes: SERIA NECESARIO DERIVAR UNA ENTRADA");
        }
      }
    }
    REDUNDANCIA = 0;
    PIV = NN + 1;
  }

  void EliminacionHaciaAdelante() {
    while (PRUEBAPIVOTE()) {
      cprocs::ELIMINACION1(A, PIV, PF1, PC1);
      PIV = PIV + 1;
    }
  }

  void Run() {
    PIV = 1;
    REDUNDANCIA = 0;
    PF1 = NN + NX;
    PC1 = NN + 2 * NX + NINDEP + 1;
    EliminacionHaciaAdelante();
    if (REDUNDANCIA > 0) {
      ELIMINEREDUNDANTES();
      EliminacionHaciaAdelante();
    }
    if (REDUNDANCIA > 0) horrores::ERROR("FormaEc.escaler: NO PUEDO RESOLVER LA REDUNDANCIA.");
    // Back substitution touches only the known columns.
    for (PIV = PF1; PIV >= 2; --PIV) {
      if (std::fabs(A[PIV][PIV]) > CERO) {
        cprocs::DIVFILA(A[PIV], N + 1, PC1, A[PIV][PIV]);
      } else {
        horrores::ERROR("FormaEc.escaler, abs(piv)= 0 en ESCA2");
      }
      for (int32_t r = 1; r <= PIV - 1; ++r) {
        if (std::fabs(A[r][PIV]) > CERO) {
          cprocs::SUMFILAFAC(A[r], A[PIV], static_cast<uint16_t>(N + 1),
                             static_cast<uint16_t>(PC1), -A[r][PIV]);
        }
      }
    }
    if (PF1 >= 1) cprocs::DIVFILA(A[1], N + 1, PC1, A[1][1]);
  }
};

}  // namespace

void BORRE(cytipos::TVECTFILA& x) { lib_basi::BORRE(x); }

void LIMPIE() {
  for (int32_t k = 1; k <= N; ++k) BORRE(M[k]);
  for (int32_t k = 0; k <= N; ++k) ARBV[k] = -1;
  for (int32_t k = 1; k <= NX; ++k) {
    X[k] = X0[k];
    INDX[k] = static_cast<uint16_t>(k);
  }
  X0 = X;
}

void COMPILE() {
  ++VERSIONM;
  CHEK = false;
  NVE = 0;
  ND = 0;
  LIMPIE();
  filusr::GANCHOS.CIRT1();
  NVECIRT1 = NVE;
  filusr::GANCHOS.CIRT2();
}

void CHEQUEO() {
  CHEK = true;
  ND = 0;
  NVE = NVECIRT1;
  filusr::GANCHOS.CIRT2();
}

void DIMENCIONE() {
  for (int32_t k = 1; k <= cytipos::QNX; ++k) INDX[k] = static_cast<uint16_t>(k);
  V[0] = 0.0;
  // Room for everything the first pass may enter, whatever the circuit holds.
  NM = cytipos::QNM;
  NX = 1;
  N = cytipos::QN;
  COMPILE();
  // LIMPIE has just overwritten X0[2..12]; the circuit sets them again.
  filusr::INICIAR();
  NX = NVE;
  NDIODOS = ND;
  N = NN + NX;
  NM = N + NX + NINDEP + 1;
  ++VERSIONM;
}

void ESCALER(cytipos::TMATSISTEMA& A) {
  Escalador e{A};
  e.Run();
  ++VERSIONM;
}

namespace {

// The last formulations, each with the stamped matrix it came from. A
// switched circuit goes round the same few switch states with the same
// element values, and the elimination of the same stamped matrix gives the
// same equations: the solved rows are copied back instead. The comparison
// covers everything the elimination reads (the sizes, rows 1..N over
// columns 1..NM, and the state positions), bit for bit.
struct TFORMULACION {
  bool USADA = false;
  int32_t NN = 0, NX = 0, NINDEP = 0;
  std::vector<double> ESTAMPADA;
  std::vector<double> RESUELTA;
  cytipos::TVECTESTREALIDX INDXANTES{};
  cytipos::TVECTESTREALIDX INDXDESPUES{};
};
constexpr int NFORMULACIONES = 16;
std::array<TFORMULACION, NFORMULACIONES> formulaciones;
int siguienteFormulacion = 0;

void COPIAR(std::vector<double>& destino) {
  destino.resize(static_cast<size_t>(N) * NM);
  for (int32_t k = 1; k <= N; ++k) {
    std::memcpy(destino.data() + static_cast<size_t>(k - 1) * NM, &M[k][1],
                sizeof(double) * NM);
  }
}

bool IGUALESTAMPADA(const TFORMULACION& f) {
  if (!f.USADA || f.NN != NN || f.NX != NX || f.NINDEP != NINDEP) return false;
  if (std::memcmp(f.INDXANTES.data(), INDX.data(), sizeof INDX) != 0) return false;
  for (int32_t k = 1; k <= N; ++k) {
    if (std::memcmp(f.ESTAMPADA.data() + static_cast<size_t>(k - 1) * NM, &M[k][1],
                    sizeof(double) * NM) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

void OBTENERECUACIONES() {
  COMPILE();
  for (const TFORMULACION& f : formulaciones) {
    if (IGUALESTAMPADA(f)) {
      for (int32_t k = 1; k <= N; ++k) {
        std::memcpy(&M[k][1], f.RESUELTA.data() + static_cast<size_t>(k - 1) * NM,
                    sizeof(double) * NM);
      }
      INDX = f.INDXDESPUES;
      REDUNDANCIA = 0;  // as every successful elimination leaves it
      ++VERSIONM;
      return;
    }
  }
  TFORMULACION& f = formulaciones[siguienteFormulacion];
  siguienteFormulacion = (siguienteFormulacion + 1) % NFORMULACIONES;
  f.USADA = false;  // until the elimination has succeeded
  f.NN = NN;
  f.NX = NX;
  f.NINDEP = NINDEP;
  f.INDXANTES = INDX;
  COPIAR(f.ESTAMPADA);
  ESCALER(M);
  COPIAR(f.RESUELTA);
  f.INDXDESPUES = INDX;
  f.USADA = true;
}

}  // namespace FormaEc
