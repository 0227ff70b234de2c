#include "lanzador.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "circuits/esqueleto.h"
#include "engine/horrores.h"
#include "enlace.h"
#include "platform/descriptors.h"
#include "platform/forms.h"
#include "platform/textos.h"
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
  char dosdigitos[16];
  std::snprintf(dosdigitos, sizeof dosdigitos, "%02d", numero);
  std::puts(textos::TRF("%s: el circuito %s todav\xA1" "a no est\xA0 disponible.",
                        {textos::UTF8(circuitos::ETIQUETA(numero)), dosdigitos})
                .c_str());
  std::fflush(stdout);
}

const circuitos::TENTRADACIRCUITO* ENTRADA(const TABLACIRCUITOS& tabla, int numero) {
  for (const circuitos::TENTRADACIRCUITO& c : tabla) {
    if (c.NUMERO == numero) return &c;
  }
  return nullptr;
}

// The launcher's static texts, in the order they are added. The last one
// names the user guide where a student finds it: on the desktop the file in
// the sources, in the page the links under the launcher (the page serves the
// guides, not their files).
#ifdef __EMSCRIPTEN__
constexpr const char* GUIA = "Gu\xA1" "a de uso: enlaces debajo";
#else
constexpr const char* GUIA = "Gu\xA1" "a de uso: docs/guia.md";
#endif
constexpr const char* TEXTOS[] = {"Simulador Korvel", "Simulaciones Brusquet", GUIA};

}  // namespace

std::string BOTONPALETA() { return textos::TR("Paleta " + paleta::NOMBRE(paleta::ACTUAL())); }

std::string BOTONIDIOMA() {
  std::string caption;
  for (const std::string& codigo : textos::IDIOMAS()) {
    std::string c = codigo;
    for (char& x : c) x = static_cast<char>(x >= 'a' && x <= 'z' ? x - 'a' + 'A' : x);
    if (!caption.empty()) caption += " ";
    caption += codigo == textos::IDIOMA() ? "[" + c + "]" : c;
  }
  return caption;
}

namespace {

// The next language with a catalogue, and every text of the form in it.
void SIGUIENTEIDIOMA(forms::Form& FORM1, int indice) {
  const std::vector<std::string> idiomas = textos::IDIOMAS();
  std::size_t i = 0;
  while (i < idiomas.size() && idiomas[i] != textos::IDIOMA()) ++i;
  textos::FIJARIDIOMA(idiomas[(i + 1) % idiomas.size()]);
  for (int k = 0; k < static_cast<int>(std::size(TEXTOS)); ++k) FORM1.SetStaticText(k, textos::TR(TEXTOS[k]));
  FORM1.SetButtonCaption(indice, BOTONIDIOMA());
  FORM1.SetButtonCaption(indice + 1, BOTONPALETA());
}

}  // namespace

forms::Form& CREARFORM1(const TABLACIRCUITOS& tabla) {
  forms::Form& FORM1 = forms::Application::CreateForm(600, 491, 385, 250, "Korvel");
  const forms::FontSpec normal;
  FORM1.AddStaticText({48, 48, 144, 24, textos::TR(TEXTOS[0]), normal});
  FORM1.AddStaticText(40, 16, 512, 33, textos::TR(TEXTOS[1]), {"Arial", -27, true},
                      forms::clHighlight);
  for (const TPOSICION& b : BOTONES) {
    const circuitos::TENTRADACIRCUITO* c = ENTRADA(tabla, b.NUMERO);
    const cytipos::EXTPROC run = c != nullptr ? c->RUN : nullptr;
    const int numero = b.NUMERO;
    // The handler of each button (bt_simulNNClick) runs the circuit and
    // returns when it returns.
    FORM1.AddButton(b.LEFT, b.TOP, 75, 25, circuitos::ETIQUETA(numero), [&FORM1, run, numero] {
      if (run != nullptr) {
        run();
        // The palette key may have changed the palette in the circuit; the
        // palette's button (the last one) names the one in force.
        FORM1.SetButtonCaption(static_cast<int>(FORM1.Buttons().size()) - 1, BOTONPALETA());
      } else {
        NOCONSTRUIDO(numero);
      }
    });
  }
  FORM1.AddStaticText({48, 64, 176, 17, textos::TR(TEXTOS[2]), normal});
  // The language of every text, chosen before a circuit starts; the one in
  // force is shown in brackets. Before the palette's button in the tab order.
  const int idioma = static_cast<int>(FORM1.Buttons().size());
  FORM1.AddButton(240, 60, 110, 25, BOTONIDIOMA(), [&FORM1, idioma] { SIGUIENTEIDIOMA(FORM1, idioma); });
  // The palette the circuits will draw in, chosen before one starts (in a
  // running circuit its key changes it); last in the tab order.
  const int indice = static_cast<int>(FORM1.Buttons().size());
  FORM1.AddButton(240, 192, 110, 25, BOTONPALETA(), [&FORM1, indice] {
    paleta::FIJAR(paleta::SIGUIENTE(paleta::ACTUAL()));
    FORM1.SetButtonCaption(indice, BOTONPALETA());
  });
  return FORM1;
}

