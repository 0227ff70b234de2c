// Korvel: the launcher of the demonstration circuits.
#include "circuits/circuitos.h"
#include "lanzador.h"

int main(int argc, char** argv) { return lanzador::PROGRAMA(circuitos::CIRCUITOS, argc, argv); }
