#include "perfil.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <sys/time.h>

namespace perfil {

namespace {

// Lock-free atomics are safe in a signal handler, and a process-directed
// signal may be taken by any thread.
std::array<std::atomic<std::int64_t>, etapas::N> MUESTRAS;
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

double INICIOCPU = 0.0;

void MUESTREAR(int) {
  const int etapa = etapas::ACTUAL;
  if (etapa >= 0 && etapa < etapas::N) MUESTRAS[etapa].fetch_add(1, std::memory_order_relaxed);
}

double CPUAHORA() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void DESARMAR() {
  const itimerval cero{};
  setitimer(ITIMER_PROF, &cero, nullptr);
}

constexpr const char* NOMBRES[etapas::N] = {"other",  "step evaluation", "switching laws",
                                            "memories", "traces",        "sweep end"};

}  // namespace

bool EMPEZAR(std::string& error) {
  for (auto& m : MUESTRAS) m.store(0, std::memory_order_relaxed);
  struct sigaction accion {};
  accion.sa_handler = MUESTREAR;
  sigemptyset(&accion.sa_mask);
  // The run's reads and writes go on where a sample interrupts them.
  accion.sa_flags = SA_RESTART;
  if (sigaction(SIGPROF, &accion, nullptr) != 0) {
    error = std::string("--profile: cannot catch SIGPROF: ") + std::strerror(errno);
    return false;
  }
  const itimerval intervalo{{0, MICROSEGUNDOS}, {0, MICROSEGUNDOS}};
  INICIOCPU = CPUAHORA();
  if (setitimer(ITIMER_PROF, &intervalo, nullptr) != 0) {
    error = std::string("--profile: cannot start the sampling timer: ") + std::strerror(errno);
    std::signal(SIGPROF, SIG_IGN);
    return false;
  }
  return true;
}

TPERFIL PARAR() {
  DESARMAR();
  // Ignoring the signal discards one still pending.
  std::signal(SIGPROF, SIG_IGN);
  TPERFIL p;
  p.CPU = CPUAHORA() - INICIOCPU;
  for (int e = 0; e < etapas::N; ++e) p.MUESTRAS[e] = MUESTRAS[e].load(std::memory_order_relaxed);
  return p;
}

void INFORMAR(std::ostream& salida, const TPERFIL& perfil) {
  std::int64_t total = 0;
  for (std::int64_t m : perfil.MUESTRAS) total += m;
  char linea[160];
  // The kernel checks CPU-time timers on its clock tick, so the samples may
  // come further apart than asked: the interval they really kept is told too.
  std::snprintf(linea, sizeof linea, "profile: %lld samples in %.3f s of CPU time",
                static_cast<long long>(total), perfil.CPU);
  salida << linea;
  if (total > 0) {
    std::snprintf(linea, sizeof linea, ", one per %.1f ms", 1000.0 * perfil.CPU / static_cast<double>(total));
    salida << linea;
  }
  std::snprintf(linea, sizeof linea, " (%g ms asked for)\n", MICROSEGUNDOS / 1000.0);
  salida << linea;
  std::snprintf(linea, sizeof linea, "  %-18s %8s %8s\n", "stage", "samples", "share");
  salida << linea;
  // "other" last: the stages the run is made of first.
  for (int i = 1; i <= etapas::N; ++i) {
    const int e = i % etapas::N;
    const double parte = total > 0 ? 100.0 * static_cast<double>(perfil.MUESTRAS[e]) /
                                         static_cast<double>(total)
                                   : 0.0;
    std::snprintf(linea, sizeof linea, "  %-18s %8lld %6.1f %%\n", NOMBRES[e],
                  static_cast<long long>(perfil.MUESTRAS[e]), parte);
    salida << linea;
  }
}

}  // namespace perfil
