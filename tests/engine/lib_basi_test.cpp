/*
 * Checks how the element library stamps circuits into the system matrix M: two worked matrices,
 * the sign and column a generator uses, a zero-ohm resistor matching a zero-volt generator, the
 * same matrix for every order of six elements, fatal generator loops, and a checking pass that
 * records switch positions without touching M or ARBV. Each test stamps through the banco helpers,
 * starting from the engine reset in SetUp.
 */
#include "engine/lib_basi.h"

#include <algorithm>
#include <array>
#include <vector>

#include "banco.h"
#include "engine/FormaEc.h"
#include "engine/libep.h"
#include "engine/variable.h"

namespace {

using lib_basi::C;
using lib_basi::IG;
using lib_basi::L;
using lib_basi::R;
using lib_basi::VG;
using variable::M;

class ElementLibrary : public ::testing::Test {
 protected:
  void SetUp() override { banco::ReinicieMotor(); }

  // Rows 1..N, columns 1..NM of M, and nothing in row or column 0.
  static void ExpectMatrix(const std::vector<std::vector<double>>& esperada) {
    // The expected rows fix both N and NM, so a stamp that adds or drops a row or column fails
    // here before any entry is compared.
    ASSERT_EQ(variable::N, static_cast<int32_t>(esperada.size()));
    ASSERT_EQ(variable::NM, static_cast<int32_t>(esperada[0].size()));
    for (int32_t k = 1; k <= variable::N; ++k) {
      for (int32_t j = 1; j <= variable::NM; ++j) {
        EXPECT_EQ(M[k][j], esperada[k - 1][j - 1]) << "row " << k << ", column " << j;
      }
      EXPECT_EQ(M[k][0], 0.0) << "row " << k;
    }
    // Row 0 is checked across all QNM + 1 columns, not only the NM in use, so any write into row 0
    // is caught.
    for (int32_t j = 0; j <= cytipos::QNM; ++j) EXPECT_EQ(M[0][j], 0.0);
  }
};

// G is 1 / R1: the worked matrices hold the conductance, not the resistance.
constexpr double E = 8.0, R1 = 4.0, G = 0.25, C1 = 0.5, L1 = 0.125;

void CircuitoRC() {
  VG(0, 0, 1, E);
  R(1, 2, R1);
  C(2, 0, C1);
}

void CircuitoRL() {
  VG(0, 0, 1, E);
  R(1, 2, R1);
  L(2, 0, L1);
}

TEST_F(ElementLibrary, WorkedMatrices) {
  banco::Estampe({2, 0, CircuitoRC});
  // NM = 5 follows from NN + 2 NX + NINDEP + 1 = 2 + 2 + 0 + 1, and E sits in the constant column
  // N + NX + 1 = 3 + 1 + 1 = 5 of the generator's row.
  ExpectMatrix({{1, 0, 0, 0, E}, {-G, G, C1, 0, 0}, {0, 1, 0, 1, 0}});
  EXPECT_EQ(variable::ARBV[1], 0);
  EXPECT_EQ(variable::ARBV[2], -1);

  banco::Estampe({2, 0, CircuitoRL});
  // With L1 in place of C1 the generator row stays the same, while rows 2 and 3 move the state
  // entries into other columns.
  ExpectMatrix({{1, 0, 0, 0, E}, {-G, G, 0, -1, 0}, {0, -1, L1, 0, 0}});
}

// A generator from node k to node j imposes vj - vk.
TEST_F(ElementLibrary, GeneratorPolarity) {
  banco::Formule({1, 0, [] {
                    VG(0, 0, 1, E);
                    R(1, 0, 1.0);
                  }});
  // One node and no state give N = 1, so column N + 1 is the constant column: a generator from 0
  // to 1 puts +E there.
  EXPECT_EQ(M[1][variable::N + 1], E);
  banco::Formule({1, 0, [] {
                    VG(0, 1, 0, E);
                    R(1, 0, 1.0);
                  }});
  // Swapping the ends makes it impose v0 - v1 = E, so the constant column holds -E.
  EXPECT_EQ(M[1][variable::N + 1], -E);
  // A time function takes column N + NX + 1 + COL.
  banco::Estampe({1, 2, [] {
                    VG(2, 1, 0, E);
                    R(1, 0, 1.0);
                  }});
  // With NX = 0 and COL = 2 the entry goes to column N + 0 + 1 + 2 = N + 3, and the imposed v0 -
  // v1 puts -1 on node 1's column.
  EXPECT_EQ(M[1][variable::N + 3], E);
  EXPECT_EQ(M[1][1], -1.0);
}

TEST_F(ElementLibrary, ZeroOhmResistorIsAZeroVoltGenerator) {
  // Each call restamps and returns M and ARBV by value, before the next circuit overwrites them.
  auto estampe = [](cytipos::EXTPROC cirt1) {
    banco::Estampe({3, 0, cirt1});
    return std::make_pair(M, variable::ARBV);
  };
  const auto conR = estampe([] {
    IG(0, 0, 1, 1.0);
    R(1, 2, 0.0);
    R(2, 3, 2.0);
    R(3, 0, 4.0);
  });
  const auto conVG = estampe([] {
    IG(0, 0, 1, 1.0);
    VG(0, 1, 2, 0.0);
    R(2, 3, 2.0);
    R(3, 0, 4.0);
  });
  // A zero-ohm resistor must stamp exactly as a zero-volt generator between the same nodes, in
  // both the matrix and ARBV.
  EXPECT_EQ(conR.first, conVG.first);
  EXPECT_EQ(conR.second, conVG.second);
}

// Entries for a node reach its merged row whether they were made before the
// generator (by the row addition) or after it (through the links).
std::array<int, 6> orden;
// Each index names one fixed element, so each permutation of orden stamps the same circuit in
// another call order.
void ElementoDeLaLista(int i) {
  switch (i) {
    case 0: R(1, 0, 2.0); break;
    case 1: R(2, 3, 4.0); break;
    case 2: IG(0, 0, 2, 1.0); break;
    case 3: VG(0, 1, 2, 5.0); break;
    case 4: C(3, 0, 0.5); break;
    case 5: VG(0, 4, 3, 1.0); break;
  }
}
void CircuitoEnOrden() {
  // The capacitor must stay the only state, so its position in the list
  // does not matter for the numbering either.
  for (int i : orden) ElementoDeLaLista(i);
  R(4, 0, 8.0);
}

TEST_F(ElementLibrary, MatrixDoesNotDependOnTheOrderOfElements) {
  orden = {0, 1, 2, 3, 4, 5};
  banco::Estampe({4, 0, CircuitoEnOrden});
  // The identity order gives the reference; next_permutation then walks the other 6! - 1 = 719
  // orders before returning false.
  const cytipos::TMATSISTEMA referencia = M;
  int permutaciones = 0;
  while (std::next_permutation(orden.begin(), orden.end())) {
    banco::Estampe({4, 0, CircuitoEnOrden});
    for (int32_t k = 1; k <= variable::N; ++k) {
      for (int32_t j = 1; j <= variable::NM; ++j) {
        ASSERT_EQ(M[k][j], referencia[k][j])
            << "row " << k << ", column " << j << ", permutation " << permutaciones;
      }
    }
    ++permutaciones;
  }
  EXPECT_EQ(permutaciones, 719);
}

void DosInterruptoresIguales() {
  libep::LL2P(1, 2, 3, true);
  libep::LL2P(1, 2, 3, true);
}

TEST_F(ElementLibrary, GeneratorLoopsAreFatal) {
  const char* bucle = "lib_basi.vg, bucle de generadores de voltaje";
  // A generator from node 1 to itself is the smallest loop; the next case closes 0-1-2-0 with
  // three generators.
  EXPECT_FATAL(banco::Estampe({1, 0, [] { VG(0, 1, 1, 1.0); }}), bucle);
  EXPECT_FATAL(banco::Estampe({2, 0,
                               [] {
                                 VG(0, 0, 1, 1.0);
                                 VG(0, 1, 2, 1.0);
                                 VG(0, 2, 0, 1.0);
                               }}),
               bucle);
  // The zero-ohm resistor counts as a generator, so with the two generators from node 0 it closes
  // the loop 0-1-2.
  EXPECT_FATAL(banco::Estampe({2, 0,
                               [] {
                                 R(1, 2, 0.0);
                                 VG(0, 0, 1, 1.0);
                                 VG(0, 0, 2, 1.0);
                               }}),
               bucle);
  // Here the loop comes from two identical switches between the same nodes, with DX[1] and DX[2]
  // both set.
  EXPECT_FATAL(
      {
        variable::DX[1] = variable::DX[2] = true;
        banco::Estampe({3, 0, [] { VG(0, 0, 1, 1.0); }, DosInterruptoresIguales});
      },
      bucle);
}

// Positions the three switches report; being static they start all false until the test sets them.
bool pedido[3];
void TresInterruptores() {
  libep::LL2P(1, 2, 0, pedido[0]);
  libep::LL2P(1, 3, 0, pedido[1]);
  libep::LL2P(2, 4, 3, pedido[2]);
}

TEST_F(ElementLibrary, CheckingPassOnlyRecordsThePositions) {
  variable::DX[2] = true;
  banco::Estampe({4, 0,
                  [] {
                    VG(0, 0, 1, 1.0);
                    R(2, 0, 1.0);
                    R(3, 0, 1.0);
                    R(4, 0, 1.0);
                  },
                  TresInterruptores});
  EXPECT_EQ(variable::NDIODOS, 3);
  const cytipos::TMATSISTEMA m = M;
  const cytipos::TVECTVOLTIDX arbv = variable::ARBV;
  pedido[0] = true;
  pedido[1] = false;
  pedido[2] = true;
  // The checking pass reads the new requests through CIRT2: M and ARBV must come out unchanged
  // while DX takes the requested positions and DX0 keeps the formulated ones.
  FormaEc::CHEQUEO();
  EXPECT_EQ(M, m);
  EXPECT_EQ(variable::ARBV, arbv);
  EXPECT_EQ(variable::ND, 3);
  EXPECT_TRUE(variable::DX[1]);
  EXPECT_FALSE(variable::DX[2]);
  EXPECT_TRUE(variable::DX[3]);
  EXPECT_FALSE(variable::DX0[1]);  // the formulated positions are not touched
}

}  // namespace
