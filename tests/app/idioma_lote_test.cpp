// One language at a time: under --lang en nothing korvel-batch prints, writes
// or draws is Spanish; and how korvel-batch chooses its language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../entorno.h"
#include "engine/horrores.h"
#include "grafico.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "proceso.h"
#include "scope/traxp.h"

namespace {

// Spanish texts of today's outputs (screen, report, chart, warnings and
// refusals) that no English output has. Option names (--paleta) and the
// palettes' values (propia, proyector) are the same in both languages.
const char* const ESPANOL[] = {
    "desde",     "no es ",      "barridos", "una paleta",  "la propia", "Pulse Retorno", "se usa",
    "Se usa",    "no se puede", "registro", "tama\xC3\xB1o", "v\xC3\xA1lido", "no toma", "teclas",
    "par\xC3\xA1metro", "el circuito", "indicadores", "ninguno", "valor ", "valores", "F.P.",
    "Dst.",      "Frec.Pul.",   "Espectro", "Azul",        "Rojo",      "Retorno", "Salir",
    "sigue",     "idioma",      "espa\xC3\xB1ol", "velocidad", "m\xC3\xA1xima", "Ind.Mod.",
};

std::string ESPANOLHALLADO(const std::string& texto) {
  std::string hallado;
  for (const char* p : ESPANOL) {
    if (texto.find(p) != std::string::npos) hallado += std::string(hallado.empty() ? "" : ", ") + "\"" + p + "\"";
  }
  return hallado;
}

std::string LEER(const std::string& ruta) {
  std::ifstream f(ruta);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(IdiomaLote, NothingSpanishUnderEnglish) {
  const proceso::TDIRECTORIO dir("idioma_lote");
  struct CASO {
    std::vector<std::string> argumentos;  // --lang en is added
    std::vector<std::string> entorno;
    int codigo;
    std::string ingles;  // shows that the case reached what it is about
    std::string archivo;  // a written file to check too
  };
  const CASO casos[] = {
      {{"1", "--sweeps", "1", "--no-draw"}, {}, 0, "control F) P.F.", ""},
      {{"4", "--sweeps", "1", "--csv", "c.csv"}, {}, 0, "display THD", "c.csv"},
      {{"7", "--vary", "u=0.4:0.52:0.05", "--sweeps", "1", "--png", "v.png", "--csv", "v.csv"},
       {},
       0,
       "note: TO = 0.52",
       "v.csv"},
      {{"10", "--steady", "--sweeps", "1", "--no-draw"}, {}, 0, "note: started in the periodic", ""},
      {{"1", "--sweeps", "0"}, {}, 2, "--sweeps needs a whole number", ""},
      {{"3"}, {}, 2, "unknown circuit", ""},
      {{"1", "--set", "f"}, {}, 2, "--set needs KEY=VALUE", ""},
      {{"1", "--paleta", "gris"}, {}, 2, "--paleta takes", ""},
      {{"7", "--set", "u=0.42"}, {}, 2, "U) u1 [p.u.] does not take 0.42", ""},
      {{"2", "--set", "f=181"}, {}, 2, "the nearest value it takes is 180", ""},
      {{"1", "--set", "q=1"}, {}, 2, "no panel parameter has the key Q (the parameters are F) P.F.", ""},
      {{"1", "--vary", "f=0:1:0.5"}, {}, 2, "(value 0.5): F) P.F. [deg] does not take 0.5", ""},
      {{"8", "--vary", "r=18:20:2"}, {}, 2, "has no displays to tabulate or chart", ""},
      {{"1", "--sweeps", "1", "--no-draw"}, {"KORVEL_PALETA=gris"}, 0, "\"gris\" is not a palette", ""},
      {{"1", "--sweeps", "1", "--png", "s.png"}, {"KORVEL_SCREEN=9x"}, 0, "\"9x\" is not a valid size", ""},
      {{"1", "--sweeps", "1", "--no-draw"}, {"KORVEL_LOG=no-hay/k.log"}, 0, "cannot create the log", ""},
  };
  for (const CASO& c : casos) {
    std::vector<std::string> argv{KORVEL_BATCH_BIN};
    argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
    argv.insert(argv.end(), {"--lang", "en"});
    std::string donde;
    for (const std::string& a : c.argumentos) donde += a + " ";
    for (const std::string& e : c.entorno) donde = e + " " + donde;
    SCOPED_TRACE(donde);
    const proceso::TRESULTADO r = proceso::CORRER(argv, "", 300.0, c.entorno, dir);
    ASSERT_TRUE(r.TERMINO);
    EXPECT_EQ(r.CODIGO, c.codigo) << r.ERRORES;
    const std::string todo = r.SALIDA + r.ERRORES + (c.archivo.empty() ? "" : LEER(dir.RUTA + "/" + c.archivo));
    EXPECT_NE(todo.find(c.ingles), std::string::npos) << todo;
    EXPECT_EQ(ESPANOLHALLADO(todo), "") << todo;
  }
}

// The chart's labels, titles and scales, as the chart draws them.
TEST(IdiomaLote, TheChartSaysItInEnglish) {
  const pruebas::TENTORNO video("KORVEL_VIDEO", "headless");
  const std::string lado = std::to_string(grafico::LADOGRAFICO);
  const pruebas::TENTORNO pantalla("KORVEL_SCREEN", lado + "x" + lado);
  traxp::INITIALIZE();
  ASSERT_TRUE(textos::FIJARIDIOMA("en"));
  grafico::TGRAFICO g;
  g.NOMBREX = "u1 [p.u.]";
  g.X = {0.416, 0.5, 0.6};
  g.NOMBRES = {"THD [pu]", "U3/U1 [pu]"};
  g.Y = {{1.2, 0.8, 0.5}, {0.2, 0.25, 0.3}};
  g.RESOLUCION = {0.001, 0.001};
  grafico::DIBUJARGRAFICO(g);
  textos::FIJARIDIOMA(textos::ESPANOL);
  std::string dibujado;
  int escalas = 0;
  for (const std::string& t : wingraph::TextsOnSurface()) {
    dibujado += horrores::CP850ToUTF8(t) + "\n";
    escalas += t.find("/DIV from ") != std::string::npos;
  }
  // Each frame's two scale labels, horizontal and vertical.
  EXPECT_EQ(escalas, 4) << dibujado;
  EXPECT_EQ(ESPANOLHALLADO(dibujado), "") << dibujado;
}

// korvel-batch takes --lang in any form a locale has, else KORVEL_LANG, and
// never the locale: its reports and pictures do not depend on the machine.
// An unknown language is said once, and Spanish used.
TEST(IdiomaLote, ChoosingTheLanguage) {
  const proceso::TDIRECTORIO dir("idioma_eleccion");
  struct CASO {
    std::vector<std::string> argumentos;
    std::vector<std::string> entorno;
    bool ingles;
    std::string aviso;  // what standard error names, once; "" for nothing
  };
  const CASO casos[] = {
      {{"--lang", "EN"}, {}, true, ""},
      {{"--lang", "en_US.UTF-8"}, {"KORVEL_LANG=es"}, true, ""},
      {{"--lang", "en-GB"}, {}, true, ""},
      {{"--lang", "es"}, {"KORVEL_LANG=en", "LANG=en_US.UTF-8"}, false, ""},
      {{}, {"KORVEL_LANG=en_US.UTF-8"}, true, ""},
      {{}, {"KORVEL_LANG=En"}, true, ""},
      {{}, {"LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8"}, false, ""},
      {{}, {"KORVEL_LANG=fr"}, false, "KORVEL_LANG=\"fr\""},
      {{"--lang", "de"}, {"KORVEL_LANG=en"}, false, "--lang=\"de\""},
  };
  for (const CASO& c : casos) {
    std::vector<std::string> argv{KORVEL_BATCH_BIN, "1", "--sweeps", "1", "--no-draw"};
    argv.insert(argv.end(), c.argumentos.begin(), c.argumentos.end());
    std::string donde;
    for (const std::string& a : c.argumentos) donde += a + " ";
    for (const std::string& e : c.entorno) donde = e + " " + donde;
    SCOPED_TRACE(donde);
    std::vector<std::string> entorno{"KORVEL_LANG=", "LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8"};
    entorno.insert(entorno.end(), c.entorno.begin(), c.entorno.end());
    const proceso::TRESULTADO r = proceso::CORRER(argv, "", 120.0, entorno, dir);
    ASSERT_TRUE(r.TERMINO);
    EXPECT_EQ(r.CODIGO, 0) << r.ERRORES;
    EXPECT_NE(r.SALIDA.find(c.ingles ? "control F) P.F." : "control F) F.P."), std::string::npos)
        << r.SALIDA;
    if (c.aviso.empty()) {
      EXPECT_EQ(r.ERRORES, "");
    } else {
      const std::size_t primero = r.ERRORES.find(c.aviso);
      EXPECT_NE(primero, std::string::npos) << r.ERRORES;
      EXPECT_EQ(r.ERRORES.find(c.aviso, primero + 1), std::string::npos) << r.ERRORES;
      EXPECT_NE(r.ERRORES.find("se usa el espa\xC3\xB1ol"), std::string::npos) << r.ERRORES;
    }
  }
}

}  // namespace
