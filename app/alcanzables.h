// The values a panel parameter reaches by its keys, and the keys that take
// it there: korvel-batch's --set and --vary values are those.
#pragma once

#include <string>
#include <vector>

#include "argumentos.h"

namespace ucntrl {
class TCTRL;
}

namespace alcanzables {

// How many keys bring a panel parameter (a real or integer control) to
// `valor` from its present value: positive for the upper-case key, negative
// for the lower-case one. The values a --set accepts are those the keys reach
// going one way: the present value plus or minus whole steps within the
// limits, and each limit (where a key stops). A value within a millionth of a
// step counts. False, with a reason naming the nearest values it can take,
// for any other value or a control that is not a parameter.
bool TECLASPARAVALOR(const ucntrl::TCTRL& control, double valor, int& teclas, std::string& error);

// Checks every --set value (`fijar`) and every value of a --vary (`variar`,
// or null) against the panel as the circuit has just built it, then types
// the keys of the --set values and of `variado` (this run's --vary value, or
// null) after them. "" when all are reachable; else the first reason found,
// and nothing is typed. `circuito` names the circuit in the reasons.
std::string FIJARCONTROLES(const std::vector<argumentos::TFIJAR>& fijar,
                           const argumentos::TVARIAR* variar, const double* variado,
                           int circuito);

}  // namespace alcanzables