namespace {

// The lines of the usage, each looked up in the catalogue.
constexpr const char* LINEASAYUDA[] = {
    "Uso: korvel [--help]",
    "Abre el lanzador: un bot\xA2n por circuito, el idioma y la paleta.",
    "",
    "Teclas en un circuito:",
    "  letra may\xA3scula / min\xA3scula   sube / baja el control de esa letra",
    "  + / -                         ritmo m\xA0s r\xA0pido / m\xA0s lento",
    "  V                             cambia la paleta",
    "  S                             sale del circuito (Retorno confirma)",
    "  botones PAUSA, SALIR y emblema: pausa, salida y cr\x82" "ditos",
    "",
    "Variables de entorno:",
    "  KORVEL_LANG=en|es      idioma (si no, el del locale: LC_ALL, LC_MESSAGES, LANG)",
    "  KORVEL_PALETA=NOMBRE   paleta inicial",
    "  KORVEL_SCREEN=AxB      tama\xA4o de la pantalla sin ventana (KORVEL_VIDEO=headless)",
    "  KORVEL_LOG=ARCHIVO     registro de trazas (por omisi\xA2n korvel.log)",
    "",
    "Gu\xA1" "a de uso: docs/guia.md y docs/guide.md (en ingl\x82s) en las fuentes de Korvel.",
};

}  // namespace

std::string AYUDA() {
  std::string texto;
  for (const char* linea : LINEASAYUDA) texto += horrores::CP850ToUTF8(textos::TR(linea)) + "\n";
  return texto;
}

namespace {

// The wait of the fatal report on the console: it also ends on a close
// request on the program's windows, the launcher's included, and ends the
// program at once when the display is lost.
void ESPERARCONSOLA() {
  if (wingraph::WaitForConsoleLine() == wingraph::ConsoleWait::DisplayLost)
    horrores::PANTALLAPERDIDA();
}

}  // namespace

int PROGRAMA(const TABLACIRCUITOS& tabla, int argc, char** argv) {
  // The usage has nowhere to go on a closed standard output, and /dev/null
  // below would swallow it.
  const bool salidaCerrada = descriptors::StdoutClosed();
  // Before the trace log is opened, so it cannot take a closed descriptor's
  // number and receive the fatal report meant for standard output.
  descriptors::OpenClosedOnDevNull();
  textos::FIJARIDIOMA(textos::IDIOMADELENTORNO());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      if (salidaCerrada) {
        std::fprintf(stderr, "%s\n",
                     horrores::CP850ToUTF8(textos::TR(
                         "korvel: la salida est\xA0ndar est\xA0 cerrada; no se puede escribir la ayuda")).c_str());
        return 1;
      }
      std::string motivo;
      if (!descriptors::WriteStdout(AYUDA(), motivo)) {
        std::fprintf(stderr, "%s%s\n",
                     horrores::CP850ToUTF8(textos::TR(
                         "korvel: no se puede escribir la ayuda en la salida est\xA0ndar: ")).c_str(),
                     motivo.c_str());
        return 1;
      }
      return 0;
    }
    std::fprintf(stderr, "%s\n",
                 horrores::CP850ToUTF8(textos::TR("korvel: opci\xA2n desconocida; vea korvel --help")).c_str());
    std::fprintf(stderr, "  %s\n", a.c_str());
    return 2;
  }
  circuitos::INICIARMODULOS();
  paleta::DESDEENTORNO();
#ifndef __EMSCRIPTEN__
  // Leaving a circuit brings the launcher back (the page starts the program
  // afresh instead).
  esqueleto::VOLVER = true;
  if (horrores::ESPERARENTER == horrores::LEERLINEA) horrores::ESPERARENTER = ESPERARCONSOLA;
#endif
  // A link with a setting opens its circuit before the launcher.
  if (enlace::SEGUIR(tabla) && !esqueleto::VOLVER) return 0;
  forms::RequireDerivedFormResource = true;
  forms::Application::Initialize();
  CREARFORM1(tabla);
  forms::Application::Run();
  // The loop also ends when the display is lost under the idle launcher.
  if (wingraph::DisplayLost()) horrores::PANTALLAPERDIDA();
  return 0;
}

}  // namespace lanzador
