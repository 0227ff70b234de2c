/*
 * Turns --set and --vary values into key presses on the panel's parameters. TECLASPARAVALOR
 * answers for one control. FIJARCONTROLES looks up each letter and works out the keys for every
 * value with ajuste's TECLASPARA. Only when all of them pass does it type the planned keys with
 * TECLEAR: the --set values in the order given, then this run's --vary value.
 */
#include "alcanzables.h"

#include <utility>

#include "circuits/circuitos.h"
#include "panel/ajuste.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"

namespace alcanzables {

using ajuste::BUSCARAJUSTABLE;
using ajuste::NUMERO;
using ajuste::TAJUSTABLE;
using ajuste::TECLASPARA;
using argumentos::TFIJAR;

bool TECLASPARAVALOR(const ucntrl::TCTRL& control, double valor, int& teclas, std::string& error) {
  TAJUSTABLE a;
  a.CONTROL = const_cast<ucntrl::TCTRL*>(&control);
  a.REAL = dynamic_cast<ucntrl::TCTRLNREALINC*>(a.CONTROL);
  a.ENTERO = dynamic_cast<ucntrl::TCTRLNENTERO*>(a.CONTROL);
  // Only a real or an integer control counts, and a TDSPLYNREAL display is turned away even when
  // one of those casts succeeds.
  if ((a.REAL == nullptr && a.ENTERO == nullptr) || dynamic_cast<ucntrl::TDSPLYNREAL*>(a.CONTROL)) {
    error = textos::TRUTF8("no es un par\xA0metro del panel");
    return false;
  }
  teclas = 0;
  // The KEY=VALUE text, built from the control's own letter, is what names the value in any reason
  // TECLASPARA gives.
  return TECLASPARA(a, valor, std::string(1, control.LETRACONTROL) + "=" + NUMERO(valor), teclas,
                    error);
}

std::string FIJARCONTROLES(const std::vector<argumentos::TFIJAR>& fijar,
                           const argumentos::TVARIAR* variar, const double* variado,
                           int circuito) {
  // Keys are only gathered here: a failing check returns before TECLEAR runs, so nothing is half
  // applied.
  std::vector<std::pair<TAJUSTABLE, int>> plan;
  std::string error;
  for (const TFIJAR& f : fijar) {
    TAJUSTABLE a;
    int teclas = 0;
    const std::string opcion = "--set " + f.TEXTO;
    if (!BUSCARAJUSTABLE(f.LETRA, opcion, a, error)) return error;
    if (!TECLASPARA(a, f.VALOR, opcion, teclas, error)) return error;
    plan.emplace_back(a, teclas);
  }
  if (variar != nullptr && variar->LETRA != 0) {
    TAJUSTABLE a;
    int teclas = 0;
    const std::string opcion = "--vary " + variar->DADO;
    bool hayDisplays = false;
    for (const auto& p : ucntrl::DISPLAYS.LISTA) {
      hayDisplays |= dynamic_cast<const ucntrl::TCTRLNREALINC*>(p.get()) != nullptr;
    }
    // A table and a chart with nothing in them would look like a result.
    if (!hayDisplays) {
      return textos::TRF("%s: el circuito %s no tiene indicadores que tabular ni dibujar",
                         {opcion, circuitos::ETIQUETA(circuito)});
    }
    if (!BUSCARAJUSTABLE(variar->LETRA, opcion, a, error)) return error;
    // Every point of the sweep is checked against the panel as it stands, before any key is typed,
    // so a point it cannot reach ends the call with its reason.
    for (double v : variar->VALORES) {
      if (!TECLASPARA(a, v, textos::TRF("%s (valor %s)", {opcion, NUMERO(v)}), teclas, error)) {
        return error;
      }
    }
    if (variado != nullptr) {
      if (!TECLASPARA(a, *variado, opcion, teclas, error)) return error;
      plan.emplace_back(a, teclas);
    }
  }
  // Typing the keys, as the panel would receive them.
  for (const auto& [a, teclas] : plan) ajuste::TECLEAR(a, teclas);
  return "";
}

}  // namespace alcanzables
