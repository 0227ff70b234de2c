#include "lanzador.h"

#include <cstdio>
#include <string>

#include "engine/horrores.h"
#include "enlace.h"
#include "platform/descriptors.h"
#include "platform/forms.h"
#include "platform/wingraph.h"
#include "scope/paleta.h"

namespace lanzador {

namespace {

struct TPOSICION {
  int NUMERO;
  int LEFT;
  int TOP;
};

// Three columns; the place of circuit 03 (left column, top 160) stays empty.
constexpr TPOSICION BOTONES[] = {
    {1, 48, 96},   {2, 48, 128},  {4, 48, 192},  {5, 144, 96},  {6, 144, 128},
    {7, 144, 160}, {8, 144, 192}, {9, 240, 96},  {10, 240, 128}, {11, 240, 160},
};

void NOCONSTRUIDO(int numero) {
  char texto[96];
  std::snprintf(texto, sizeof texto, "%s: el circuito %02d todav\xA1" "a no est\xA0 disponible.",
                circuitos::ETIQUETA(numero).c_str(), numero);
  std::puts(horrores::CP850ToUTF8(texto).c_str());
  std::fflush(stdout);
}

const circuitos::TENTRADACIRCUITO* ENTRADA(const TABLACIRCUITOS& tabla, int numero) {
  for (const circuitos::TENTRADACIRCUITO& c : tabla) {
    if (c.NUMERO == numero) return &c;
  }
  return nullptr;
}

}  // namespace

std::string BOTONPALETA() { return "Paleta " + paleta::NOMBRE(paleta::ACTUAL()); }

forms::Form& CREARFORM1(const TABLACIRCUITOS& tabla) {
  forms::Form& FORM1 = forms::Application::CreateForm(600, 491, 385, 250, "Korvel");
  const forms::FontSpec normal;
  FORM1.AddStaticText({48, 48, 144, 24, "Simulador Korvel", normal});
  FORM1.AddStaticText(40, 16, 512, 33, "Simulaciones Brusquet", {"Arial", -27, true},
                      forms::clHighlight);
  for (const TPOSICION& b : BOTONES) {
    const circuitos::TENTRADACIRCUITO* c = ENTRADA(tabla, b.NUMERO);
    const cytipos::EXTPROC run = c != nullptr ? c->RUN : nullptr;
    const int numero = b.NUMERO;
    // The handler of each button (bt_simulNNClick) runs the circuit and
    // returns when it returns.
    FORM1.AddButton(b.LEFT, b.TOP, 75, 25, circuitos::ETIQUETA(numero), [run, numero] {
      if (run != nullptr) {
        run();
      } else {
        NOCONSTRUIDO(numero);
      }
    });
  }
  FORM1.AddStaticText({48, 64, 176, 17, "Instrucciones en README.md", normal});
  // The palette the circuits will draw in, chosen before one starts (in a
  // running circuit its key changes it); last in the tab order.
  const int indice = static_cast<int>(FORM1.Buttons().size());
  FORM1.AddButton(240, 192, 110, 25, BOTONPALETA(), [&FORM1, indice] {
    paleta::FIJAR(paleta::SIGUIENTE(paleta::ACTUAL()));
    FORM1.SetButtonCaption(indice, BOTONPALETA());
  });
  return FORM1;
}

int PROGRAMA(const TABLACIRCUITOS& tabla) {
  // Before the trace log is opened, so it cannot take a closed descriptor's
  // number and receive the fatal report meant for standard output.
  descriptors::OpenClosedOnDevNull();
  circuitos::INICIARMODULOS();
  paleta::DESDEENTORNO();
  // A link with a setting opens its circuit without the launcher.
  if (enlace::SEGUIR(tabla)) return 0;
  forms::RequireDerivedFormResource = true;
  forms::Application::Initialize();
  CREARFORM1(tabla);
  forms::Application::Run();
  // The loop also ends when the display is lost under the idle launcher.
  if (wingraph::DisplayLost()) horrores::PANTALLAPERDIDA();
  return 0;
}

}  // namespace lanzador
