// Mouse snapshots as the panel reads them.
#include "panel/RATON.h"
#include "panel_fixture.h"

namespace paneltest {
namespace {

struct Lectura {
  std::uint16_t x, y;
  bool izq, cen, der;
  bool operator==(const Lectura&) const = default;
};

Lectura Leer() {
  Lectura l{};
  RATON::LEER_RATON(l.x, l.y, l.izq, l.cen, l.der);
  return l;
}

TEST_F(PanelTest, MouseSnapshots) {
  EXPECT_EQ(Leer(), (Lectura{0, 0, false, false, false}));  // before any mouse message
  headless::MousePress(300, 200, wg::MouseButtonRight);
  EXPECT_EQ(Leer(), (Lectura{300, 200, false, false, true}));
  headless::MousePress(301, 202, wg::MouseButtonMiddle);
  EXPECT_EQ(Leer(), (Lectura{301, 202, false, true, true}));
  // Changes between two readings are read one per reading, in order, each
  // where it happened; moves between them end up as the position.
  headless::MouseRelease(301, 202, wg::MouseButtonMiddle);
  headless::MouseRelease(305, 206, wg::MouseButtonRight);
  headless::MousePress(10, 20, wg::MouseButtonLeft);
  EXPECT_EQ(Leer(), (Lectura{301, 202, false, false, true}));
  EXPECT_EQ(Leer(), (Lectura{305, 206, false, false, false}));
  EXPECT_EQ(Leer(), (Lectura{10, 20, true, false, false}));
  // A whole click between two readings: down on one, up on the next.
  headless::MouseRelease(10, 20, wg::MouseButtonLeft);
  headless::MousePress(11, 21, wg::MouseButtonLeft);
  headless::MouseMove(40, 50);
  headless::MouseMove(41, 51);
  headless::MouseRelease(42, 52, wg::MouseButtonLeft);
  headless::MouseMove(60, 70);
  EXPECT_EQ(Leer(), (Lectura{10, 20, false, false, false}));
  EXPECT_EQ(Leer(), (Lectura{11, 21, true, false, false}));
  EXPECT_EQ(Leer(), (Lectura{42, 52, false, false, false}));
  EXPECT_EQ(Leer(), (Lectura{60, 70, false, false, false}));
  EXPECT_EQ(Leer(), (Lectura{60, 70, false, false, false}));
}

TEST_F(PanelTest, PointerPlacedInThePanelOnlyWhileInFront) {
  headless::SetForeground(false);
  RATON::INICIALIZAR_RATON();
  EXPECT_EQ(Leer(), (Lectura{0, 0, false, false, false}));
  headless::SetForeground(true);
  RATON::INICIALIZAR_RATON();
  EXPECT_EQ(Leer(), (Lectura{610, 447, false, false, false}));
}

}  // namespace
}  // namespace paneltest
