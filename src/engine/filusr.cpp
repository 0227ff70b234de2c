/*
 * Keeps the running circuit's hook set and the ordered observer list. INSTALAR and INITIALIZE
 * replace GANCHOS whole. OBSERVAR and DEJARDEOBSERVAR edit OBSERVADORES and then rebuild PREVIOS
 * and POSTERIORES, so the per-step arrays always match the list.
 */
#include "engine/filusr.h"

#include <algorithm>
#include <string>

#include "engine/horrores.h"

namespace filusr {

void SINACCION() {}
void SINACCIONT(double) {}

void INSTALAR(const TGANCHOS& g) {
  // A null hook becomes SINACCION, so every call through GANCHOS reaches a real procedure; FUNCSR
  // takes the one-argument SINACCIONT instead.
  const auto o = [](EXTPROC p) { return p != nullptr ? p : SINACCION; };
  GANCHOS = {o(g.CIRT1), o(g.CIRT2), o(g.INICIO), o(g.PESCA),
             g.FUNCSR != nullptr ? g.FUNCSR : SINACCIONT, o(g.FIN)};
}

void INITIALIZE() { GANCHOS = TGANCHOS{}; }

namespace {

void REUNIR() {
  // Both arrays start empty again, so an observer removed since the last gathering leaves nothing
  // behind.
  PREVIOS = POSTERIORES = TLLAMADAS{};
  for (int i = 0; i < NOBSERVADORES; ++i) {
    if (const EXTPROC p = OBSERVADORES[i]->ANTESDEPESCA) PREVIOS.P[PREVIOS.N++] = p;
    if (const EXTPROC p = OBSERVADORES[i]->DESPUESDEPESCA) POSTERIORES.P[POSTERIORES.N++] = p;
  }
}

}  // namespace

void OBSERVAR(const TOBSERVADOR& o) {
  const auto fin = OBSERVADORES.begin() + NOBSERVADORES;
  // Membership is by address, so two distinct objects with equal members are both kept.
  if (std::find(OBSERVADORES.begin(), fin, &o) != fin) return;
  if (NOBSERVADORES == MAXOBSERVADORES) {
    horrores::ERROR("filusr.OBSERVAR: m\xA0s de " + std::to_string(MAXOBSERVADORES) +
                    " observadores");
  }
  OBSERVADORES[NOBSERVADORES++] = &o;
  REUNIR();
}

void DEJARDEOBSERVAR(const TOBSERVADOR& o) {
  const auto fin = OBSERVADORES.begin() + NOBSERVADORES;
  const auto resto = std::remove(OBSERVADORES.begin(), fin, &o);
  std::fill(resto, fin, nullptr);
  NOBSERVADORES = static_cast<int>(resto - OBSERVADORES.begin());
  REUNIR();
}

void AVISAR(EXTPROC TOBSERVADOR::*momento) {
  // A copy: an observer may leave the list while it is being told.
  const auto lista = OBSERVADORES;
  const int n = NOBSERVADORES;
  for (int i = 0; i < n; ++i) {
    if (const EXTPROC p = lista[i]->*momento) p();
  }
}

void INICIAR() {
  AVISAR(&TOBSERVADOR::ANTESDEINICIO);
  GANCHOS.INICIO();
  AVISAR(&TOBSERVADOR::DESPUESDEINICIO);
}

int AVISARFIN() {
  const auto lista = OBSERVADORES;
  const int n = NOBSERVADORES;
  int codigo = 0;
  for (int i = 0; i < n; ++i) {
    // Example: codes 0, 3 and 1 give 3, and observers without FIN leave the running value as it
    // is.
    if (lista[i]->FIN != nullptr) codigo = std::max(codigo, lista[i]->FIN());
  }
  return codigo;
}

}  // namespace filusr
