// korvel-batch's files are written whole or not at all: through a temporary
// file beside the target, and an interrupt (SIGINT, SIGTERM) leaves neither a
// half-written target nor the temporary file, and ends the run as the signal
// does. The file written is the one the user pointed at: through its links,
// with its mode and owner, in place where it cannot be replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// Where the symbolic link `ruta` points; "" when it is no link.
std::string ENLACE(const std::string& ruta) {
  std::error_code error;
  return fs::read_symlink(ruta, error).string();
}

void PONER(const std::string& archivo, const std::string& texto) {
  std::ofstream(archivo, std::ios::binary) << texto;
}

// A writer that writes `texto` to the path it is given and then succeeds or
// fails; `senal` interrupts it halfway through the text.
struct TESCRITOR {
  std::string texto;
  bool exito = true;
  int senal = 0;
  std::string* ruta = nullptr;  // where the path it was given goes

  bool operator()(const std::string& r) const {
    if (ruta) *ruta = r;
    std::ofstream f(r, std::ios::binary);
    f << texto.substr(0, texto.size() / 2);
    f.flush();
    if (senal) raise(senal);
    f << texto.substr(texto.size() / 2);
    f.flush();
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

// Each row makes the files in a directory and gives the path to write; the
// writing runs in a child process, which drops root's privileges where the
// row asks (root writes in any directory, so the read-only one would show
// nothing).
TEST(LoteArchivoEntero, TheFileWrittenIsTheOneTheUserPointedAt) {
  const uid_t NADIE = 65534;
  const bool raiz = geteuid() == 0;
  const std::string NUEVO = "new,whole\n";
  const std::string largo = std::string(250, 'n') + ".csv";
  struct TCASO {
    const char* nombre;
    std::function<std::string(const std::string& dir)> PREPARAR;
    std::function<void(const std::string& dir)> COMPROBAR;
    bool sinRaiz = false;
  };
  const std::vector<TCASO> casos = {
      {"a chain of symbolic links into another directory",
       [](const std::string& d) {
         fs::create_directory(d + "/otro");
         PONER(d + "/otro/real.csv", "old");
         fs::create_symlink("otro/real.csv", d + "/medio.csv");
         fs::create_symlink(d + "/medio.csv", d + "/a.csv");
         return d + "/a.csv";
       },
       [&](const std::string& d) {
         EXPECT_EQ(ENLACE(d + "/a.csv"), d + "/medio.csv");
         EXPECT_EQ(ENLACE(d + "/medio.csv"), "otro/real.csv");
         EXPECT_EQ(CONTENIDO(d + "/otro/real.csv"), NUEVO);
         EXPECT_EQ(NOMBRES(d), (std::set<std::string>{"a.csv", "medio.csv", "otro"}));
         EXPECT_EQ(NOMBRES(d + "/otro"), std::set<std::string>{"real.csv"});
       }},
      {"a dangling symbolic link",
       [](const std::string& d) {
         fs::create_symlink("nuevo.csv", d + "/a.csv");
         return d + "/a.csv";
       },
       [&](const std::string& d) {
         EXPECT_EQ(ENLACE(d + "/a.csv"), "nuevo.csv");
         EXPECT_EQ(CONTENIDO(d + "/nuevo.csv"), NUEVO);
         EXPECT_EQ(NOMBRES(d), (std::set<std::string>{"a.csv", "nuevo.csv"}));
       }},
      {"mode 600, another owner where we may give it",
       [&](const std::string& d) {
         PONER(d + "/a.csv", "old");
         chmod((d + "/a.csv").c_str(), 0600);
         if (raiz) {
           EXPECT_EQ(chown((d + "/a.csv").c_str(), NADIE, NADIE), 0);
         }
         return d + "/a.csv";
       },
       [&](const std::string& d) {
         struct stat st {};
         ASSERT_EQ(stat((d + "/a.csv").c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
         EXPECT_EQ(st.st_uid, raiz ? NADIE : getuid());
         EXPECT_EQ(st.st_gid, raiz ? NADIE : getgid());
         EXPECT_EQ(CONTENIDO(d + "/a.csv"), NUEVO);
         EXPECT_EQ(NOMBRES(d), std::set<std::string>{"a.csv"});
       }},
      {"a hard link",
       [](const std::string& d) {
         PONER(d + "/a.csv", "old");
         fs::create_hard_link(d + "/a.csv", d + "/b.csv");
         return d + "/a.csv";
       },
       [&](const std::string& d) {
         EXPECT_EQ(fs::hard_link_count(d + "/a.csv"), 2u);
         EXPECT_TRUE(fs::equivalent(d + "/a.csv", d + "/b.csv"));
         EXPECT_EQ(CONTENIDO(d + "/b.csv"), NUEVO);
         EXPECT_EQ(NOMBRES(d), (std::set<std::string>{"a.csv", "b.csv"}));
       }},
      {"a writable file in a read-only directory",
       [](const std::string& d) {
         fs::create_directory(d + "/ro");
         PONER(d + "/ro/a.csv", "old");
         chmod((d + "/ro/a.csv").c_str(), 0666);
         chmod((d + "/ro").c_str(), 0555);
         return d + "/ro/a.csv";
       },
       [&](const std::string& d) {
         EXPECT_EQ(CONTENIDO(d + "/ro/a.csv"), NUEVO);
         EXPECT_EQ(NOMBRES(d + "/ro"), std::set<std::string>{"a.csv"});
         chmod((d + "/ro").c_str(), 0755);  // so that it can be removed
       },
       true},
      {"a name of 254 characters",
       [&](const std::string& d) {
         PONER(d + "/" + largo, "old");
         return d + "/" + largo;
       },
       [&](const std::string& d) {
         EXPECT_EQ(CONTENIDO(d + "/" + largo), NUEVO);
         EXPECT_EQ(NOMBRES(d), std::set<std::string>{largo});
       }},
  };
  for (const TCASO& c : casos) {
    SCOPED_TRACE(c.nombre);
    const proceso::TDIRECTORIO dir("lote_destino");
    const std::string ruta = c.PREPARAR(dir.RUTA);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.sinRaiz && raiz &&
          (setgroups(0, nullptr) != 0 || setgid(NADIE) != 0 || setuid(NADIE) != 0))
        _exit(3);
      _exit(archivos::ESCRIBIRENTERO(ruta, TESCRITOR{NUEVO}) ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        << "status " << estado << (WEXITSTATUS(estado) == 3 ? " (no unprivileged user)" : "");
    c.COMPROBAR(dir.RUTA);
  }
}

// The signal arrives in the middle of the writing: the process ends by that
// signal and no temporary file is left; a replaced target is as it was, one
// written in place (hard-linked) is whole.
TEST(LoteArchivoEntero, AnInterruptWhileWritingLeavesTheTargetAsItWas) {
  enum TPREVIO { NINGUNO, VIEJO, ENLAZADO };
  for (int senal : {SIGINT, SIGTERM}) {
    for (TPREVIO previo : {NINGUNO, VIEJO, ENLAZADO}) {
      SCOPED_TRACE(std::string(strsignal(senal)) +
                   (previo == NINGUNO ? ", no target" : previo == VIEJO ? ", old target" : ", hard-linked target"));
      const proceso::TDIRECTORIO dir("lote_senal");
      const std::string destino = dir.RUTA + "/a.png";
      if (previo != NINGUNO) PONER(destino, "old");
      if (previo == ENLAZADO) fs::create_hard_link(destino, dir.RUTA + "/b.png");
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
      const std::set<std::string> quedan[] = {{}, {"a.png"}, {"a.png", "b.png"}};
      EXPECT_EQ(NOMBRES(dir.RUTA), quedan[previo]);
      if (previo == VIEJO) {
        EXPECT_EQ(CONTENIDO(destino), "old");
      } else if (previo == ENLAZADO) {
        EXPECT_EQ(CONTENIDO(dir.RUTA + "/b.png"), "half of a pic");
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
