/*
 * Lists the ten circuits by number with their run procedures, finds an entry by a linear scan over
 * that list, formats a circuit's launcher caption, and runs every module's start-up in one fixed
 * order.
 */
#include "circuits/circuitos.h"

#include <cstdio>

#include "circuits/u_simul01.h"
#include "circuits/u_simul02.h"
#include "circuits/u_simul04.h"
#include "circuits/u_simul05.h"
#include "circuits/u_simul06.h"
#include "circuits/u_simul07.h"
#include "circuits/u_simul08.h"
#include "circuits/u_simul09.h"
#include "circuits/u_simul10.h"
#include "circuits/u_simul11.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "numeric/autoesca.h"
#include "numeric/xmatdefs.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"
#include "scope/traxp.h"

namespace circuitos {

// Numbers skip 3; BUSCAR matches on NUMERO alone, so this order matters only to the launcher.
const std::array<TENTRADACIRCUITO, 10> CIRCUITOS = {{
    {1, u_simul01::RUN_SIMUL01},
    {2, u_simul02::RUN_SIMUL02},
    {4, u_simul04::RUN_SIMUL04},
    {5, u_simul05::RUN_SIMUL05},
    {6, u_simul06::RUN_SIMUL06},
    {7, u_simul07::RUN_SIMUL07},
    {8, u_simul08::RUN_SIMUL08},
    {9, u_simul09::RUN_SIMUL09},
    {10, u_simul10::RUN_SIMUL10},
    {11, u_simul11::RUN_SIMUL11},
}};

const TENTRADACIRCUITO* BUSCAR(int numero) {
  for (const TENTRADACIRCUITO& c : CIRCUITOS) {
    if (c.NUMERO == numero) return &c;
  }
  // Reached for 3 and for any number not in the list.
  return nullptr;
}

std::string ETIQUETA(int numero) {
  char texto[16];
  // %02d pads to two digits (1 gives "Sim01", 11 gives "Sim11"); snprintf truncates a longer text
  // to the 16-byte buffer.
  std::snprintf(texto, sizeof texto, "Sim%02d", numero);
  return texto;
}

void INICIARMODULOS() {
  // First: the modules' start-up may already have something to say.
  horrores::TRADUCIR = textos::TR;
  xmatdefs::INITIALIZE();
  autoesca::INITIALIZE();
  variable::INITIALIZE();
  filusr::INITIALIZE();
  simul2::INITIALIZE();
  traxp::INITIALIZE();
  ucntrl::INITIALIZE();
}

}  // namespace circuitos
