#include "archivos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/wingraph.h"

namespace archivos {

namespace {

// The temporary file being written, for the signal handler (a fixed buffer:
// the handler may use nothing that allocates).
char temporal[4096];
volatile sig_atomic_t hayTemporal = 0;

void INTERRUMPIDO(int senal) {
  if (hayTemporal) unlink(temporal);
  // The signal's own ending, so that whoever started us sees it as such.
  signal(senal, SIG_DFL);
  raise(senal);
}

}  // namespace

bool ESCRIBIRENTERO(const std::string& archivo,
                    const std::function<bool(const std::string& ruta)>& escribir) {
  struct stat st;
  if (stat(archivo.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return escribir(archivo);
  const std::string ruta = archivo + ".tmp" + std::to_string(getpid());
  if (ruta.size() >= sizeof temporal) return escribir(archivo);
  static const bool manejado = [] {
    struct sigaction sa {};
    sa.sa_handler = INTERRUMPIDO;
    sigemptyset(&sa.sa_mask);
    for (int senal : {SIGINT, SIGTERM}) {
      struct sigaction antes {};
      // A signal ignored by whoever started us stays ignored.
      if (sigaction(senal, nullptr, &antes) == 0 && antes.sa_handler != SIG_IGN)
        sigaction(senal, &sa, nullptr);
    }
    return true;
  }();
  (void)manejado;
  std::memcpy(temporal, ruta.c_str(), ruta.size() + 1);
  hayTemporal = 1;
  const bool escrito = escribir(ruta) && std::rename(ruta.c_str(), archivo.c_str()) == 0;
  if (!escrito) unlink(ruta.c_str());
  hayTemporal = 0;
  return escrito;
}

std::string ESCRIBIRARCHIVO(const std::string& archivo, const std::string& datos) {
  std::FILE* f = std::fopen(archivo.c_str(), "wb");
  if (f == nullptr) return std::strerror(errno);
  int fallo = std::fwrite(datos.data(), 1, datos.size(), f) == datos.size() ? 0 : errno;
  // A full disk often shows only here, when the buffer goes out.
  if (std::fclose(f) != 0 && fallo == 0) fallo = errno;
  return fallo == 0 ? "" : std::strerror(fallo);
}

std::string GUARDARPNG(const std::string& archivo) {
  errno = 0;
  if (wingraph::SaveScreenshot(archivo)) return "";
  return errno != 0 ? std::strerror(errno) : "the image could not be encoded";
}

std::string ESCRIBIRCONMOTIVO(const std::string& archivo,
                              const std::function<std::string(const std::string&)>& escribir) {
  std::string motivo;
  errno = 0;
  const bool escrito = ESCRIBIRENTERO(archivo, [&](const std::string& ruta) {
    motivo = escribir(ruta);
    return motivo.empty();
  });
  if (escrito) return "";
  if (motivo.empty()) motivo = errno != 0 ? std::strerror(errno) : "the file could not be replaced";
  return motivo;
}

void NOESCRITO(const std::string& archivo, const std::string& motivo) {
  std::cerr << "korvel-batch: cannot write " << archivo << ": " << motivo << "\n";
}

void ESCRIBIRTODO(int fd, const std::string& datos) {
  std::size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = write(fd, datos.data() + hecho, datos.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    hecho += static_cast<std::size_t>(n);
  }
}

}  // namespace archivos
