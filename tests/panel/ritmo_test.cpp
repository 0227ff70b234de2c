// The pace keys, the caption that shows the pace, and the engine's wait.
#include "panel/ritmo.h"
#include "scope/traxp.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/filusr.h"
#include "panel_fixture.h"

namespace {

using namespace paneltest;
using ritmo::TRITMO;

class Ritmo : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    filusr::GANCHOS.INICIO = [] {};
    filusr::GANCHOS.PESCA = [] {};
    filusr::GANCHOS.FIN = [] {};
    ritmo::FIJAR(ritmo::MAXIMO);
  }
  void TearDown() override {
    ritmo::FIJAR(ritmo::MAXIMO);
    PanelTest::TearDown();
  }
};

// "+" and "-" typed in the window step the pace through the panel's polling
// pass, stop at both ends, repaint the caption and set the presentation.
TEST_F(Ritmo, PlusAndMinusStepThePaceAndTheCaptionFollows) {
  struct Paso {
    char tecla;
    TRITMO ritmo;
    const char* nombre;
  };
  const Paso pasos[] = {
      {'+', ritmo::MAXIMO, "m\xA0xima"}, {'-', ritmo::DIEZVECES, "10x"},
      {'-', ritmo::TIEMPOREAL, "1x"},    {'-', ritmo::DECIMO, "1/10"},
      {'-', ritmo::CENTESIMO, "1/100"},  {'-', ritmo::CENTESIMO, "1/100"},
      {'+', ritmo::DECIMO, "1/10"},      {'+', ritmo::TIEMPOREAL, "1x"},
      {'+', ritmo::DIEZVECES, "10x"},    {'+', ritmo::MAXIMO, "m\xA0xima"},
  };
  ucntrl::INIT();
  const int W = wg::GetMaxX(), H = wg::GetMaxY();
  for (const Paso& p : pasos) {
    headless::InjectChar(p.tecla);
    ucntrl::UCNTRLPESCA();
    EXPECT_EQ(ritmo::ACTUAL(), p.ritmo) << p.nombre;
    const std::string cartel = "+/- velocidad: " + std::string(p.nombre);
    EXPECT_EQ(ritmo::CARTEL(), cartel);
    // Padded on the left with blanks only.
    EXPECT_EQ(ucntrl::CARTEL.substr(ucntrl::CARTEL.find_first_not_of(' ')), cartel);
    EXPECT_EQ(wg::GetPresentation(), p.ritmo == ritmo::MAXIMO
                                         ? wg::Presentation::WholePictures
                                         : wg::Presentation::Continuous);
    // The caption on the screen is the present one: no text of a wider
    // caption before it remains left of its own text, nor its box (the
    // palette's line lies under it, from H - 44 down, the buttons' faces
    // above it, down to H - 82).
    wg::SetTextStyle(wg::ArialFont, wg::HorizDir, 2);
    const int x1 = W - 44 - wg::TextWidth(cartel);
    EXPECT_GT(Count(ucntrl::COLORTEXTO, x1, H - 80, W - 44, H - 45), 20) << p.nombre;
    EXPECT_EQ(Count(ucntrl::COLORTEXTO, W - 300, H - 80, x1 - 1, H - 45), 0) << p.nombre;
    EXPECT_EQ(Count(traxp::COLORDEFFONDO, W - 300, H - 80, x1 - 1, H - 45), 0) << p.nombre;
  }
  EXPECT_FALSE(ritmo::TECLA('a'));
  EXPECT_EQ(ritmo::ACTUAL(), ritmo::MAXIMO);
}

// At 1/100 of real time one millisecond of simulated time takes a tenth of a
// second; time moved back at a sweep end is not counted either way.
TEST_F(Ritmo, AtAPaceTheStepsWaitForTheWallClock) {
  ritmo::FIJAR(ritmo::CENTESIMO);
  const auto inicio = std::chrono::steady_clock::now();
  double t = 0.019;
  for (int i = 0; i < 20; ++i) {
    ritmo::PASO(t);
    t += 0.00005;
    if (t >= 0.0195) t -= 0.019;  // a sweep end moves the time back
  }
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  // 18 steps of 50 microseconds count (the one after the step back does
  // not): 0.9 ms simulated, 90 ms at this pace, less the 2 ms the engine may
  // run ahead before it waits. A step back counted as time would make it
  // 2 s, counted against it 0.
  EXPECT_GE(segundos, 0.087);
  EXPECT_LT(segundos, 1.5);
}

// At full speed the engine never waits.
TEST_F(Ritmo, AtFullSpeedTheStepsDoNotWait) {
  const auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) ritmo::PASO(i * 0.001);  // a whole simulated second
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), 0.5);
}

}  // namespace
