// Panel control objects: formatting, key handling, bounds, text lines on the
// screen, display refresh and the mouse dispatch of the control list.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "panel_fixture.h"

namespace paneltest {
namespace {

using namespace ucntrl;

// Quiet NaN, used to check that it is formatted as text, that stepping leaves a NaN variable as it
// is, and that a display repaints once when its value turns NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Formato, RealAndIntegerFields) {
  struct Caso {
    double valor;
    int campo, decimales;
    const char* texto;
  };
  // A negative decimals count selects exponent form, where a wider field gives more mantissa
  // digits. NaN and infinities are right-aligned in the field, and a value wider than its field is
  // written whole.
  const Caso casos[] = {
      {90.0, 5, 1, " 90.0"},
      {-2.25, 7, 3, " -2.250"},
      {0.0, 0, 2, "0.00"},
      {123456.7, 5, 1, "123456.7"},  // wider than its field: written in full
      {0.96, 4, 1, " 1.0"},          // rounded
      {1.0, 8, -1, " 1.0E+000"},
      {0.0012345, 8, -1, " 1.2E-003"},
      {-5.0, 8, -1, "-5.0E+000"},
      {9.96, 8, -1, " 1.0E+001"},  // rounding carries into the exponent
      {2.5e-300, 8, -1, " 2.5E-300"},
      {0.0, 8, -1, " 0.0E+000"},
      {1.0, 10, -1, " 1.00E+000"},  // a wider field gives more digits
      {-1.0, 12, -2, "-1.0000E+000"},
      {1.0e15, 70, -1, " 1.00000000000000000000000000000000000000000000000000000000000000E+015"},
      {NaN, 5, 1, "  NaN"},
      {std::numeric_limits<double>::infinity(), 5, 1, " +Inf"},
      {-std::numeric_limits<double>::infinity(), 8, -1, "    -Inf"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(FORMATOREAL(c.valor, c.campo, c.decimales), c.texto)
        << c.valor << " campo " << c.campo << " decimales " << c.decimales;
  // Padded on the left to the field width. A wider number, or a negative width, gets no padding.
  EXPECT_EQ(FORMATOENTERO(7, 3), "  7");
  EXPECT_EQ(FORMATOENTERO(-12345, 3), "-12345");
  EXPECT_EQ(FORMATOENTERO(0, -4), "0");
}

TEST(Controles, ConstructionAndComposedLines) {
  double fp = 90.0;
  std::int32_t n = 7;
  // Arguments are key letter, row, prefix, suffix, field width, decimals, minimum, maximum,
  // default, step and the variable. The letter is stored upper-cased and row 2 is stored as
  // RENGLON 5, three more.
  TCTRLNREALINC real('f', 2, "F.P.:", "[deg]", 5, 1, 0.0, 180.0, 45.0, 1.0, fp);
  EXPECT_EQ(real.LETRACONTROL, 'F');
  EXPECT_EQ(real.RENGLON, 5);
  EXPECT_EQ(real.PVAR, &fp);
  EXPECT_EQ(real.DEFVAL, 45.0);
  EXPECT_EQ(fp, 90.0);  // the variable is not set from the default
  // Prefix, then the value in a 5-wide field with 1 decimal, then the suffix: "F.P.:" + " 90.0" +
  // "[deg]".
  EXPECT_EQ(real.LINEA(), "F.P.: 90.0[deg]");

  // A display takes its default from the variable's current value, 90, and has zero bounds and
  // step.
  TDSPLYNREAL display(4, "THD:", "%", 8, -1, fp);
  EXPECT_EQ(display.LETRACONTROL, 'L');
  EXPECT_EQ(display.DEFVAL, 90.0);
  EXPECT_EQ(display.MINVAL, 0.0);
  EXPECT_EQ(display.MAXVAL, 0.0);
  EXPECT_EQ(display.INCVAL, 0.0);
  EXPECT_EQ(display.LINEA(), "THD: 9.0E+001%");

  // With no value, a width of 3 leaves three blanks between prefix and suffix, and a negative
  // width leaves none.
  EXPECT_EQ(TCTRL('x', 0, "A", "B", 3).LINEA(), "A   B");
  EXPECT_EQ(TCTRL('x', 0, "A", "B", -2).LINEA(), "AB");
  EXPECT_EQ(TCTRLTEXTO(1, "Etiqueta").LINEA(), "Etiqueta");
  EXPECT_EQ(TCTRLTEXTO(1, "Etiqueta").LETRACONTROL, 'L');
  EXPECT_EQ(TCTRLNENTERO('p', 3, "Pulsos:", "", 4, 1, 99, 5, 2, n).LINEA(), "Pulsos:   7");
  // The assignment n = 12345 runs before LINEA reads n, and 5 digits overflow the 2-wide field.
  EXPECT_EQ(TCTRLNENTERO('p', 3, "N=", "!", 2, 1, 99999, 5, 2, n = 12345).LINEA(), "N=12345!");
  EXPECT_EQ(TCTRLPROCEDURE('s', 9, "Salir", nullptr).LINEA(), "Salir");
  EXPECT_EQ(TCTRLPROCEDURE('s', 9, "Salir", nullptr).LETRACONTROL, 'S');
}

TEST_F(PanelTest, KeyCodesCaseAndNoKey) {
  struct Caso {
    char codigo, tecla;
    double cambio;
  };
  // Upper case steps up and lower case steps down, whatever the case of the code. Other letters,
  // SINTECLA, NUL and the letter with its high bit set change nothing.
  const Caso casos[] = {
      {'f', 'F', +1}, {'f', 'f', -1}, {'F', 'f', -1}, {'F', 'F', +1}, {'f', 'G', 0},
      {'f', 'g', 0},  {'1', '1', +1}, {'+', '+', +1}, {'f', SINTECLA, 0},
      {'f', '\0', 0},  // the first half of an extended key
      {'f', static_cast<char>('F' + 128), 0},
  };
  for (const Caso& c : casos) {
    double v = 10.0;
    TCTRLNREALINC control(c.codigo, 0, "v", "", 4, 1, 0.0, 100.0, 0.0, 1.0, v);
    control.ACTUARONKEY(c.tecla);
    EXPECT_EQ(v, 10.0 + c.cambio) << "code " << c.codigo << " key " << int(static_cast<unsigned char>(c.tecla));
  }
}

TEST_F(PanelTest, BoundsOnlyInTheDirectionOfTheChange) {
  struct Caso {
    double inicial;
    bool sube;
    double final_;
  };
  // Bounds 0..10, step 1.5.
  const Caso casos[] = {
      {9.5, true, 10.0},   {10.0, true, 10.0}, {12.0, true, 10.0}, {-5.0, true, -3.5},
      {-5.0, false, 0.0},  {1.0, false, 0.0},  {12.0, false, 10.5}, {5.0, true, 6.5},
  };
  for (const Caso& c : casos) {
    double v = c.inicial;
    TCTRLNREALINC control('v', 0, "v", "", 5, 2, 0.0, 10.0, 0.0, 1.5, v);
    control.ACTUARONKEY(c.sube ? 'V' : 'v');
    EXPECT_EQ(v, c.final_) << c.inicial << (c.sube ? " up" : " down");
  }
  double nan = NaN;
  TCTRLNREALINC control('v', 0, "v", "", 5, 2, 0.0, 10.0, 0.0, 1.5, nan);
  control.ACTUARONKEY('V');
  control.ACTUARONKEY('v');
  // Neither direction turns a NaN variable into a number.
  EXPECT_TRUE(std::isnan(nan));

  struct CasoEntero {
    std::int32_t inicial, min, max, inc;
    bool sube;
    std::int32_t final_;
  };
  constexpr std::int32_t MAXI = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t MINI = std::numeric_limits<std::int32_t>::min();
  // Steps of 5 from one unit inside the int32 limits must end exactly at the limit rather than
  // wrap.
  const CasoEntero enteros[] = {
      {9, 0, 10, 3, true, 10},          {-5, 0, 10, 3, true, -2},     {1, 0, 10, 3, false, 0},
      {MAXI - 1, 0, MAXI, 5, true, MAXI}, {MINI + 1, MINI, 0, 5, false, MINI},
  };
  for (const CasoEntero& c : enteros) {
    std::int32_t n = c.inicial;
    TCTRLNENTERO entero('n', 0, "n", "", 3, c.min, c.max, 0, c.inc, n);
    entero.ACTUARONKEY(c.sube ? 'N' : 'n');
    EXPECT_EQ(n, c.final_) << c.inicial << (c.sube ? " up" : " down");
  }
}

// Which action ran, in order; shared, so each test using it clears it first.
std::vector<int> disparos;
void Accion1() { disparos.push_back(1); }
void Accion2() { disparos.push_back(2); }

TEST_F(PanelTest, EveryControlOnAKeyReactsInInsertionOrder) {
  disparos.clear();
  CONTROLES.INSERT(new TCTRLPROCEDURE('a', 1, "uno", Accion1));
  CONTROLES.INSERT(new TCTRLPROCEDURE('b', 2, "otro", Accion2));
  CONTROLES.INSERT(new TCTRLPROCEDURE('A', 3, "dos", Accion2));
  CONTROLES.INSERT(new TCTRLPROCEDURE('x', 4, "nulo", nullptr));
  // Either case of a key fires every procedure whose letter matches it regardless of case, here
  // 'a' then 'A', in insertion order. Twice that gives 1, 2, 1, 2.
  CONTROLES.ACTUARONKEY('A');
  CONTROLES.ACTUARONKEY('a');  // lower case triggers an action entry too
  CONTROLES.ACTUARONKEY('X');  // no procedure: nothing happens
  EXPECT_EQ(disparos, (std::vector<int>{1, 2, 1, 2}));
}

// The row of a control created for row r ends at y = 32 (r + 3) and starts
// three letter widths right of the oscillograph's square.
int LineLeft() { return wg::GetMaxY() + 3 * wg::TextWidth("M"); }

// What a panel line must look like: its box in the background colour, as
// wide as the text and 16 pixels high, and the text in yellow with its
// bottom-left corner at (left, bottom).
void DrawReferenceLine(const std::string& texto, int bottom) {
  const int x1 = LineLeft();
  wg::SetFillStyle(wg::SolidFill, wg::GetBkColor());
  wg::Bar(x1, bottom - 15, x1 + wg::TextWidth(texto) - 1, bottom);
  wg::SetColor(COLORTEXTO);
  wg::SetTextJustify(wg::LeftText, wg::BottomText);
  wg::OutTextXY(x1, bottom, texto);
  // PINTAR is expected to leave top justification in place, so the reference does too.
  wg::SetTextJustify(wg::LeftText, wg::TopText);
}

TEST_F(PanelTest, TextLinesOnTheScreen) {
  double fp = 90.0;
  TCTRLNREALINC real('f', 2, "F.P.:", "[deg]", 5, 1, 0.0, 180.0, 90.0, 1.0, fp);
  TDSPLYNREAL display(2, "F.P.:", "[deg]", 5, 1, fp);
  TCTRLTEXTO etiqueta(4, "Etiqueta \xA0");
  struct Caso {
    TCTRL* control;
    std::string texto;
    int bottom;
  };
  // Bottoms follow 32 (r + 3): row 2 gives 160 and row 4 gives 224. An adjustable control's line
  // is prefixed with its key letter, and a display's is not.
  const Caso casos[] = {{&real, "F) F.P.: 90.0[deg]", 160}, {&display, "F.P.: 90.0[deg]", 160},
                        {&etiqueta, "Etiqueta \xA0", 224}};
  for (const Caso& c : casos) {
    Fill(6);
    wg::SetColor(3);
    c.control->PINTAR();
    // PINTAR must restore the caller's colour and leave Arial at size 2 with left/top
    // justification.
    EXPECT_EQ(wg::GetColor(), 3);
    wg::TextSettingsType ts;
    wg::GetTextSettings(ts);
    EXPECT_EQ(ts.font, wg::ArialFont);
    EXPECT_EQ(ts.charsize, 2);
    EXPECT_EQ(ts.horiz, wg::LeftText);
    EXPECT_EQ(ts.vert, wg::TopText);
    const std::string pintado = headless::Snapshot();
    Fill(6);
    DrawReferenceLine(c.texto, c.bottom);
    // The painted screen must equal, pixel for pixel, the line drawn by DrawReferenceLine.
    EXPECT_TRUE(pintado == headless::Snapshot()) << c.texto;
  }
}

TEST_F(PanelTest, LabelKeyRepaintsLabelsAndReachesOtherLControls) {
  double v = 5.0;
  CONTROLES.INSERT(new TCTRLTEXTO(1, "Primera"));
  CONTROLES.INSERT(new TCTRLNREALINC('l', 2, "L:", "", 4, 1, 0.0, 9.0, 0.0, 1.0, v));
  CONTROLES.INSERT(new TCTRLTEXTO(3, "Segunda"));
  const int x1 = LineLeft();
  Fill(6);
  // 'l' steps the real control down and makes lines appear at every row from 1 to 3.
  CONTROLES.ACTUARONKEY('l');
  EXPECT_EQ(v, 4.0);
  // Bottoms 128, 160 and 192 are rows 1, 2 and 3. More than 20 yellow pixels means a text line was
  // drawn there.
  for (int bottom : {128, 160, 192}) EXPECT_GT(Count(COLORTEXTO, x1, bottom - 16, x1 + 200, bottom), 20) << bottom;
  Fill(6);
  CONTROLES.ACTUARONKEY('L');
  EXPECT_EQ(v, 5.0);
  // After 'L', row 1 (bottom 128) is drawn again.
  EXPECT_GT(Count(COLORTEXTO, x1, 112, x1 + 200, 128), 20);
}

TEST_F(PanelTest, NoKeyAndCharacterZeroDrawNothing) {
  double v = 1.0;
  std::int32_t n = 1;
  CONTROLES.INSERT(new TCTRLBOTON(200, 200, 260, 212, " BOTON", Accion1));
  CONTROLES.INSERT(new TCTRLTEXTO(1, "Etiqueta"));
  CONTROLES.INSERT(new TCTRLNREALINC('a', 2, "a", "", 4, 1, 0.0, 9.0, 0.0, 1.0, v));
  CONTROLES.INSERT(new TCTRLNENTERO('b', 3, "b", "", 4, 0, 9, 0, 1, n));
  CONTROLES.INSERT(new TCTRLPROCEDURE('c', 4, "c", Accion2));
  disparos.clear();
  const std::string antes = headless::Snapshot();
  // Neither "no key" value may draw, run an action or press the button.
  CONTROLES.ACTUARONKEY(SINTECLA);
  CONTROLES.ACTUARONKEY('\0');
  EXPECT_TRUE(antes == headless::Snapshot());
  EXPECT_TRUE(disparos.empty());
  EXPECT_FALSE(static_cast<TCTRLBOTON*>(CONTROLES.LISTA[0].get())->APRETADO);
}

// A measure moves in its last bits at every sweep: the line is written again
// only when the text it shows changes.
TEST_F(PanelTest, DisplayRepaintsOnlyWhenWhatItShowsChanges) {
  double valor = 3.0;
  TDSPLYNREAL display(2, "V:", "", 6, 2, valor);
  display.PINTAR();
  const int x1 = LineLeft();
  // Clears the screen and sends an unrelated key, which gives the display its chance to refresh.
  // It reports whether any yellow appeared in row 2's band, 144 to 160.
  auto repintado = [&] {
    Fill(6);
    display.ACTUARONKEY('x');
    return Count(COLORTEXTO, x1, 144, x1 + 150, 160) > 0;
  };
  const struct {
    double valor;
    bool repinta;
  } casos[] = {
      {3.0, false},     // unchanged
      {4.0, true},      // another text
      {4.0, false},
      {4.001, false},   // the same text with 2 decimals
      {4.0000000000000009, false},
      {4.01, true},
      {NaN, true},
      {NaN, false},     // still the same text
      {-4.01, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    valor = c.valor;
    EXPECT_EQ(repintado(), c.repinta);
  }
  // DEFVAL holds the last value shown.
  EXPECT_EQ(display.DEFVAL, -4.01);
  // Painted on request whatever it showed before (a change of palette).
  Fill(6);
  // An explicit PINTAR draws even though the shown text has not changed.
  display.PINTAR();
  EXPECT_GT(Count(COLORTEXTO, x1, 144, x1 + 150, 160), 0);
}

// A control over the top-left 5 x 5 pixels that records what reaches it.
struct Grabador : TCTRL {
  std::vector<TMOUSEEVENT>* eventos;
  explicit Grabador(std::vector<TMOUSEEVENT>* e) : TCTRL('z', 0, "", "", 0), eventos(e) {}
  // (1,1) and (2,2) fall inside; (50,50) and (60,2) do not.
  bool TOCADOXY(std::int32_t X, std::int32_t Y) override { return X < 5 && Y < 5; }
  void ACTUARONMOUSE(TMOUSEEVENT E) override { eventos->push_back(E); }
};

TEST_F(PanelTest, ListDispatchesEnterMoveAndLeave) {
  std::vector<TMOUSEEVENT> a, b;
  CONTROLES.INSERT(new Grabador(&a));
  CONTROLES.INSERT(new Grabador(&b));  // never reached: the first one is found first
  CONTROLES.ACTUARONMOUSE(50, 50, MOVIMIENTO);
  // A move over no control leaves no active control.
  EXPECT_EQ(CONTROLES.PACTIVO, nullptr);
  CONTROLES.ACTUARONMOUSE(1, 1, MOVIMIENTO);
  CONTROLES.ACTUARONMOUSE(2, 2, BOTONDERABAJO);
  CONTROLES.ACTUARONMOUSE(60, 2, MOVIMIENTO);
  EXPECT_EQ(CONTROLES.PACTIVO, nullptr);
  // Entering delivers ARRIVO and then the move itself, a press arrives as is, and leaving delivers
  // only ABANDONO and clears PACTIVO.
  EXPECT_EQ(a, (std::vector<TMOUSEEVENT>{ARRIVO, MOVIMIENTO, BOTONDERABAJO, ABANDONO}));
  EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace paneltest
