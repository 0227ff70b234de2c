/*
 * Runs a program as a child process with its standard input, output and error on pipes, and gives
 * each test its own scratch directory. INICIAR forks and execs. ESPERAR and ESPERARSALIDA poll:
 * LEER drains what has arrived into SALIDA and ERRORES, and VIVO reaps the child and sets CODIGO.
 * MATAR sends SIGTERM and then SIGKILL, and the destructor calls it before closing the pipes.
 * CORRER chains INICIAR, ESCRIBIR, CERRARENTRADA and ESPERAR. TDIRECTORIO names its directory
 * after the test's pid and removes it when destroyed.
 */
#include "proceso.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

namespace proceso {

namespace {

void LEERTODO(int fd, std::string& destino) {
  if (fd < 0) return;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // On the non-blocking pipes, -1 here means nothing more is waiting yet, so the loop stops
    // instead of blocking.
    if (n <= 0) return;
    destino.append(buf, static_cast<std::size_t>(n));
  }
}

void CERRAR(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

TPROCESO::~TPROCESO() {
  MATAR();
  CERRAR(entrada_);
  CERRAR(salida_);
  CERRAR(errores_);
}

bool TPROCESO::INICIAR(const std::vector<std::string>& argv,
                       const std::vector<std::string>& entorno, const std::string& dir) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return false;
  signal(SIGPIPE, SIG_IGN);  // a child that ended must not kill the test when written to
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child keeps only 0, 1 and 2 open; if it kept in[1], its standard input would never reach
    // end of file after CERRARENTRADA.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // putenv keeps the pointer it is given, so each entry is a copy that lives as long as the
    // child.
    for (const std::string& e : entorno) putenv(strdup(e.c_str()));
    // Exit 126 means the directory could not be entered, and 127 that exec failed; either one
    // reaches the parent as CODIGO.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  entrada_ = in[1];
  salida_ = out[0];
  errores_ = err[0];
  fcntl(salida_, F_SETFL, O_NONBLOCK);
  fcntl(errores_, F_SETFL, O_NONBLOCK);
  PID = pid;
  terminado_ = false;
  return true;
}

void TPROCESO::ESCRIBIR(const std::string& texto) {
  if (entrada_ >= 0) {
    const ssize_t n = write(entrada_, texto.data(), texto.size());
    (void)n;
  }
}

void TPROCESO::CERRARENTRADA() { CERRAR(entrada_); }

void TPROCESO::LEER() {
  LEERTODO(salida_, SALIDA);
  LEERTODO(errores_, ERRORES);
}

bool TPROCESO::VIVO() {
  if (PID < 0 || terminado_) return false;
  int estado = 0;
  const pid_t r = waitpid(PID, &estado, WNOHANG);
  if (r == 0) return true;
  terminado_ = true;
  if (r == PID) {
    // A child ended by a signal reports 128 plus that signal, as a shell does: SIGTERM (15) gives
    // 143.
    CODIGO = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  }
  return false;
}

bool TPROCESO::ESPERAR(double segundos) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
  for (;;) {
    LEER();
    if (!VIVO()) {
      // A second read keeps output written just before the child exited.
      LEER();
      return true;
    }
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TPROCESO::ESPERARSALIDA(const std::string& texto, double segundos) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(segundos);
  for (;;) {
    LEER();
    if (SALIDA.find(texto) != std::string::npos) return true;
    if (!VIVO() || std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TPROCESO::MATAR() {
  // Politely first, so an X server removes its lock and socket.
  if (VIVO()) {
    kill(PID, SIGTERM);
    if (ESPERAR(10.0)) return;
    kill(PID, SIGKILL);
    ESPERAR(30.0);
  }
}

TRESULTADO CORRER(const std::vector<std::string>& argv, const std::string& entrada,
                  double segundos, const std::vector<std::string>& entorno,
                  const std::string& dir) {
  TPROCESO p;
  TRESULTADO r;
  if (!p.INICIAR(argv, entorno, dir)) return r;
  p.ESCRIBIR(entrada);
  p.CERRARENTRADA();
  r.TERMINO = p.ESPERAR(segundos);
  // After a timeout the child is killed and reaped, so CODIGO carries the signal; only TERMINO
  // tells this apart from a normal end.
  if (!r.TERMINO) p.MATAR();
  r.CODIGO = p.CODIGO;
  r.SALIDA = p.SALIDA;
  r.ERRORES = p.ERRORES;
  return r;
}

TDIRECTORIO::TDIRECTORIO(const std::string& nombre)
    : RUTA(::testing::TempDir() + "korvel_" + nombre + "_" + std::to_string(getpid())) {
  // Clears anything left by an earlier run that got the same pid.
  std::filesystem::remove_all(RUTA);
  std::filesystem::create_directories(RUTA);
}

TDIRECTORIO::~TDIRECTORIO() {
  std::error_code ignorado;
  // The error_code form ignores a failed removal instead of throwing from the destructor.
  std::filesystem::remove_all(RUTA, ignorado);
}

}  // namespace proceso
