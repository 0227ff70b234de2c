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
// A file written in place cannot be put back as it was: a signal that comes
// meanwhile waits until it is whole.
volatile sig_atomic_t enSitio = 0;
volatile sig_atomic_t pendiente = 0;

void INTERRUMPIDO(int senal) {
  if (enSitio) {
    pendiente = senal;
    return;
  }
  if (hayTemporal) unlink(temporal);
  // The signal's own ending, so that whoever started us sees it as such.
  signal(senal, SIG_DFL);
  raise(senal);
}

void MANEJAR() {
  static const bool manejado = [] {
    struct sigaction sa {};
    sa.sa_handler = INTERRUMPIDO;
    sigemptyset(&sa.sa_mask);
    // Held while a file is written in place: its writes go on.
    sa.sa_flags = SA_RESTART;
    for (int senal : {SIGINT, SIGTERM}) {
      struct sigaction antes {};
      // A signal ignored by whoever started us stays ignored.
      if (sigaction(senal, nullptr, &antes) == 0 && antes.sa_handler != SIG_IGN)
        sigaction(senal, &sa, nullptr);
    }
    return true;
  }();
  (void)manejado;
}

std::string DIRECTORIO(const std::string& ruta) {
  const std::size_t barra = ruta.rfind('/');
  if (barra == std::string::npos) return ".";
  return barra == 0 ? "/" : ruta.substr(0, barra);
}

// The file `archivo` names once its symbolic links are followed: that file
// is the one replaced, and the links stay links. A dangling link names the
// file it would point at. "" for a loop of links.
std::string DESTINO(const std::string& archivo) {
  std::string ruta = archivo;
  for (int vueltas = 0; vueltas < 40; ++vueltas) {
    struct stat st;
    if (lstat(ruta.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return ruta;
    char enlace[4096];
    const ssize_t n = readlink(ruta.c_str(), enlace, sizeof enlace);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof enlace) return "";
    const std::string apunta(enlace, static_cast<std::size_t>(n));
    ruta = apunta[0] == '/' ? apunta : DIRECTORIO(ruta) + "/" + apunta;
  }
  return "";
}

// Creates a temporary file in `dir` with a short name of its own (the
// target's name may already be as long as a name can be) and marks it for
// the signal handler: its descriptor, or -1 with errno.
int CREARTEMPORAL(const std::string& dir, mode_t modo, std::string& ruta) {
  static unsigned cuenta = 0;
  for (int intento = 0; intento < 100; ++intento) {
    ruta = dir + "/.korvel-" + std::to_string(getpid()) + "-" + std::to_string(cuenta++) + ".tmp";
    if (ruta.size() >= sizeof temporal) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // Known to the signal handler before it exists, so that no moment leaves it behind.
    std::memcpy(temporal, ruta.c_str(), ruta.size() + 1);
    hayTemporal = 1;
    const int fd = open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (fd >= 0) return fd;
    hayTemporal = 0;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// The replaced file's owner (where the process may give it) and mode.
bool CONSERVAR(const std::string& ruta, const struct stat& st) {
  if (chown(ruta.c_str(), st.st_uid, st.st_gid) != 0 &&
      chown(ruta.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Owned by whoever writes it, as any new file.
  }
  return chmod(ruta.c_str(), st.st_mode & 07777) == 0;
}

bool ENSITIO(const std::string& ruta, const std::function<bool(const std::string&)>& escribir) {
  MANEJAR();
  enSitio = 1;
  const bool escrito = escribir(ruta);
  enSitio = 0;
  const int senal = pendiente;
  pendiente = 0;
  if (senal != 0) raise(senal);
  return escrito;
}

}  // namespace

bool ESCRIBIRENTERO(const std::string& archivo,
                    const std::function<bool(const std::string& ruta)>& escribir) {
  struct stat st;
  if (stat(archivo.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return escribir(archivo);
  const std::string destino = DESTINO(archivo);
  // The loop is the writer's to report.
  if (destino.empty()) return escribir(archivo);
  const bool existe = stat(destino.c_str(), &st) == 0;
  // Replacing a hard-linked file would leave its other names on the old one.
  if (existe && st.st_nlink > 1) return ENSITIO(destino, escribir);
  MANEJAR();
  std::string ruta;
  // Private until it is whole; a new file gets the usual mode.
  const int fd = CREARTEMPORAL(DIRECTORIO(destino), existe ? 0600 : 0666, ruta);
  // No temporary in that directory (read-only, say): the file itself, if it
  // may be written, is written in place.
  if (fd < 0) return ENSITIO(destino, escribir);
  close(fd);
  const bool escrito = escribir(ruta) && (!existe || CONSERVAR(ruta, st)) &&
                       std::rename(ruta.c_str(), destino.c_str()) == 0;
  if (!escrito) {
    const int motivo = errno;
    unlink(ruta.c_str());
    errno = motivo;
  }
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
