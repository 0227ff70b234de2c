// A panel set to values by its own keys and read back as a link writes it:
// what is typed lands on the value asked for, and the value written back is
// the one that was asked for (no float residue of the steps), so a link made
// from a panel opens the same panel.
#include <cstdint>

#include "panel/ajuste.h"
#include "panel_fixture.h"

namespace {

using paneltest::PanelTest;

TEST_F(PanelTest, ValuesTypedByTheirKeysReadBackAsGiven) {
  double u = 0.6;
  std::int32_t m = 10;
  double texto = 0.0;
  ucntrl::CONTROLES.INSERT(new ucntrl::TCTRLNREALINC('u', 2, "u1:", "[p.u.]", 6, 2, 0.1, 0.75, 0.6, 0.05, u));
  ucntrl::CONTROLES.INSERT(new ucntrl::TCTRLNENTERO('m', 3, "M-1:", "[u]", 6, 1, 18, 10, 1, m));
  ucntrl::DISPLAYS.INSERT(new ucntrl::TDSPLYNREAL(5, "Dst.:", "", 6, 3, texto));

  const struct {
    char letra;
    double valor;
    int teclas;  // upper-case key presses; negative: lower-case
  } casos[] = {{'U', 0.45, -3}, {'U', 0.75, 0}, {'U', 0.1, -13}, {'M', 18, 8}, {'M', 1, -17}};
  for (const auto& c : casos) {
    ajuste::TAJUSTABLE a;
    std::string error;
    ASSERT_TRUE(ajuste::BUSCARAJUSTABLE(c.letra, "x", a, error)) << error;
    int teclas = 0;
    ASSERT_TRUE(ajuste::TECLASPARA(a, c.valor, "x", teclas, error)) << error;
    if (c.teclas != 0) {
      EXPECT_EQ(teclas, c.teclas) << c.letra << "=" << c.valor;
    }
    ajuste::TECLEAR(a, teclas);
    EXPECT_NEAR(a.VALOR(), c.valor, 1e-9);
    bool leido = false;
    for (const auto& [letra, valor] : ajuste::PRESENTES()) {
      if (letra != c.letra) continue;
      EXPECT_EQ(valor, ajuste::NUMERO(c.valor));
      leido = true;
    }
    EXPECT_TRUE(leido) << c.letra;
  }
  // The display is no parameter: it is neither set nor written into a link.
  EXPECT_EQ(ajuste::PRESENTES().size(), 2u);
}

}  // namespace
