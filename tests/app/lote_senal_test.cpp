// korvel-batch's files are written whole or not at all: through a temporary
// file beside the target, and an interrupt (SIGINT, SIGTERM) leaves neither a
// half-written target nor the temporary file, and ends the run as the signal
// does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "archivos.h"
#include "proceso.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NOMBRES(const std::string& dir) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
  return n;
}

std::string CONTENIDO(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void PONER(const std::string& archivo, const std::string& texto) {
  std::ofstream(archivo, std::ios::binary) << texto;
}

// A writer that writes `texto` to the path it is given and then succeeds,
// fails or is interrupted by `senal`.
struct TESCRITOR {
  std::string texto;
  bool exito = true;
  int senal = 0;
  std::string* ruta = nullptr;  // where the path it was given goes

  bool operator()(const std::string& r) const {
    if (ruta) *ruta = r;
    std::ofstream f(r, std::ios::binary);
    f << texto;
    f.flush();
    if (senal) raise(senal);
    return exito && static_cast<bool>(f);
  }
};

TEST(LoteArchivoEntero, TheTargetIsReplacedOnlyWhenTheWriterSucceeds) {
  struct TCASO {
    const char* nombre;
    bool previo;  // the target exists beforehand, with "old"
    bool exito;
  };
  for (const TCASO& c : {TCASO{"new target", false, true}, TCASO{"replaced", true, true},
                         TCASO{"failure, none before", false, false},
                         TCASO{"failure, old kept", true, false}}) {
    SCOPED_TRACE(c.nombre);
    const proceso::TDIRECTORIO dir("lote_entero");
    const std::string destino = dir.RUTA + "/a.csv";
    if (c.previo) PONER(destino, "old");
    std::string ruta;
    const bool escrito = archivos::ESCRIBIRENTERO(destino, TESCRITOR{"new,whole\n", c.exito, 0, &ruta});
    EXPECT_EQ(escrito, c.exito);
    // Written beside the target (the same file system, so the rename is one step).
    EXPECT_NE(ruta, destino);
    EXPECT_EQ(fs::path(ruta).parent_path(), fs::path(destino).parent_path());
    EXPECT_EQ(NOMBRES(dir.RUTA), (c.exito || c.previo ? std::set<std::string>{"a.csv"}
                                                      : std::set<std::string>{}));
    if (c.exito) {
      EXPECT_EQ(CONTENIDO(destino), "new,whole\n");
    } else if (c.previo) {
      EXPECT_EQ(CONTENIDO(destino), "old");
    }
  }
}

TEST(LoteArchivoEntero, ATargetThatIsNoRegularFileIsWrittenDirectly) {
  std::string ruta;
  EXPECT_TRUE(archivos::ESCRIBIRENTERO("/dev/null", TESCRITOR{"x", true, 0, &ruta}));
  EXPECT_EQ(ruta, "/dev/null");
  const proceso::TDIRECTORIO dir("lote_entero_dir");
  EXPECT_FALSE(archivos::ESCRIBIRENTERO(dir.RUTA + "/missing/a.png", TESCRITOR{"x"}));
  EXPECT_TRUE(NOMBRES(dir.RUTA).empty());
}

// The signal arrives in the middle of the writing: the process ends by that
// signal, the target is as it was and no temporary file is left.
TEST(LoteArchivoEntero, AnInterruptWhileWritingLeavesTheTargetAsItWas) {
  for (int senal : {SIGINT, SIGTERM}) {
    for (bool previo : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(senal)) + (previo ? ", old target" : ", no target"));
      const proceso::TDIRECTORIO dir("lote_senal");
      const std::string destino = dir.RUTA + "/a.png";
      if (previo) PONER(destino, "old");
      std::fflush(nullptr);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        archivos::ESCRIBIRENTERO(destino, TESCRITOR{"half of a pic", true, senal});
        _exit(0);  // not reached: the signal ends the process
      }
      int estado = 0;
      ASSERT_EQ(waitpid(pid, &estado, 0), pid);
      EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == senal) << "status " << estado;
      EXPECT_EQ(NOMBRES(dir.RUTA),
                previo ? std::set<std::string>{"a.png"} : std::set<std::string>{});
      if (previo) {
        EXPECT_EQ(CONTENIDO(destino), "old");
      }
    }
  }
}

// The command interrupted mid-run: the usual 128 + signal, and of the files
// it was asked for nothing but complete ones (here, before the last sweep,
// none); only the trace log is there.
TEST(LoteArchivoEntero, TheCommandInterruptedMidRunEndsWith128PlusTheSignal) {
  for (int senal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(senal));
    const proceso::TDIRECTORIO dir("lote_interrumpido");
    proceso::TPROCESO p;
    ASSERT_TRUE(p.INICIAR({KORVEL_BATCH_BIN, "10", "--sweeps", "999999999", "--png", "a.png",
                           "--csv", "a.csv"},
                          {}, dir.RUTA));
    // Mid-run: the trace log is created as the modules start.
    for (int i = 0; i < 600 && !fs::exists(dir.RUTA + "/korvel.log"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(p.VIVO());
    kill(p.PID, senal);
    ASSERT_TRUE(p.ESPERAR(120.0));
    EXPECT_EQ(p.CODIGO, 128 + senal) << p.ERRORES;
    EXPECT_EQ(NOMBRES(dir.RUTA), std::set<std::string>{"korvel.log"});
  }
}

}  // namespace
