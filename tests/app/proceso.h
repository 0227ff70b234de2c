// Child processes for the end-to-end tests: the program, the runner, the X
// server and the X tools, each with a standard input the test controls and
// its output collected while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace proceso {

class TPROCESO {
 public:
  TPROCESO() = default;
  TPROCESO(const TPROCESO&) = delete;
  TPROCESO& operator=(const TPROCESO&) = delete;
  // Ends the child if it still runs.
  ~TPROCESO();

  // Starts argv[0] (a path, or a name looked up in PATH) with the extra
  // environment entries ("NAME=value") in directory `dir` (empty: the
  // present one). False when the program cannot be started.
  bool INICIAR(const std::vector<std::string>& argv, const std::vector<std::string>& entorno = {},
               const std::string& dir = "");

  void ESCRIBIR(const std::string& texto);  // to the child's standard input
  void CERRARENTRADA();

  // Waits at most `segundos` for the child to end, collecting its output.
  // True when it ended; its exit code is then CODIGO (128 + signal when killed).
  bool ESPERAR(double segundos);
  // Collects what the child wrote so far without waiting for it.
  void LEER();
  // Polls until the collected standard output contains `texto`, the child
  // ends or the time is up.
  bool ESPERARSALIDA(const std::string& texto, double segundos);

  bool VIVO();
  void MATAR();

  pid_t PID = -1;
  int CODIGO = -1;
  std::string SALIDA;
  std::string ERRORES;

 private:
  int entrada_ = -1;
  int salida_ = -1;
  int errores_ = -1;
  bool terminado_ = false;
};

struct TRESULTADO {
  bool TERMINO = false;
  int CODIGO = -1;
  std::string SALIDA;
  std::string ERRORES;
};

// Runs a program to its end with `entrada` on its standard input (closed
// afterwards), killing it after `segundos`.
TRESULTADO CORRER(const std::vector<std::string>& argv, const std::string& entrada = "",
                  double segundos = 120.0, const std::vector<std::string>& entorno = {},
                  const std::string& dir = "");

// A fresh empty directory under the test's temporary directory, removed
// with everything in it when the object goes.
class TDIRECTORIO {
 public:
  explicit TDIRECTORIO(const std::string& nombre);
  ~TDIRECTORIO();
  TDIRECTORIO(const TDIRECTORIO&) = delete;
  TDIRECTORIO& operator=(const TDIRECTORIO&) = delete;
  operator const std::string&() const { return RUTA; }

  std::string RUTA;
};

}  // namespace proceso
