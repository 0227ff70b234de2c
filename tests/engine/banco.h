// Shared fixtures of the engine tests: a clean engine, small networks to
// stamp or formulate, and fatal-report checks.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/cytipos.h"

namespace banco {

// Program-start values in every engine variable and do-nothing hooks.
void ReinicieMotor();

// A network given by its hooks: NN and NINDEP are set by the INICIO that
// Estampe installs.
struct Red {
  int32_t nn;
  int32_t nindep;
  cytipos::EXTPROC cirt1;
  cytipos::EXTPROC cirt2 = nullptr;
};
// Sizing pass, then one stamping pass: M holds the element entries.
void Estampe(const Red& red);
// Estampe, then the elimination: M holds the solved equations.
void Formule(const Red& red);

// Regular expression (POSIX extended) for exactly the four-line fatal report
// of a message given in UTF-8.
std::string PatronInforme(const std::string& mensajeUtf8);

// For a death statement: standard output is sent to standard error, where
// the death test reads it, and standard input is at its end.
void SalidaAErrores();

// Runs the current test inside a fresh temporary directory (the trace log is
// created in the working directory), and goes back on destruction.
class DirectorioTemporal {
 public:
  DirectorioTemporal();
  ~DirectorioTemporal();
  const std::string& Ruta() const { return ruta_; }

 private:
  std::string ruta_;
  std::string anterior_;
};

}  // namespace banco

// The statement must end the program through the fatal report with this
// message, the four lines on standard output and exit code 1.
#define EXPECT_FATAL(sentencia, mensajeUtf8)                                      \
  do {                                                                            \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                               \
    EXPECT_EXIT(                                                                  \
        {                                                                         \
          ::banco::SalidaAErrores();                                              \
          sentencia;                                                              \
        },                                                                        \
        ::testing::ExitedWithCode(1), ::banco::PatronInforme(mensajeUtf8));        \
  } while (0)
