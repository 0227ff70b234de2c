// Every text a student reads, in every language with a catalogue: each
// circuit run in-process on the headless surface, its panel, frames, buttons,
// pace caption and the credits, collecting what the lookup was asked for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "circuits/circuitos.h"
#include "corrida.h"
#include "engine/horrores.h"
#include "panel/DIBUS.h"
#include "panel/ritmo.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"
#include "scope/paleta.h"
#include "scope/traxp.h"

namespace {

// What reaches the screen or the console outside a circuit's run: the
// console's wait for Enter at the end of a run and the launcher's texts.
const std::set<std::string> FUERADELARECORRIDA = {
    "Pulse Retorno para salir",
    "Simulador Korvel",
    "Simulaciones Brusquet",
    "Gu\xA1" "a de uso: docs/guia.md",
    "Gu\xA1" "a de uso: enlaces debajo",  // the page's launcher
    "Paleta propia",
    "Paleta proyector",
    "%s: el circuito %s todav\xA1" "a no est\xA0 disponible.",
    "desde",
    "KORVEL_PALETA=\"%s\" no es una paleta; se aceptan %s. Se usa la paleta %s.\n",
    "u_simul07: angulos inutilizables para u1 = %s, M-1 = %s, MODO = %s; "
    "sigue la tabla anterior\n",
};

std::set<std::string> PEDIDOSDETODO() {
  textos::OLVIDARPEDIDOS();
  for (const circuitos::TENTRADACIRCUITO& c : circuitos::CIRCUITOS) {
    if (c.RUN == nullptr) continue;
    EXPECT_EQ(corrida::CORRER(c.RUN, 1).BARRIDOS, 1) << "circuit " << c.NUMERO;
  }
  for (int r = 0; r < ritmo::NRITMOS; ++r) {
    ritmo::FIJAR(static_cast<ritmo::TRITMO>(r));
    ritmo::CARTEL();
  }
  ritmo::FIJAR(ritmo::MAXIMO);
  traxp::INICIEGR();
  DIBUS::DIBUJAR_VENTANA_CREDITOS();
  // The caption names the palette; the runs drew it in the default one.
  for (const paleta::TPALETA p : {paleta::PROPIA, paleta::PROYECTOR}) {
    paleta::FIJAR(p);
    ucntrl::WRITECARTEL();
  }
  std::set<std::string> pedidos = textos::PEDIDOS();
  pedidos.insert(FUERADELARECORRIDA.begin(), FUERADELARECORRIDA.end());
  return pedidos;
}

TEST(Textos, EveryTextShownHasATranslationNoWiderThanItsSpanishText) {
  for (const std::string& idioma : textos::IDIOMAS()) {
    if (idioma == textos::ESPANOL) continue;
    SCOPED_TRACE("language " + idioma);
    ASSERT_TRUE(textos::FIJARIDIOMA(idioma));
    const std::set<std::string> pedidos = PEDIDOSDETODO();
    // The buttons, the caption and the credits went through the lookup.
    for (const char* visto : {" PAUSA", " SALIR", "+/- velocidad: ", "Proyecto Korvel"})
      EXPECT_EQ(pedidos.count(visto), 1u) << visto;
    for (const std::string& es : pedidos) {
      if (!textos::TRADUCIDO(idioma, es)) {
        ADD_FAILURE() << "no translation of \"" << horrores::CP850ToUTF8(es) << "\"";
        continue;
      }
      const std::string tr = textos::TR(es);
      EXPECT_LE(tr.size(), es.size()) << "\"" << horrores::CP850ToUTF8(tr) << "\" is wider than \""
                                      << horrores::CP850ToUTF8(es) << "\"";
    }
  }
  textos::FIJARIDIOMA(textos::ESPANOL);
}

// In Spanish every text is its own id, whatever the catalogues hold.
TEST(Textos, SpanishShowsTheProgramsOwnTexts) {
  ASSERT_TRUE(textos::FIJARIDIOMA(textos::ESPANOL));
  for (const std::string& es : PEDIDOSDETODO()) EXPECT_EQ(textos::TR(es), es);
}

}  // namespace
