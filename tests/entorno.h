// An environment variable changed for as long as a test needs it. The test
// binaries also run whole, every test in one process in a shuffled order, so
// a test that sets a variable (the screen size, the video driver) gives back
// what was there when it ends, however it ends.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace pruebas {

class TENTORNO {
 public:
  // `valor` nullptr removes the variable for the scope.
  TENTORNO(const char* nombre, const char* valor) : nombre_(nombre) {
    if (const char* antes = std::getenv(nombre)) antes_ = antes;
    FIJAR(valor);
  }
  TENTORNO(const char* nombre, const std::string& valor) : TENTORNO(nombre, valor.c_str()) {}
  ~TENTORNO() { FIJAR(antes_ ? antes_->c_str() : nullptr); }
  TENTORNO(const TENTORNO&) = delete;
  TENTORNO& operator=(const TENTORNO&) = delete;

  // A new value within the same scope; the end still gives back the first.
  void FIJAR(const char* valor) const {
    if (valor != nullptr)
      setenv(nombre_.c_str(), valor, 1);
    else
      unsetenv(nombre_.c_str());
  }

 private:
  std::string nombre_;
  std::optional<std::string> antes_;
};

}  // namespace pruebas
