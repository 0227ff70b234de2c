// A link that opens a circuit at a setting: the circuit, its panel values by
// key letter, the pace and the palette, read from KORVEL_ENLACE (one
// "name=value" per line; the page fills it from its address). The panel
// values follow korvel-batch's --set rules exactly (see panel/ajuste.h).
#pragma once

#include <string>
#include <vector>

#include "lanzador.h"
#include "panel/ritmo.h"

namespace enlace {

struct TVALOR {
  char LETRA = 0;  // upper case
  double VALOR = 0.0;
  std::string TEXTO;  // name=value as given
};

struct TENLACE {
  int CIRCUITO = 0;  // 0: the link names none
  std::vector<TVALOR> VALORES;
  bool CONRITMO = false;
  ritmo::TRITMO RITMO = ritmo::MAXIMO;
  std::string PALETA;  // empty: the one there is
};

// The exit code of a run whose link could not be followed: the page shows
// what the program printed and then the launcher.
inline constexpr int CODIGOENLACE = 3;

// Reads the lines of a link. False with the reason for a malformed line, a
// circuit that does not exist or is not built yet, a pace or palette that
// is none, a name given twice, or panel values without a circuit. Names of
// more than one letter other than c, ritmo and paleta are not the link's;
// the page leaves them out.
bool ANALIZAR(const std::string& texto, const lanzador::TABLACIRCUITOS& tabla, TENLACE& enlace,
              std::string& error);

// Follows KORVEL_ENLACE when it is set: runs the circuit with the values
// typed on its panel before its first step. A link that cannot be followed
// prints the reason and ends the program with CODIGOENLACE before anything
// is drawn. Returns false when there is no link (the launcher comes up).
bool SEGUIR(const lanzador::TABLACIRCUITOS& tabla);

// The running circuit and its present panel values as the lines of a link
// ("c=07", "U=0.45", "M=5"; keys in upper case, so that the key C is not
// the circuit), then the pace and the palette where they are not the
// program's own.
std::string CONSULTA();

}  // namespace enlace
