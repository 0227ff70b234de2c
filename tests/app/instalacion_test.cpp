// `make install`: the install step into a temporary prefix, and the README's
// korvel-batch examples run from there by name, as printed, each printing
// the lines the README shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "proceso.h"

namespace {

struct TEJEMPLO {
  std::vector<std::string> ORDEN;   // the command, word by word
  std::vector<std::string> LINEAS;  // the lines of its output the README shows
};

// Every "    $ korvel-batch ..." block of the README with the output shown
// under it; elided lines ("...") and the wall time, which varies, are left out.
std::vector<TEJEMPLO> EJEMPLOS() {
  std::ifstream f(std::string(KORVEL_SOURCE_DIR_TEXT) + "/README.md");
  std::vector<TEJEMPLO> ejemplos;
  std::string linea;
  bool dentro = false;
  while (std::getline(f, linea)) {
    if (linea.rfind("    $ korvel-batch ", 0) == 0) {
      TEJEMPLO e;
      std::istringstream palabras(linea.substr(6));
      std::string p;
      while (palabras >> p) e.ORDEN.push_back(p);
      ejemplos.push_back(e);
      dentro = true;
    } else if (dentro && linea.rfind("    ", 0) == 0) {
      const std::string l = linea.substr(4);
      if (l != "..." && l.rfind("wall time:", 0) != 0) ejemplos.back().LINEAS.push_back(l);
    } else {
      dentro = false;
    }
  }
  return ejemplos;
}

TEST(Instalacion, InstallsBothProgramsAndTheReadmeExamplesRunAsPrinted) {
  const proceso::TDIRECTORIO dir("instalacion");
  const std::string prefijo = dir.RUTA + "/prefijo";
  proceso::TRESULTADO r =
      proceso::CORRER({"cmake", "--install", KORVEL_BUILD_DIR, "--prefix", prefijo}, "", 300.0);
  ASSERT_TRUE(r.TERMINO);
  ASSERT_EQ(r.CODIGO, 0) << r.SALIDA << r.ERRORES;
  for (const char* programa : {"korvel", "korvel-batch"}) {
    std::ifstream f(prefijo + "/bin/" + programa);
    EXPECT_TRUE(f.good()) << programa;
  }

  const std::vector<TEJEMPLO> ejemplos = EJEMPLOS();
  ASSERT_GE(ejemplos.size(), 3u);
  const char* camino = std::getenv("PATH");
  const std::string path = "PATH=" + prefijo + "/bin:" + (camino != nullptr ? camino : "/usr/bin:/bin");
  for (const TEJEMPLO& e : ejemplos) {
    std::string orden;
    for (const std::string& p : e.ORDEN) orden += p + " ";
    SCOPED_TRACE(orden);
    EXPECT_FALSE(e.LINEAS.empty());
    r = proceso::CORRER(e.ORDEN, "", 600.0, {path}, dir);
    ASSERT_TRUE(r.TERMINO);
    ASSERT_EQ(r.CODIGO, 0) << r.ERRORES;
    for (const std::string& l : e.LINEAS) {
      EXPECT_NE(("\n" + r.SALIDA).find("\n" + l + "\n"), std::string::npos)
          << "no line '" << l << "' in:\n" << r.SALIDA;
    }
  }
}

}  // namespace
