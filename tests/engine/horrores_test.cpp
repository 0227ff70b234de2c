#include "engine/horrores.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "banco.h"

namespace {

void AvisoDeCierre() { std::fputs("ventana cerrada\n", stderr); }

TEST(horrores, ReportsFourLinesAndExitsWithOne) {
  EXPECT_FATAL(horrores::ERROR("FormaEc.PruebaPivote: CIRCUITO INCONEXO"),
               "FormaEc.PruebaPivote: CIRCUITO INCONEXO");
}

TEST(horrores, ConsoleTextIsConvertedFromCodePage850) {
  EXPECT_FATAL(horrores::ERROR("arm\xA2nica, a\xA4o, 1\xA7"), "arm\xC3\xB3nica, a\xC3\xB1o, 1\xC2\xBA");
}

TEST(horrores, ClosesTheGraphicsWindowBeforeWriting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        banco::SalidaAErrores();
        horrores::CloseGraphicsHook = AvisoDeCierre;
        horrores::ERROR("x");
      },
      ::testing::ExitedWithCode(1), "^ventana cerrada\nHorror! ");
}

// Closed standard input, and input that holds one line while the writer
// stays open: both must end the program, neither may wait for more.
TEST(horrores, ReadsAtMostOneLineOfInput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        banco::SalidaAErrores();
        close(STDIN_FILENO);
        horrores::ERROR("cerrada");
      },
      ::testing::ExitedWithCode(1), banco::PatronInforme("cerrada"));
  EXPECT_EXIT(
      {
        banco::SalidaAErrores();
        int tubo[2];
        if (pipe(tubo) != 0) std::abort();
        if (write(tubo[1], "\nmas\n", 5) != 5) std::abort();
        dup2(tubo[0], STDIN_FILENO);
        horrores::ERROR("una linea");  // tubo[1] stays open: no end of input
      },
      ::testing::ExitedWithCode(1), banco::PatronInforme("una linea"));
}

TEST(horrores, CP850ToUTF8) {
  struct Caso {
    const char* cp850;
    const char* utf8;
  };
  const Caso casos[] = {
      {"ABC xyz 0-9 $#@", "ABC xyz 0-9 $#@"},
      {"\xA0\x82\xA1\xA2\xA3", "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA"},  // á é í ó ú
      {"\xA4\xA5\xA6\xA7", "\xC3\xB1\xC3\x91\xC2\xAA\xC2\xBA"},              // ñ Ñ ª º
      {"\x80\x9A\xE1", "\xC3\x87\xC3\x9C\xC3\x9F"},                          // Ç Ü ß
      {"\xCD\xDB", "\xE2\x95\x90\xE2\x96\x88"},                              // ═ █
      {"\x9F\xD5\xFF", "\xC6\x92\xC4\xB1\xC2\xA0"},                          // ƒ ı nbsp
  };
  for (const Caso& c : casos) EXPECT_EQ(horrores::CP850ToUTF8(c.cp850), c.utf8) << c.utf8;
  EXPECT_EQ(horrores::CP850ToUTF8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
