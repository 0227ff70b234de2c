/*
 * Stamps elements into the system matrix M. Voltage generators merge node rows into a tree kept in
 * ARBV: -1 marks a row that still receives entries, and any other value names the row that takes
 * this row's entries. PON follows that chain, so each stamp lands on the surviving row. C and L
 * each take a new state row NN+NVE.
 */
#include "engine/lib_basi.h"

#include "engine/horrores.h"
#include "engine/variable.h"

namespace lib_basi {

using namespace variable;

namespace {

// Row r becomes the generator's equation vj - vk = vg*u(col), and r's later
// entries go to row t. The coefficients use the generator's own nodes.
void Ubique(int32_t r, int32_t t, int32_t col, int32_t k, int32_t j, double vg) {
  ARBV[r] = t;
  BORRE(M[r]);
  if (j != 0) M[r][j] = 1.0;
  if (k != 0) M[r][k] = -1.0;
  // Column N+NX+1 is u(0) = 1, so col 0 puts vg in the constant column.
  M[r][N + NX + 1 + col] = vg;
}

}  // namespace

void BORRE(cytipos::TVECTFILA& x) {
  for (int32_t j = 1; j <= NM; ++j) x[j] = 0.0;
}

void PON(int32_t k, int32_t j, double val) {
  for (;;) {
    // Node 0 has no row, so a stamp on it, or on a row tied to ground, is dropped.
    if (k == 0 || j == 0) return;
    if (ARBV[k] == -1) break;
    k = ARBV[k];
  }
  M[k][j] += val;
}

void Y(int32_t k, int32_t j, double y) {
  PON(k, k, y);
  PON(k, j, -y);
  PON(j, k, -y);
  PON(j, j, y);
}

void R(int32_t k, int32_t j, double r) {
  if (r != 0.0) {
    Y(k, j, 1.0 / r);
  } else {
    VG(0, k, j, 0.0);
  }
}

void C(int32_t k, int32_t j, double c) {
  NVE = NVE + 1;
  const int32_t b = NN + NVE;
  PON(k, b, c);
  PON(j, b, -c);
  if (k != 0) M[b][k] = 1.0;
  if (j != 0) M[b][j] = -1.0;
  M[b][b + NX] = 1.0;
}

void L(int32_t k, int32_t j, double l) {
  NVE = NVE + 1;
  const int32_t b = NN + NVE;
  PON(k, b + NX, -1.0);
  PON(j, b + NX, 1.0);
  if (k != 0) M[b][k] = -1.0;
  if (j != 0) M[b][j] = 1.0;
  M[b][b] = l;
}

void IG(int32_t col, int32_t k, int32_t j, double ig) {
  const int32_t c = N + NX + 1 + col;
  PON(k, c, -ig);
  PON(j, c, ig);
}

void VG(int32_t col, int32_t k, int32_t j, double vg) {
  int32_t x = k;
  int32_t y = j;
  for (;;) {
    if (ARBV[x] != -1) {
      x = ARBV[x];
    } else if (ARBV[y] != -1) {
      y = ARBV[y];
    } else {
      break;
    }
  }
  // When both ends reach the same root, the generator would close a loop of generators, and that
  // is fatal.
  if (x == y) horrores::ERROR("lib_basi.vg, bucle de generadores de voltaje");
  if (x == 0) {
    // ARBV[y] becomes 0, so the row's later stamps follow the tree to ground and are dropped.
    Ubique(y, 0, col, k, j, vg);
  } else if (y == 0) {
    Ubique(x, 0, col, k, j, vg);
  } else {
    // The two current balances become one, in row x.
    for (int32_t c = 1; c <= NM; ++c) M[x][c] += M[y][c];
    Ubique(y, x, col, k, j, vg);
  }
}

}  // namespace lib_basi
