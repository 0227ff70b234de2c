// The launcher form as the program builds it (headless: the form has no window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "lanzador.h"
#include "../entorno.h"
#include "platform/forms.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

TEST(Lanzador, TenCircuitButtonsAtTheirPlacesAndNoneForCircuit03) {
  const pruebas::TENTORNO video("KORVEL_VIDEO", "headless");
  forms::Application::Initialize();
  // Circuit 07 stands in for a circuit that is not built yet.
  lanzador::TABLACIRCUITOS tabla = circuitos::CIRCUITOS;
  for (circuitos::TENTRADACIRCUITO& c : tabla) {
    if (c.NUMERO == 7) c.RUN = nullptr;
  }
  const forms::Form& f = lanzador::CREARFORM1(tabla);
  EXPECT_EQ(f.Left(), 600);
  EXPECT_EQ(f.Top(), 491);
  EXPECT_EQ(f.Width(), 385);
  EXPECT_EQ(f.Height(), 250);
  EXPECT_EQ(f.Caption(), "Korvel");

  const std::map<std::string, std::pair<int, int>> esperados = {
      {"Sim01", {48, 96}},   {"Sim02", {48, 128}},  {"Sim04", {48, 192}},  {"Sim05", {144, 96}},
      {"Sim06", {144, 128}}, {"Sim07", {144, 160}}, {"Sim08", {144, 192}}, {"Sim09", {240, 96}},
      {"Sim10", {240, 128}}, {"Sim11", {240, 160}},
  };
  // The circuits' buttons, then the language's and the palette's, last in the tab order.
  ASSERT_EQ(f.Buttons().size(), esperados.size() + 2);
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    const forms::Button& b = f.Buttons()[i];
    ASSERT_EQ(esperados.count(b.caption), 1u) << b.caption;
    EXPECT_EQ(std::make_pair(b.left, b.top), esperados.at(b.caption)) << b.caption;
    EXPECT_EQ(b.width, 75);
    EXPECT_EQ(b.height, 25);
    EXPECT_TRUE(static_cast<bool>(b.onClick));
  }

  // Its caption names the palette the circuits will draw in; a click takes
  // the next one, and a second click comes back.
  const forms::Button& paleta = f.Buttons().back();
  EXPECT_EQ(std::make_pair(paleta.left, paleta.top), std::make_pair(240, 192));
  ASSERT_EQ(paleta::ACTUAL(), paleta::PROYECTOR);
  EXPECT_EQ(paleta.caption, "Paleta proyector");
  paleta.onClick();
  EXPECT_EQ(paleta::ACTUAL(), paleta::PROPIA);
  EXPECT_EQ(f.Buttons().back().caption, "Paleta propia");
  EXPECT_EQ(wingraph::PaletteColour(traxp::AZULCLARO).r, paleta::COLOR(paleta::PROPIA, traxp::AZULCLARO).r);
  f.Buttons().back().onClick();
  EXPECT_EQ(paleta::ACTUAL(), paleta::PROYECTOR);
  EXPECT_EQ(f.Buttons().back().caption, "Paleta proyector");
  EXPECT_EQ(wingraph::PaletteColour(traxp::AZULCLARO).r, paleta::COLOR(paleta::PROYECTOR, traxp::AZULCLARO).r);

  // The language button names every language and brackets the one in force;
  // a click takes the next one and puts every text of the form in it.
  const std::size_t idioma = esperados.size();
  EXPECT_EQ(std::make_pair(f.Buttons()[idioma].left, f.Buttons()[idioma].top), std::make_pair(240, 60));
  EXPECT_EQ(f.Buttons()[idioma].caption, "[ES] EN");
  f.Buttons()[idioma].onClick();
  EXPECT_EQ(textos::IDIOMA(), "en");
  EXPECT_EQ(f.Buttons()[idioma].caption, "ES [EN]");
  EXPECT_EQ(f.Texts()[0].text, "Korvel simulator");
  EXPECT_EQ(f.Texts()[2].text, "User guide: docs/guide.md");
  EXPECT_EQ(f.Buttons().back().caption, "Beamer palette");
  f.Buttons()[idioma].onClick();
  EXPECT_EQ(textos::IDIOMA(), "es");
  EXPECT_EQ(f.Buttons()[idioma].caption, "[ES] EN");
  EXPECT_EQ(f.Texts()[0].text, "Simulador Korvel");
  EXPECT_EQ(f.Buttons().back().caption, "Paleta proyector");

  ASSERT_EQ(f.Texts().size(), 3u);
  const forms::StaticText& titulo = f.Texts()[1];
  EXPECT_EQ(titulo.text, "Simulaciones Brusquet");
  EXPECT_EQ(titulo.font.face, "Arial");
  EXPECT_EQ(titulo.font.height, -27);
  EXPECT_TRUE(titulo.font.bold);
  EXPECT_FALSE(titulo.transparent);
  EXPECT_EQ(titulo.background, forms::clHighlight);

  // A circuit that is not built yet says so on the console and runs nothing.
  ::testing::internal::CaptureStdout();
  for (const forms::Button& b : f.Buttons()) {
    if (b.caption == "Sim07") b.onClick();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Sim07: el circuito 07 todav\xC3\xAD" "a no est\xC3\xA1 disponible.\n");
}

}  // namespace
