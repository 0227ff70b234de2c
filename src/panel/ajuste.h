// The panel's parameters set to given values by their own keys: which values
// a key reaches, how many presses get there, and the reason naming the values
// a control takes when a value is not one of them. korvel-batch's --set and
// the page's links with a setting both go through here, so a setting means
// the same in both.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ucntrl {
class TCTRL;
class TCTRLNREALINC;
class TCTRLNENTERO;
}  // namespace ucntrl

namespace ajuste {

char MAYUSCULA(char c);
char MINUSCULA(char c);

// A value as a person writes it: up to ten significant digits, no trailing zeros.
std::string NUMERO(double v);

// A finite decimal number and nothing else (no blanks, no hexadecimal).
bool REAL(const std::string& texto, double& valor);

// "F.P.:" and "[deg]" -> "F.P. [deg]".
std::string NOMBRE(std::string texto1, std::string texto2);

// A parameter of the panel: a real or an integer control of the circuit.
struct TAJUSTABLE {
  ucntrl::TCTRL* CONTROL = nullptr;
  ucntrl::TCTRLNREALINC* REAL = nullptr;
  ucntrl::TCTRLNENTERO* ENTERO = nullptr;

  double VALOR() const;
  double PASO() const;
  double MINIMO() const;
  double MAXIMO() const;
  int DECIMALES() const;
  std::string NOMBRE() const;  // CP850
};

// The running circuit's parameters, in panel order (displays are not among them).
std::vector<TAJUSTABLE> AJUSTABLES();

// The one parameter with key `letra` (upper case); false with the reason,
// which starts with `opcion` and lists the keys there are, otherwise.
bool BUSCARAJUSTABLE(char letra, const std::string& opcion, TAJUSTABLE& a, std::string& error);

// How many keys bring the parameter to `valor` from its present value:
// positive for the upper-case key, negative for the lower-case one. The
// values the keys reach going one way are the present value plus or minus
// whole steps within the limits, and each limit (where a key stops); a value
// within a millionth of a step counts. False, with a reason starting with
// `opcion` and naming the step, limits and nearest values it takes, otherwise.
bool TECLASPARA(const TAJUSTABLE& a, double valor, const std::string& opcion, int& teclas,
                std::string& error);

// Types the keys TECLASPARA counted, as the panel would receive them.
void TECLEAR(const TAJUSTABLE& a, int teclas);

// Every parameter's key and present value, in panel order: what sets the
// panel as it is now.
std::vector<std::pair<char, std::string>> PRESENTES();

}  // namespace ajuste
