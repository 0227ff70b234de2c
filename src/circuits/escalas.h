// The scale a time frame follows its traces with: a frame keeps the place of
// its zero and widens by a factor, so that the value per division its label
// names steps through 1, 2 and 5 times a power of ten (from the frame's own
// value, which need not be one of them). The label is the frame's own with
// every number in it multiplied by the factor: "10A/DIV - 100V/DIV" twice as
// wide reads "20A/DIV - 200V/DIV".
#pragma once

#include <string>

namespace escalas {

// The first number written in a label ("50" in "50V/DIV  -  5A/DIV"); 0
// when it has none.
double NUMERODEROTULO(const std::string& rotulo);

// The label with every number multiplied by FACTOR; unchanged for a factor
// of 1.
std::string ROTULOESCALADO(const std::string& rotulo, double factor);

// The factor (1 or more) of the smallest scale that holds every value in
// BAJO..ALTO in a frame that shows Y1..Y2 at factor 1: the frame's own, or
// the one whose value per division, NUMERO at factor 1, is the smallest
// 1-2-5 value above NUMERO that does. Edges are inside. NaN when no factor
// can: values not finite, or on a side of zero the frame does not reach.
double FACTOR(double y1, double y2, double numero, double bajo, double alto);

}  // namespace escalas
