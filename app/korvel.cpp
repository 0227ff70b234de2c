// Korvel: the launcher of the demonstration circuits.
#include "circuits/circuitos.h"
#include "lanzador.h"

int main() { return lanzador::PROGRAMA(circuitos::CIRCUITOS); }
