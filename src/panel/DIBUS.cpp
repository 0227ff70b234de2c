#include "panel/DIBUS.h"

// Placeholder bodies until the platform's drawing operations are available.
namespace DIBUS {

void MARCO_DESNIVEL(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void DIBUJO_CONTROL_BOTONERA(std::int32_t, std::int32_t) {}
void INSIGNIA(std::int32_t, std::int32_t, const std::string&, std::int32_t, std::int32_t) {}
void INSIGNIA_ON(std::int32_t, std::int32_t, const std::string&, std::int32_t, std::int32_t) {}
void PONER_VENTANA_CREDITOS() {}

}  // namespace DIBUS
