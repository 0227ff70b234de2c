// The picture korvel-batch saves (--png) against its report: the displays on
// the picture are the ones the report prints, measured at the last sweep's
// end, even when they changed in that sweep.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../entorno.h"
#include "argumentos.h"
#include "lote.h"
#include "panel/ucntrl.h"
#include "platform/headless.h"
#include "platform/wingraph.h"
#include "proceso.h"
#include "scope/traxp.h"
#include "xwd.h"

namespace {

std::uint32_t RGB(int color) {
  const wingraph::RGB c = wingraph::PaletteColour(color);
  return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

// Runs in this process, so that the panel's displays are at hand after the
// run. Each case's keys change what the displays show during its last sweep
// (from the case of the sweep before), so a picture taken before the sweep's
// measures shows other numbers than the report.
TEST(CuadroLote, ThePictureShowsTheDisplaysTheReportPrints) {
  const proceso::TDIRECTORIO dir("cuadro_lote");
  const pruebas::TENTORNO video("KORVEL_VIDEO", "headless");
  const pruebas::TENTORNO pantalla("KORVEL_SCREEN", "1024x768");
  const std::vector<std::vector<std::string>> casos = {
      {"07", "--sweeps", "8", "--keys", "1:uuuuuuuuu,3:UUUUUUUUU"},
      {"01", "--sweeps", "2", "--keys", "2:FFFFFFFFFFFFFFFFFFFF"},
      {"04", "--sweeps", "3", "--keys", "3:mmmmm"},
  };
  for (std::vector<std::string> argumentos : casos) {
    const std::string png = dir.RUTA + "/c" + argumentos[0] + ".png";
    argumentos.insert(argumentos.end(), {"--png", png});
    SCOPED_TRACE(argumentos[0] + " " + argumentos[2] + " " + argumentos[4]);
    argumentos::OPCIONES opciones;
    std::string error;
    ASSERT_TRUE(argumentos::ANALIZAR(argumentos, opciones, error)) << error;
    std::ostringstream informe;
    ASSERT_EQ(lote::EJECUTAR(opciones, informe, error), 0) << error;
    xwd::TIMAGEN cuadro;
    ASSERT_TRUE(xwd::LEERPNG(png, cuadro));
    const int ancho = cuadro.ANCHO, alto = cuadro.ALTO;
    ASSERT_EQ(ancho, headless::Width());
    ASSERT_EQ(alto, headless::Height());

    // The report's display lines, written again where the panel writes them;
    // the panel column beside the oscillograph's square is then what the
    // picture shows there, pixel for pixel.
    std::string lineas;
    for (const auto& d : ucntrl::DISPLAYS.LISTA) {
      d->PINTAR();
      lineas += d->LINEA() + "\n";
    }
    ASSERT_NE(informe.str().find("display"), std::string::npos);
    int distintos = 0;
    for (int y = 0; y < alto; ++y) {
      for (int x = alto; x < ancho; ++x)
        distintos += cuadro.EN(x, y) != RGB(headless::Pixel(x, y));
    }
    EXPECT_EQ(distintos, 0) << "the displays the report prints:\n" << lineas;
  }
  // The next test opens a surface of its own size.
  traxp::TERMINEGR();
}

}  // namespace
