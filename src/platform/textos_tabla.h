// The catalogues of po/*.po as the build step writes them (textos_tabla.cpp
// in the build tree): one row per translated message, CP850 both sides.
#pragma once

#include <cstddef>

namespace textos::tabla {

struct ENTRADA {
  const char* IDIOMA;
  const char* ES;
  const char* TRADUCCION;
};

extern const ENTRADA ENTRADAS[];
extern const std::size_t NENTRADAS;

}  // namespace textos::tabla
