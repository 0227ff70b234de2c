// korvel-batch: a headless runner of the demonstration circuits.
#include "lote.h"

int main(int argc, char** argv) { return lote::PRINCIPAL(argc, argv); }
