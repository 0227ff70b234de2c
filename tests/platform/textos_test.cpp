// The lookup of texts: Spanish ids, the language chosen, and the language the
// environment asks for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

// A language is asked for by code or locale, in either case; an unknown one
// gives Spanish and one message naming it; the locale is followed silently.
TEST(Textos, EnvironmentChoosesTheLanguage) {
  struct CASO {
    std::map<std::string, std::string> env;
    std::string idioma;
    bool aviso;
    std::string idiomasinlocale;  // the choice when the locale is not read
  };
  const CASO casos[] = {
      {{}, "es", false, "es"},
      {{{"KORVEL_LANG", "en"}}, "en", false, "en"},
      {{{"KORVEL_LANG", "EN"}}, "en", false, "en"},
      {{{"KORVEL_LANG", "en_US.UTF-8"}}, "en", false, "en"},
      {{{"KORVEL_LANG", "en-US"}}, "en", false, "en"},
      {{{"KORVEL_LANG", "En-gb"}}, "en", false, "en"},
      {{{"KORVEL_LANG", "ES_es"}, {"LANG", "en_US.UTF-8"}}, "es", false, "es"},
      {{{"KORVEL_LANG", "es"}, {"LANG", "en_US.UTF-8"}}, "es", false, "es"},
      {{{"KORVEL_LANG", "xx"}}, "es", true, "es"},
      {{{"KORVEL_LANG", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "es", true, "es"},
      {{{"KORVEL_LANG", "english"}}, "es", true, "es"},
      {{{"LANG", "en_GB.UTF-8"}}, "en", false, "es"},
      {{{"LANG", "EN_us.utf8"}}, "en", false, "es"},
      {{{"LANG", "en"}}, "en", false, "es"},
      {{{"LANG", "de_DE.UTF-8"}}, "es", false, "es"},
      {{{"LANG", "C.UTF-8"}}, "es", false, "es"},
      {{{"LC_MESSAGES", "en_US"}, {"LANG", "es_ES.UTF-8"}}, "en", false, "es"},
      {{{"LC_ALL", "es_AR.UTF-8"}, {"LC_MESSAGES", "en_US"}}, "es", false, "es"},
      {{{"LC_MESSAGES", ""}, {"LANG", "en_IE@euro"}}, "en", false, "es"},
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
    std::string aviso = "left over";
    EXPECT_EQ(textos::IDIOMADELENTORNO(getenv, aviso), c.idioma) << donde;
    if (c.aviso) {
      // One line, naming what was asked for, in the Spanish that follows.
      EXPECT_NE(aviso.find("KORVEL_LANG=\"" + c.env.at("KORVEL_LANG") + "\""), std::string::npos)
          << aviso;
      EXPECT_NE(aviso.find("se usa el espa\xC3\xB1ol"), std::string::npos) << aviso;
      EXPECT_EQ(aviso.find('\n'), std::string::npos) << aviso;
    } else {
      EXPECT_EQ(aviso, "") << donde;
    }
    EXPECT_EQ(textos::IDIOMADELENTORNO(getenv, aviso, false), c.idiomasinlocale) << donde;
  }
}

TEST(Textos, CodesAndTranslationsAcrossCatalogues) {
  for (const char* s : {"en", "EN", "en_US.UTF-8", "en-US", "en@euro"}) EXPECT_EQ(textos::CODIGODE(s), "en") << s;
  for (const char* s : {"es", "ES", "es_ES.UTF-8"}) EXPECT_EQ(textos::CODIGODE(s), "es") << s;
  for (const char* s : {"", "xx", "C", "POSIX", "eng", "_en"}) EXPECT_EQ(textos::CODIGODE(s), "") << s;
  // Every language's word for a text, so a value typed in any is recognised.
  EXPECT_EQ(textos::TRADUCCIONES("m\xA0xima"), (std::vector<std::string>{"m\xA0xima", "max."}));
  EXPECT_EQ(textos::UTF8("tama\xA4o v\xA0lido \xA8s\xA1?"), "tama\xC3\xB1o v\xC3\xA1lido \xC2\xBFs\xC3\xAD?");
}

}  // namespace

// A translation fills in its own %s only when its %-marks are its Spanish
// text's; any other gives way to the Spanish, so no catalogue can make a
// message read a value that is not there or lose one.
TEST(Textos, TranslatedMessagesTakeTheirValuesOnlyWithTheSpanishMarks) {
  struct CASO {
    const char *es, *traduccion;
    std::vector<std::string> valores;
    const char* esperado;
  };
  const CASO casos[] = {
      {"%s aparece dos veces", "%s appears twice", {"F"}, "F appears twice"},
      {"%s y %s", "%s and %s", {"a", "b"}, "a and b"},
      {"al 50%% %s", "%s at 50%%", {"x"}, "x at 50%"},
      {"%s aparece dos veces", "%s appears %*s twice", {"F"}, "F aparece dos veces"},
      {"%s aparece dos veces", "%s appears %1$n twice", {"F"}, "F aparece dos veces"},
      {"%s aparece dos veces", "%s appears %n twice", {"F"}, "F aparece dos veces"},
      {"%s: %s", "%s", {"a", "b"}, "a: b"},
      {"%s", "%s %s", {"a"}, "a"},
      {"%s", "%d", {"a"}, "a"},
      {"Pausa", "Pause %s", {}, "Pausa"},
      {"%s al 50%%", "%s at 50%", {"x"}, "x al 50%"},
      // Fewer values than marks leave the rest empty; more are not shown.
      {"%s y %s", "%s and %s", {"a"}, "a and "},
      {"%s", "<%s>", {"a", "b"}, "<a>"},
  };
  for (const CASO& c : casos) {
    EXPECT_EQ(textos::RELLENAR(c.es, c.traduccion, c.valores), c.esperado) << c.traduccion;
  }
  // The shipped catalogue's messages come out as they always did.
  ASSERT_TRUE(textos::FIJARIDIOMA("en"));
  EXPECT_EQ(textos::TRF("%s aparece dos veces", {"F", ""}), "F appears twice");
  EXPECT_EQ(textos::TRF("%s: el circuito %s todav\xA1" "a no est\xA0 disponible.", {"Sim03", "03"}),
            "Sim03: circuit 03 is not available yet.");
  ASSERT_TRUE(textos::FIJARIDIOMA("es"));
  EXPECT_EQ(textos::TRF("%s: el circuito %s todav\xA1" "a no est\xA0 disponible.", {"Sim03", "03"}),
            "Sim03: el circuito 03 todav\xC3\xAD" "a no est\xC3\xA1 disponible.");
}
