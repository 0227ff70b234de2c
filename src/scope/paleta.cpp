#include "scope/paleta.h"

#include <cstdio>
#include <cstdlib>

#include "platform/textos.h"
#include "scope/traxp.h"

namespace paleta {

namespace {

constexpr wingraph::RGB PROPIOS[16] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {0, 168, 168},
    {168, 0, 0},     {168, 0, 168},   {168, 84, 0},    {168, 168, 168},
    {84, 84, 84},    {132, 132, 252}, {84, 252, 84},   {84, 252, 252},
    {252, 84, 84},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252}};

// Changes against the program's own colours, each for the pairs it is drawn
// in: red 4 darker, for the emblem on the grey button face; brown 6 darker,
// for the white labels on the frame; dark grey 8 darker still, the grid on
// black, dim enough that the dimmest trace (light red) keeps 3:1 against
// it; 9, 10 and 12, the traces on black, light and apart in hue and
// lightness, so that a colour-vision deficiency that merges two hues still
// leaves them apart in lightness.
constexpr wingraph::RGB PROYECCION[16] = {
    {0, 0, 0},       {0, 0, 168},     {0, 168, 0},     {0, 168, 168},
    {120, 0, 0},     {168, 0, 168},   {96, 48, 0},     {168, 168, 168},
    {56, 56, 56},    {60, 150, 255},  {180, 255, 160}, {84, 252, 252},
    {255, 60, 40},   {252, 84, 252},  {252, 252, 84},  {252, 252, 252}};

// Every name a palette is read by: the one the program shows first, then
// the English ones users type.
struct TNOMBRE {
  const char* NOMBRE;
  TPALETA PALETA;
};
constexpr TNOMBRE NOMBRES[] = {{"proyector", PROYECTOR}, {"projector", PROYECTOR}, {"beamer", PROYECTOR},
                               {"propia", PROPIA},       {"own", PROPIA}};

}  // namespace

TPALETA ACTUAL() { return detail::actual; }

void FIJAR(TPALETA PALETA) {
  detail::actual = PALETA;
  detail::tintas = detail::TINTAS(PALETA);
  for (int c = 0; c < 16; ++c) wingraph::SetPaletteColour(c, COLOR(PALETA, c));
  const bool proyector = PALETA == PROYECTOR;
  traxp::COLORAUXILIAR = REJILLA(PALETA);
  traxp::COLORROTULOS = proyector ? traxp::BLANCO : traxp::AZUL;
  traxp::COLORDEFFONDO = proyector ? traxp::NEGRO : traxp::GRISCLARO;
  if (wingraph::GraphOpen()) wingraph::SetBkColor(traxp::COLORDEFFONDO);
}

TPALETA SIGUIENTE(TPALETA PALETA) { return static_cast<TPALETA>((PALETA + 1) % NPALETAS); }

std::string NOMBRE(TPALETA PALETA) { return PALETA == PROYECTOR ? "proyector" : "propia"; }

bool PORNOMBRE(const std::string& TEXTO, TPALETA& PALETA) {
  std::string t;
  for (char c : TEXTO) t.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  for (const TNOMBRE& n : NOMBRES) {
    if (t == n.NOMBRE) {
      PALETA = n.PALETA;
      return true;
    }
  }
  return false;
}

std::string NOMBRESACEPTADOS() {
  std::string lista;
  for (const TPALETA p : {PORDEFECTO, SIGUIENTE(PORDEFECTO)}) {
    for (const TNOMBRE& n : NOMBRES) {
      if (n.PALETA != p) continue;
      if (!lista.empty()) lista += ", ";
      lista += n.NOMBRE;
    }
  }
  return lista;
}

void DESDEENTORNO() {
  const char* s = std::getenv("KORVEL_PALETA");
  if (!s || !*s) return;
  TPALETA p;
  if (PORNOMBRE(s, p)) {
    FIJAR(p);
    return;
  }
  const std::string aviso =
      textos::TRF("KORVEL_PALETA=\"%s\" no es una paleta; se aceptan %s. Se usa la paleta %s.\n",
                  {s, NOMBRESACEPTADOS(), NOMBRE(PORDEFECTO)});
  std::fputs(aviso.c_str(), stderr);
}

wingraph::RGB COLOR(TPALETA PALETA, int COLOR) {
  return (PALETA == PROYECTOR ? PROYECCION : PROPIOS)[COLOR & 15];
}

bool ESTECLA(char LETRA) { return LETRA == TECLA || LETRA == TECLA - 'A' + 'a'; }

std::string CARTEL() { return "V: paleta " + NOMBRE(detail::actual); }

}  // namespace paleta
