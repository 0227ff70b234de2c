// The lookup of texts: Spanish ids, the language chosen, and the language the
// environment asks for.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/textos.h"

namespace {

TEST(Textos, LookupFollowsTheLanguageInForce) {
  ASSERT_TRUE(textos::FIJARIDIOMA("en"));
  EXPECT_EQ(textos::IDIOMA(), "en");
  EXPECT_EQ(textos::TR(" PAUSA"), " PAUSE");
  // A text without an entry is shown as it is, and the empty text is no id.
  EXPECT_EQ(textos::TR("Sim01"), "Sim01");
  textos::OLVIDARPEDIDOS();
  EXPECT_EQ(textos::TR(""), "");
  EXPECT_TRUE(textos::PEDIDOS().empty());

  EXPECT_FALSE(textos::FIJARIDIOMA("xx"));
  EXPECT_EQ(textos::IDIOMA(), "en");
  ASSERT_TRUE(textos::FIJARIDIOMA("es"));
  EXPECT_EQ(textos::TR(" PAUSA"), " PAUSA");
  EXPECT_EQ(textos::IDIOMAS().front(), "es");
}

// One takes the singular, every other count the plural, in either language.
TEST(Textos, CountsTakeTheFormOfTheirNumber) {
  struct TCASO {
    const char* idioma;
    long long n;
    const char *uno, *varios, *esperado;
  };
  const TCASO casos[] = {
      {"es", 1, "barrido", "barridos", "1 barrido"},   {"es", 16, "barrido", "barridos", "16 barridos"},
      {"es", 0, "barrido", "barridos", "0 barridos"},  {"es", 1, "corrida", "corridas", "1 corrida"},
      {"es", 2, "corrida", "corridas", "2 corridas"},  {"en", 1, "barrido", "barridos", "1 sweep"},
      {"en", 16, "barrido", "barridos", "16 sweeps"},  {"en", 0, "barrido", "barridos", "0 sweeps"},
      {"en", 1, "corrida", "corridas", "1 run"},       {"en", 16, "corrida", "corridas", "16 runs"},
      {"en", -1, "barrido", "barridos", "-1 sweeps"},  {"en", 1, "probe", "probes", "1 probe"},
      {"es", 11, "probe", "probes", "11 probes"},
  };
  for (const TCASO& c : casos) {
    ASSERT_TRUE(textos::FIJARIDIOMA(c.idioma));
    EXPECT_EQ(textos::CUENTA(c.n, c.uno, c.varios), c.esperado) << c.idioma;
  }
  textos::FIJARIDIOMA("es");
}

// Letters outside ASCII: the catalogue holds UTF-8, the table CP850.
TEST(Textos, CatalogueIdsAreCp850) {
  EXPECT_TRUE(textos::TRADUCIDO("en", "Simulador de electr\xA2nica de potencia"));
  EXPECT_FALSE(textos::TRADUCIDO("en", "Simulador de electr\xC3\xB3nica de potencia"));
}

TEST(Textos, EnvironmentChoosesTheLanguage) {
  struct CASO {
    std::map<std::string, std::string> env;
    std::string idioma;
  };
  const CASO casos[] = {
      {{}, "es"},
      {{{"KORVEL_LANG", "en"}}, "en"},
      {{{"KORVEL_LANG", "es"}, {"LANG", "en_US.UTF-8"}}, "es"},
      {{{"KORVEL_LANG", "xx"}}, "es"},
      {{{"LANG", "en_GB.UTF-8"}}, "en"},
      {{{"LANG", "en"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "es"},
      {{{"LANG", "C.UTF-8"}}, "es"},
      {{{"LC_MESSAGES", "en_US"}, {"LANG", "es_ES.UTF-8"}}, "en"},
      {{{"LC_ALL", "es_AR.UTF-8"}, {"LC_MESSAGES", "en_US"}}, "es"},
      {{{"LC_MESSAGES", ""}, {"LANG", "en_IE@euro"}}, "en"},
  };
  static const std::map<std::string, std::string>* actual = nullptr;
  for (const CASO& c : casos) {
    actual = &c.env;
    const auto getenv = [](const char* n) -> const char* {
      const auto it = actual->find(n);
      return it == actual->end() ? nullptr : it->second.c_str();
    };
    std::string donde;
    for (const auto& [k, v] : c.env) donde += k + "=" + v + " ";
    EXPECT_EQ(textos::IDIOMADELENTORNO(getenv), c.idioma) << donde;
  }
}

}  // namespace
