/*
 * Builds the tables the star-bridge circuits pass to esqueleto: the network's fixed elements, the
 * frame and overlay layout, the after-step rows and the sweep-end block list. The reading
 * functions below return node voltages from V, and SENALES ties each one to a memory, a live
 * channel, or both. FINDEBARRIDO then transforms memories 1 to 4, which those rows fill during the
 * sweep, into the two spectrum frames, clears the live traces and restarts the sweep.
 */
#include "circuits/estrella.h"

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "scope/traxp.h"

namespace estrella {

namespace {

using esqueleto::RSHNT;
using variable::V;

double V6() { return V[6]; }
double V7() { return V[7]; }
double V8() { return V[8]; }
double V9() { return V[9]; }
// The line voltage is measured between two leg outputs; the phase voltage is measured from a leg
// output to the floating star point 9.
double LINEA() { return V[6] - V[7]; }
double FASE() { return V[6] - V[9]; }
// A reference line is a constant trace: its level is the row's offset.
double CERO() { return 0.0; }

}  // namespace

void RED(double edc, double r0, double rvar) {
  lib_basi::VG(0, 0, 1, edc * 0.5);
  lib_basi::VG(0, 2, 0, edc * 0.5);
  lib_basi::R(1, 3, RSHNT);
  lib_basi::R(3, 4, RSHNT);
  lib_basi::R(5, 6, RSHNT);
  // Two star arms share r0 and the arm from node 8 takes rvar, so rvar alone sets how far the star
  // departs from balance.
  lib_basi::R(6, 9, r0);
  lib_basi::R(7, 9, r0);
  lib_basi::R(8, 9, rvar);
}

std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO(const std::string& titulo0) {
  return {
      {0, -500.0, 100.0, "100V/DIV", titulo0, false},
      {1, -600.0, 100.0, "100V/DIV", "V[6]-V[7]az  V[9]r  V[6]-V[9]v", false},
  };
}

std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO(const std::string& xlabel) {
  return {
      {2, "Espectro V[6]az   V[9]r", xlabel},
      {3, "Espec.(Un) V[6]-V[7]az V[6]-V[9]v", xlabel},
  };
}

std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS() {
  using traxp::AZUL;
  using traxp::ROJO;
  using traxp::VERDE;
  // Overlays 4, 5 and 11 to 13 ride on frame 0; overlays 6 to 10 ride on frame 1.
  return {
      {4, 0, ROJO},  {5, 0, VERDE}, {6, 1, ROJO},  {7, 1, VERDE},  {8, 1, ROJO},
      {9, 1, VERDE}, {10, 1, AZUL}, {11, 0, AZUL}, {12, 0, ROJO}, {13, 0, VERDE},
  };
}

std::vector<esqueleto::TSENAL> SENALES() {
  // Offsets stack the traces on one frame. For example, V[6] = 150 V plots at 450 on channel 0.
  // Each CERO row sits at the same offset as the trace it marks: 300, 0 and -300 on frame 0, and
  // 100, -200 and -400 on frame 1.
  return {
      {V6, 1, 0, 1.0, 300.0},
      {V7, 0, 4},
      {V8, 0, 5, 1.0, -300.0},
      {LINEA, 2, 1, 1.0, 100.0},
      {V9, 0, 6, 1.0, -200.0},
      {FASE, 0, 7, 1.0, -400.0},
      {CERO, 0, 8, 1.0, -200.0},
      {CERO, 0, 9, 1.0, -400.0},
      {CERO, 0, 10, 1.0, 100.0},
      {CERO, 0, 11, 1.0, 300.0},
      {CERO, 0, 12, 1.0, 0.0},
      {CERO, 0, 13, 1.0, -300.0},
      {FASE, 3},
      {V9, 4},
  };
}

std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultimaarmonica, bool distorsion) {
  namespace bloque = esqueleto::bloque;
  const int h = ultimaarmonica;
  // All four FFTs run before any spectrum is drawn. Blue memory 1 is drawn first, and HOLDON keeps
  // it while red memory 4 is drawn over it on the same scale.
  std::vector<esqueleto::TBLOQUE> b = {
      bloque::FFT(1),
      bloque::LIMPIAESPECTRO(2),
      bloque::FFT(2),
      bloque::FFT(3),
      bloque::FFT(4),
      bloque::COLOR(2, traxp::AZUL),
      bloque::ESPECTROUN(2, 1, h),
      bloque::HOLDON(2),
      bloque::COLOR(2, traxp::ROJO),
      bloque::ESPECTROUN(2, 4, h),
      bloque::HOLDOFF(2),
  };
  // The distortion block must follow FFT(2), which it reads, and comes before the channel-3
  // blocks.
  if (distorsion) b.push_back(bloque::DISTORSION(2));
  for (const esqueleto::TBLOQUE& x : {
           bloque::LIMPIAESPECTRO(3),
           bloque::COLOR(3, traxp::AZUL),
           bloque::ESPECTROUN(3, 2, h),
           bloque::HOLDON(3),
           bloque::COLOR(3, traxp::VERDE),
           bloque::ESPECTROUN(3, 3, h),
           bloque::HOLDOFF(3),
           bloque::REJILLAS(),
       }) {
    b.push_back(x);
  }
  // LINEA0 is false because the CERO rows draw every zero line themselves.
  for (int canal : {0, 1, 4, 5, 6, 7}) b.push_back(bloque::LIMPIAVIVO(canal, false));
  // The restart comes last, after every block that reads this sweep's memories.
  b.push_back(bloque::REINICIO());
  return b;
}

}  // namespace estrella
