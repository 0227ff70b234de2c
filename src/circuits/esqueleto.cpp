#include "circuits/esqueleto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "circuits/escalas.h"
#include "engine/etapas.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/simul2.h"
#include "engine/variable.h"
#include "panel/ritmo.h"
#include "panel/ucntrl.h"
#include "platform/textos.h"
#include "platform/wingraph.h"
#include "scope/trazos.h"
#include "scope/traxp.h"
#include "signal/PlotMems.h"

namespace esqueleto {

namespace {

constexpr const char* ESPERANDOENTER = "Pulse Retorno para salir";

// The after-step table of the running circuit with each memory's number
// turned into the memory itself, made when the run creates its memories
// (they live until the run ends). DIBUJO holds every row; SINDIBUJO only
// those that feed a memory: without drawing, a row that would only be drawn
// is not even evaluated.
struct TFILA {
  double (*VALOR)();
  memorias::TMEMORIA* MEMORIA;
  int CANAL;
  double ESCALA;
  double DESPLAZAMIENTO;
  // The lowest and highest heights drawn since the last sweep end.
  double BAJO = HUGE_VAL;
  double ALTO = -HUGE_VAL;
};
std::vector<TFILA> DIBUJO;
std::vector<TFILA> SINDIBUJO;

// A time frame of the running circuit and the scale it follows its traces
// with (escalas): its channel and the overlays on it, the table's scale and
// label, and the factor it shows them at now.
struct TMARCO {
  int CANAL;
  double Y0, DY;
  std::string ROTULO;  // untranslated
  double NUMERO;       // the label's value per division, whose 1-2-5 steps the scale takes
  std::vector<int> CANALES;
  double FACTOR = 1.0;
};
std::vector<TMARCO> MARCOS;
// The frame each channel draws into (an index into MARCOS), or -1.
std::array<int, traxp::NCANALESMAX + 1> MARCODE = [] {
  std::array<int, traxp::NCANALESMAX + 1> a;
  a.fill(-1);
  return a;
}();

// Time frames hold 10 divisions, as INICIO sets GRIDY.
constexpr int32_t DIVISIONES = 10;

void PREPARARMARCOS(const TCIRCUITO& c) {
  MARCOS.clear();
  MARCODE.fill(-1);
  for (const TCANALTIEMPO& k : c.CANALESTIEMPO) {
    if (k.CANAL < 0 || k.CANAL > traxp::NCANALESMAX || MARCODE[k.CANAL] >= 0) continue;
    MARCODE[k.CANAL] = static_cast<int>(MARCOS.size());
    MARCOS.push_back({k.CANAL, k.Y0, k.DY, k.YLABEL, escalas::NUMERODEROTULO(k.YLABEL), {k.CANAL}, 1.0});
  }
  for (const TSUPERPUESTO& s : c.SUPERPUESTOS) {
    const auto valido = [](int n) { return n >= 0 && n <= traxp::NCANALESMAX; };
    if (!valido(s.CANAL) || !valido(s.BASE) || MARCODE[s.BASE] < 0 || MARCODE[s.CANAL] >= 0) continue;
    MARCODE[s.CANAL] = MARCODE[s.BASE];
    MARCOS[MARCODE[s.BASE]].CANALES.push_back(s.CANAL);
  }
}

// The label a frame shows at its present factor.
std::string ROTULODE(const TMARCO& m) {
  return escalas::ROTULOESCALADO(textos::TR(m.ROTULO), m.FACTOR);
}

// The frame's label in place of the one before (a text written where
// another was, in the same style, replaces it), in the style the panel and
// INICIO leave set.
void ESCRIBIRROTULO(const TMARCO& m) {
  wingraph::TextSettingsType antes;
  wingraph::GetTextSettings(antes);
  wingraph::SetTextStyle(wingraph::ArialFont, wingraph::HorizDir, 2);
  const int activo = traxp::ACTIVO;
  traxp::ACTIVECANAL(m.CANAL);
  traxp::YLABEL(ROTULODE(m));
  traxp::ACTIVO = activo;
  wingraph::SetTextStyle(antes.font, antes.direction, antes.charsize);
}

void PREPARARFILAS(const TCIRCUITO& c) {
  DIBUJO.clear();
  SINDIBUJO.clear();
  for (const TSENAL& s : c.SENALES) {
    // A channel out of range draws nothing, as no channel: the rows' loop
    // then traces a valid channel without checking it again.
    const int canal = s.CANAL <= traxp::NCANALESMAX ? s.CANAL : -1;
    const TFILA f{s.VALOR, s.MEMORIA > 0 ? &MEMORIA(s.MEMORIA) : nullptr, canal, s.ESCALA,
                  s.DESPLAZAMIENTO};
    if (f.MEMORIA == nullptr && f.CANAL < 0) continue;
    DIBUJO.push_back(f);
    if (f.MEMORIA != nullptr) SINDIBUJO.push_back(f);
  }
  PREPARARMARCOS(c);
}

// A drawn height toward its row's extremes; a NaN leaves them as they are.
inline void ANOTAR(TFILA& f, double altura) {
  f.BAJO = std::min(f.BAJO, altura);
  f.ALTO = std::max(f.ALTO, altura);
}

void OLVIDARALTURAS() {
  for (TFILA& f : DIBUJO) {
    f.BAJO = HUGE_VAL;
    f.ALTO = -HUGE_VAL;
  }
}

// At a sweep end, each time frame takes the smallest scale, its own or a
// 1-2-5 step above it, that holds the heights its rows drew in the sweep,
// both ways: a frame whose traces fit its own scale again goes back to it.
// A frame that drew nothing keeps its scale, and so does one whose traces no
// scale can hold. The channels of a frame that changes lift their pens (a
// reference line that is never cleared would otherwise join its last point
// on the old scale), and the sweep end's clearing of the frame draws its
// grid on the new one.
void SEGUIRESCALAS() {
  std::vector<std::pair<double, double>> alturas(MARCOS.size(), {HUGE_VAL, -HUGE_VAL});
  for (const TFILA& f : DIBUJO) {
    if (f.CANAL < 0 || MARCODE[f.CANAL] < 0) continue;
    auto& [bajo, alto] = alturas[MARCODE[f.CANAL]];
    bajo = std::min(bajo, f.BAJO);
    alto = std::max(alto, f.ALTO);
  }
  OLVIDARALTURAS();
  if (wingraph::NullDrawing()) return;
  for (std::size_t i = 0; i < MARCOS.size(); ++i) {
    TMARCO& m = MARCOS[i];
    const auto [bajo, alto] = alturas[i];
    if (!(bajo <= alto)) continue;
    const double factor =
        escalas::FACTOR(m.Y0, m.Y0 + DIVISIONES * m.DY, m.NUMERO, bajo, alto);
    if (!(factor >= 1.0) || factor == m.FACTOR) continue;
    m.FACTOR = factor;
    const int32_t gridy = traxp::GRIDY;
    traxp::GRIDY = DIVISIONES;
    for (int canal : m.CANALES) {
      traxp::DEFINAY(canal, m.Y0 * factor, m.DY * factor);
      traxp::DESLIGUE(canal);
    }
    traxp::GRIDY = gridy;
    ESCRIBIRROTULO(m);
  }
}

// The sweep end that honoured DETENER leaves T at or past TFINAL; the calls
// that follow until PASEO returns must not take that for another sweep end.
bool detenido = false;

void CREARMEMORIAS(const TCIRCUITO& c) {
  for (const TMEMORIACIRCUITO& m : c.MEMORIAS) {
    *m.MEMORIA = new memorias::TMEMORIA(c.PERIODOMUESTREO, c.NPUNTOS, 0.0, 0.0);
  }
}

void LIBERARMEMORIAS(const TCIRCUITO& c) {
  for (const TMEMORIACIRCUITO& m : c.MEMORIAS) {
    delete *m.MEMORIA;
    *m.MEMORIA = nullptr;
  }
}

ucntrl::PCTRL CREARENTRADA(const TENTRADA& e) {
  switch (e.TIPO) {
    case TIPOENTRADA::TEXTO:
      return new ucntrl::TCTRLTEXTO(e.RENGLON, e.TEXTO1);
    case TIPOENTRADA::NREAL:
      return new ucntrl::TCTRLNREALINC(e.LETRA, e.RENGLON, e.TEXTO1, e.TEXTO2, e.CAMPO,
                                       e.DECIMALES, e.MINVAL, e.MAXVAL, e.DEFVAL, e.INCVAL,
                                       *e.VARREAL);
    case TIPOENTRADA::NENTERO:
      return new ucntrl::TCTRLNENTERO(e.LETRA, e.RENGLON, e.TEXTO1, e.TEXTO2, e.CAMPO,
                                      int32_t(e.MINVAL), int32_t(e.MAXVAL), int32_t(e.DEFVAL),
                                      int32_t(e.INCVAL), *e.VARENTERA);
    case TIPOENTRADA::PROCEDIMIENTO:
      return new ucntrl::TCTRLPROCEDURE(e.LETRA, e.RENGLON, e.TEXTO1,
                                        e.PROC != nullptr ? e.PROC : FIN);
    case TIPOENTRADA::DISPLAY:
      return new ucntrl::TDSPLYNREAL(e.RENGLON, e.TEXTO1, e.TEXTO2, e.CAMPO, e.DECIMALES,
                                     *e.VARREAL);
  }
  return nullptr;
}

void CREARPANEL(const TCIRCUITO& c) {
  for (const TENTRADA& e : c.PANEL) {
    ucntrl::PCTRL p = CREARENTRADA(e);
    if (e.TIPO == TIPOENTRADA::DISPLAY) {
      ucntrl::INSERTDISPLAY(p);
    } else {
      ucntrl::INSERT(p);
    }
  }
}

void MEDIRARMONICOS(const TMEDIDAS& m, const memorias::TMEMORIA& mem) {
  *m.DISTORSION = mem.DISTORSIONARMONICA_25();
  *m.R1 = mem.POTENCIAARMONICA(1);
  double* r[] = {m.R3, m.R5, m.R7, m.R9, m.R11};
  for (int i = 0; i < 5; ++i) {
    *r[i] = std::sqrt(mem.POTENCIAARMONICA(3 + 2 * i) / *m.R1);
  }
}

void LLAMAR(EXTPROC p) {
  if (p != nullptr) p();
}

void REINICIAR(const TCIRCUITO& c) {
  filusr::AVISAR(&filusr::TOBSERVADOR::BARRIDOMEDIDO);
  if (DETENER) {
    detenido = true;
    return;
  }
  using variable::T;
  const double barrido = variable::TFINAL - variable::TINICIAL;
  T = c.TIEMPOACERO ? 0.0 : T - variable::TFINAL + variable::TINICIAL;
  for (const TMEMORIACIRCUITO& m : c.MEMORIAS) (*m.MEMORIA)->RETROCESOBARRIDO(barrido);
}

void EJECUTARBLOQUE(const TCIRCUITO& c, const TBLOQUE& b) {
  switch (b.TIPO) {
    case TIPOBLOQUE::PROPIO:
      LLAMAR(b.PROC);
      break;
    case TIPOBLOQUE::FFT:
      MEMORIA(b.MEMORIA).FFT();
      break;
    case TIPOBLOQUE::LIMPIAESPECTRO:
      traxp::BORRECANAL(b.CANAL, traxp::NEGRO);
      traxp::DESLIGUE(b.CANAL);
      traxp::BORDE();
      break;
    case TIPOBLOQUE::COLOR:
      traxp::DEFINACOLOR(b.CANAL, b.VALOR);
      break;
    case TIPOBLOQUE::ESPECTROUN:
      PlotMems::PLOTMEM_ESPECTROUN(b.CANAL, MEMORIA(b.MEMORIA), 0, b.VALOR);
      break;
    case TIPOBLOQUE::ESPECTROUNU1:
      PlotMems::PLOTMEM_ESPECTROUNU1(b.CANAL, MEMORIA(b.MEMORIA), 0, b.VALOR);
      break;
    case TIPOBLOQUE::HOLDON:
      traxp::HOLDON(b.CANAL);
      break;
    case TIPOBLOQUE::HOLDOFF:
      traxp::HOLDOFF(b.CANAL);
      break;
    case TIPOBLOQUE::MEDIDAS:
      MEDIRARMONICOS(c.MEDIDAS, MEMORIA(b.MEMORIA));
      break;
    case TIPOBLOQUE::DISTORSION:
      *c.MEDIDAS.DISTORSION = MEMORIA(b.MEMORIA).DISTORSIONARMONICA_25();
      break;
    case TIPOBLOQUE::REJILLAS:
      traxp::GRIDY = 10;
      traxp::GRIDX = 10;
      break;
    case TIPOBLOQUE::LIMPIAVIVO:
      traxp::BORRECANAL(b.CANAL, traxp::NEGRO);
      traxp::DESLIGUE(b.CANAL);
      traxp::GRID();
      traxp::BORDE();
      if (b.VALOR != 0) traxp::LINEA0();
      break;
    case TIPOBLOQUE::REINICIO:
      REINICIAR(c);
      break;
  }
}

bool MISMAAREA(int a, int b) {
  const traxp::CUADRO& x = traxp::CANAL[a];
  const traxp::CUADRO& y = traxp::CANAL[b];
  return x.XP1 == y.XP1 && x.YP1 == y.YP1 && x.XP2 == y.XP2 && x.YP2 == y.YP2;
}

// Whether clearing block I of a live channel can leave out its drawing: a
// later block of the same run of clearings erases the same trace area and
// draws it afresh, and block I would draw nothing outside that area. Only
// its pen needs lifting then. Overlaid channels share their base's area,
// and each is cleared at every sweep end.
bool REPINTADOLUEGO(const std::vector<TBLOQUE>& bloques, std::size_t i) {
  const TBLOQUE& b = bloques[i];
  const auto valido = [](int k) { return k >= 0 && k <= traxp::NCANALESMAX; };
  if (b.TIPO != TIPOBLOQUE::LIMPIAVIVO || !valido(b.CANAL)) return false;
  if (b.VALOR != 0 && !traxp::LINEA0ENAREA(b.CANAL)) return false;
  for (std::size_t j = i + 1; j < bloques.size() && bloques[j].TIPO == TIPOBLOQUE::LIMPIAVIVO; ++j) {
    if (valido(bloques[j].CANAL) && MISMAAREA(b.CANAL, bloques[j].CANAL)) return true;
  }
  return false;
}

}  // namespace

void FINDEBARRIDO(const TCIRCUITO& c) {
  for (std::size_t i = 0; i < c.FINDEBARRIDO.size(); ++i) {
    if (REPINTADOLUEGO(c.FINDEBARRIDO, i))
      traxp::DESLIGUE(c.FINDEBARRIDO[i].CANAL);
    else
      EJECUTARBLOQUE(c, c.FINDEBARRIDO[i]);
  }
}

memorias::TMEMORIA& MEMORIA(int numero) { return **ENMARCHA->MEMORIAS.at(numero - 1).MEMORIA; }

std::string ROTULOACTUAL(int canal) {
  if (canal < 0 || canal > traxp::NCANALESMAX || MARCODE[canal] < 0) return {};
  return ROTULODE(MARCOS[MARCODE[canal]]);
}

void INICIO() {
  const TCIRCUITO& c = *ENMARCHA;
  LLAMAR(c.ANTESDEINICIO);

  variable::NN = c.NN;
  variable::NINDEP = c.NINDEP;
  variable::TINICIAL = 0.0;
  variable::TFINAL = c.NCICLOS * PERIODO;
  variable::DTMAX0 = (variable::TFINAL - variable::TINICIAL) / c.DIVISORDTMAX0;
  variable::PASODIVISOR = c.PASODIVISOR;
  variable::TMAXTMIN = c.TMAXTMIN;

  traxp::INICIEGR();
  traxp::GRIDX = 10;
  traxp::GRIDY = 10;
  traxp::XINICIAL = variable::TINICIAL;
  traxp::XFINAL = variable::TFINAL;
  traxp::SUBPLOT(2, 2);

  // Every run, and every sweep 1, starts on the table's scales.
  for (TMARCO& m : MARCOS) m.FACTOR = 1.0;
  OLVIDARALTURAS();
  for (const TCANALTIEMPO& k : c.CANALESTIEMPO) {
    traxp::DEFINAY(k.CANAL, k.Y0, k.DY);
    traxp::YLABEL(textos::TR(k.YLABEL));
    traxp::TITULO(textos::TR(k.TITULO));
    traxp::GRID();
    if (k.LINEA0) traxp::LINEA0();
  }
  for (const TCANALESPECTRO& k : c.CANALESESPECTRO) {
    traxp::ACTIVECANAL(k.CANAL);
    traxp::TITULO(textos::TR(k.TITULO));
    traxp::XLABEL(textos::TR(k.XLABEL));
  }
  for (const TSUPERPUESTO& s : c.SUPERPUESTOS) {
    traxp::SUPERPONGA(s.CANAL, s.BASE);
    if (s.COLOR != COLORDELABASE) traxp::DEFINACOLOR(s.CANAL, s.COLOR);
  }
}

namespace {

// The titles and labels INICIO writes, written again in place of
// themselves (after a change of palette).
void ROTULOS() {
  const TCIRCUITO& c = *ENMARCHA;
  const int activo = traxp::ACTIVO;
  for (const TCANALTIEMPO& k : c.CANALESTIEMPO) {
    traxp::ACTIVECANAL(k.CANAL);
    const std::string rotulo = ROTULOACTUAL(k.CANAL);
    traxp::YLABEL(rotulo.empty() ? textos::TR(k.YLABEL) : rotulo);
    traxp::TITULO(textos::TR(k.TITULO));
  }
  for (const TCANALESPECTRO& k : c.CANALESESPECTRO) {
    traxp::ACTIVECANAL(k.CANAL);
    traxp::TITULO(textos::TR(k.TITULO));
    traxp::XLABEL(textos::TR(k.XLABEL));
  }
  traxp::ACTIVO = activo;
}

}  // namespace

// A step's rows with drawing: memories fed, traces drawn and their heights
// noted.
void TRAZARFILAS() {
  for (TFILA& f : DIBUJO) {
    double valor;
    if (f.MEMORIA != nullptr) {
      etapas::ACTUAL = etapas::MEMORIAS;
      valor = f.VALOR();
      f.MEMORIA->TICPASO(variable::T, valor);
      // The circuits list a memory's row first: the traces' stage starts
      // here rather than before the loop, a store fewer per step.
      etapas::ACTUAL = etapas::TRAZOS;
      if (f.CANAL < 0) continue;
    } else {
      valor = f.VALOR();
    }
    const double altura = f.ESCALA * valor + f.DESPLAZAMIENTO;
    ANOTAR(f, altura);
    trazos::PUNTO(f.CANAL, variable::T, altura);
  }
}

void PESCA() {
  const TCIRCUITO& c = *ENMARCHA;
  LLAMAR(c.ANTESDEFILAS);

  // Timing the simulation alone (null drawing): no trace is followed.
  if (wingraph::NullDrawing()) {
    etapas::ACTUAL = etapas::MEMORIAS;
    for (const TFILA& f : SINDIBUJO) f.MEMORIA->TICPASO(variable::T, f.VALOR());
  } else {
    TRAZARFILAS();
  }

  if (variable::T >= variable::TFINAL && !detenido) {
    etapas::ACTUAL = etapas::FINBARRIDO;
    // The traces' last columns: the sweep is whole on the screen.
    trazos::ENTREGAR();
    filusr::AVISAR(&filusr::TOBSERVADOR::BARRIDOCOMPLETO);
    // The traces reach the right edge and the spectra of the sweep before
    // are whole: the moment for the window's next picture.
    wingraph::PictureComplete();
    SEGUIRESCALAS();
    FINDEBARRIDO(c);
  }
}

namespace {

// Thrown by FIN when the run goes back to its caller: it unwinds the engine's
// loop from wherever the exit was asked for, up to EJECUTAR.
struct TSALIDA {};

// Every panel variable of a circuit (controls and displays) as the circuit's
// first run found it, by circuit number: a later run starts from them, as
// the first run of a fresh program would.
struct TINICIALES {
  std::vector<double> REALES;
  std::vector<int32_t> ENTEROS;
};
std::vector<std::pair<int, TINICIALES>> INICIALES;

void VALORESINICIALES(const TCIRCUITO& c) {
  for (auto& [numero, v] : INICIALES) {
    if (numero != c.NUMERO) continue;
    std::size_t r = 0, e = 0;
    for (const TENTRADA& x : c.PANEL) {
      if (x.VARREAL != nullptr) *x.VARREAL = v.REALES[r++];
      if (x.VARENTERA != nullptr) *x.VARENTERA = v.ENTEROS[e++];
    }
    return;
  }
  TINICIALES v;
  for (const TENTRADA& x : c.PANEL) {
    if (x.VARREAL != nullptr) v.REALES.push_back(*x.VARREAL);
    if (x.VARENTERA != nullptr) v.ENTEROS.push_back(*x.VARENTERA);
  }
  INICIALES.emplace_back(c.NUMERO, std::move(v));
}

}  // namespace

void FIN() {
  // At full speed the picture left on the screen is a whole sweep.
  if (ucntrl::DIFERIR(FIN)) return;
  const int codigo = filusr::AVISARFIN();
  if (ENMARCHA != nullptr && ENMARCHA->ESPERAENTER) {
    // The entry's text names the Enter key: the user confirms on the console.
    // The console may lie hidden behind the full-screen window, so the panel
    // says it too. At the end of input there is nobody to wait for.
    std::puts(textos::TR(ESPERANDOENTER).c_str());
    std::fflush(stdout);
    if (wingraph::GraphOpen()) {
      ucntrl::FIJARCARTEL(textos::TR(ESPERANDOENTER));
      ucntrl::WRITECARTEL();
      ucntrl::MOSTRARTAL();
    }
    horrores::ESPERARENTER();
  }
  traxp::TERMINEGR();
  std::fflush(stdout);
  if (VOLVER) throw TSALIDA{};
  std::exit(codigo);
}

void EJECUTAR(const TCIRCUITO& circuito) {
  ENMARCHA = &circuito;
  detenido = false;
  // Runs that come back to the launcher: what an earlier run in this process
  // changed starts again from the program's start (the panel's variables,
  // the engine's state, the oscillograph's channels and the panel's
  // counters), so every run is the first run of a fresh program. Tools and
  // tests that set a circuit's variables before running it keep them.
  if (VOLVER) {
    VALORESINICIALES(circuito);
    variable::INITIALIZE();
    traxp::INICIECANALES();
    ucntrl::INITIALIZE();
  }

  filusr::INSTALAR({.CIRT1 = circuito.CIRT1,
                    .CIRT2 = circuito.CIRT2,
                    .INICIO = INICIO,
                    .PESCA = PESCA,
                    .FUNCSR = circuito.FUNCSR,
                    .FIN = FIN});

  CREARMEMORIAS(circuito);
  PREPARARFILAS(circuito);
  LLAMAR(circuito.PREPARACION);
  ucntrl::INIT();
  ucntrl::USRROTULOS = ROTULOS;
  CREARPANEL(circuito);

  try {
    simul2::PASEO();
    if (circuito.ESPERAENTER && !detenido) FIN();
  } catch (const TSALIDA&) {
    // FIN closed the window; the rest is this run's own to release.
  }
  // The panel takes part in this run only; the next one sets it up afresh.
  filusr::DEJARDEOBSERVAR(ucntrl::OBSERVADOR);
  // The next circuit starts at full speed, as in a fresh program (a link
  // sets its own pace before its run).
  if (VOLVER) ritmo::FIJAR(ritmo::MAXIMO);
  DIBUJO.clear();
  SINDIBUJO.clear();
  LIBERARMEMORIAS(circuito);
}

}  // namespace esqueleto
