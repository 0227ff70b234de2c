#include "scope/traxp.h"

namespace traxp {

void INITIALIZE() {}
void INICIEGR() {}
void TERMINEGR() {}
void INICIECANALES() {}
void SUBPLOT(int, int) {}
void DEFINACANAL(int, int, int, int, double, double, double, double, uint16_t) {}
void SUPERPONGA(int, int) {}
void DEFINAX(int, double, double) {}
void DEFINAY(int, double, double) {}
void ACTIVECANAL(int) {}
void DEFINACOLOR(int, int) {}
void BORDE() {}
void GRID() {}
void LIN(int, int, int, int, uint16_t, uint16_t) {}
void LINEA0() {}
void TITULO(const std::string&) {}
void XLABEL(const std::string&) {}
void YLABEL(const std::string&) {}
void TRAZO(int, double) {}
void TRAZOXY(int, double, double) {}
void DESLIGUE(int) {}
void BORRECANAL(int, int) {}
void HOLDON(int) {}
void HOLDOFF(int) {}
bool CHANELHOLDSTATUS(int) { return false; }
void PLOTREALVECT(int, int, const double[]) {}

}  // namespace traxp
