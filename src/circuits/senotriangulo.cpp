/*
 * Builds the tables shared by the sine-triangle bridges. The circuit supplies its carrier,
 * reference and optional inverted-reference functions, and these are placed after the fixed
 * measured rows. The menosrefe choice adds channel 7 in SUPERPUESTOS, SENALES and FINDEBARRIDO, so
 * all three must get the same choice. DISPLAYS binds panel displays to the circuit's measure
 * variables, which the MEDIDAS sweep-end block fills.
 */
#include "circuits/senotriangulo.h"

#include <cmath>
#include <numbers>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "numeric/bits.h"
#include "scope/traxp.h"

namespace senotriangulo {

namespace {

using esqueleto::PERIODO;
using esqueleto::RSHNT;
using variable::V;

// With GRIDX set to 10 by REJILLAS, 30 harmonics gives the 3n/DIV named in the spectrum labels.
constexpr int ULTIMAARMONICA = 30;

double IDC() { return (V[1] - V[2]) / RSHNT; }
double VAC() { return V[5] - V[6]; }
double IACMEDIDA() { return (V[4] - V[5]) / RSHNT; }

}  // namespace

// Worked example: p = 15 gives per_tri = 0.02/15 ≈ 1.33 ms, and a divisor of 20 then gives DTMAX0
// ≈ 66.7 µs.
void SEGUIRPORTADORA(int32_t p, double& per_tri, double divisor) {
  per_tri = PERIODO / p;
  variable::DTMAX0 = per_tri / divisor;
}

void RED(double edc, double iac) {
  lib_basi::VG(0, 0, 1, edc * 0.5);
  lib_basi::VG(0, 7, 0, edc * 0.5);
  lib_basi::IG(1, 5, 6, iac);
  lib_basi::R(1, 2, RSHNT);
  lib_basi::R(2, 3, RSHNT);
  lib_basi::R(4, 5, RSHNT);
}

double CARGA(double t, double d_a) {
  static bits::TRECIENTES<1> ultimo;
  return ultimo(t, d_a, [](double t2, double d_a2) {
    using std::numbers::pi;
    return std::sin((2.0 * pi * t2) / PERIODO - (d_a2 * pi) / 180.0);
  });
}

std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO() {
  // DY = 30/10 = 3, which matches the 3A/DIV label.
  return {
      {0, -15.0, 30.0 / 10, "3A/DIV", "Idc", true},
      // No zero marker at set-up: the sweep end adds it.
      {1, -500.0, 100.0, "100V/DIV - 10A/DIV", "Vac(A) Iac(R) portadora y modulante", false},
  };
}

std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO() {
  return {
      {2, "Espectro de Idc (Un)", "3n/DIV"},
      {3, "Espectro de Vac (Un/U1)", "3n/DIV"},
  };
}

std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS(bool menosrefe) {
  std::vector<esqueleto::TSUPERPUESTO> s = {
      {4, 1, traxp::ROJO},
      {5, 1},  // the carrier keeps channel 1's colour
      {6, 1, traxp::ROJO},
  };
  if (menosrefe) s.push_back({7, 1, traxp::VERDE});
  return s;
}

std::vector<esqueleto::TSENAL> SENALES(double (*portadora)(), double (*referencia)(),
                                       double (*menosrefe)()) {
  // At scale 10, a 10 A load current plots as 100, which is one division on the 100V/DIV frame. At
  // scale 100, a control value of 1 plots at -200, one division above the -300 centre.
  std::vector<esqueleto::TSENAL> s = {
      {IDC, 1, 0},
      {VAC, 2, 1, 1.0, 200.0},
      {IACMEDIDA, 0, 4, 10.0, 200.0},
      {portadora, 0, 5, 100.0, -300.0},
      {referencia, 0, 6, 100.0, -300.0},
  };
  // Channel 7 is drawn here only when it also exists in SUPERPUESTOS and is cleared at the sweep
  // end.
  if (menosrefe != nullptr) s.push_back({menosrefe, 0, 7, 100.0, -300.0});
  return s;
}

std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(bool menosrefe) {
  namespace bloque = esqueleto::bloque;
  const int h = ULTIMAARMONICA;
  std::vector<esqueleto::TBLOQUE> b = {
      bloque::FFT(1),
      bloque::LIMPIAESPECTRO(2),
      bloque::ESPECTROUN(2, 1, h),
      bloque::FFT(2),
      bloque::MEDIDAS(2),
      bloque::LIMPIAESPECTRO(3),
      bloque::ESPECTROUNU1(3, 2, h),
      bloque::REJILLAS(),
      bloque::LIMPIAVIVO(0, true),
      bloque::LIMPIAVIVO(1, true),
      bloque::LIMPIAVIVO(4, false),
      bloque::LIMPIAVIVO(5, false),
      bloque::LIMPIAVIVO(6, false),
  };
  if (menosrefe) b.push_back(bloque::LIMPIAVIVO(7, false));
  b.push_back(bloque::REINICIO());
  return b;
}

// Each display stores the address of the variable that m points to, so it shows whatever the
// MEDIDAS block last wrote there. This requires m's DISTORSION and R3 to R11 to be non-null when
// the displays are built.
std::vector<esqueleto::TENTRADA> DISPLAYS(const esqueleto::TMEDIDAS& m) {
  namespace entrada = esqueleto::entrada;
  return {
      entrada::DISPLAY(7, "Dst.Arm.:", "[pu]", 8, 3, *m.DISTORSION),
      entrada::DISPLAY(8, "U3/U1:", "[pu]", 8, 3, *m.R3),
      entrada::DISPLAY(9, "U5/U1:", "[pu]", 8, 3, *m.R5),
      entrada::DISPLAY(10, "U7/U1:", "[pu]", 8, 3, *m.R7),
      entrada::DISPLAY(11, "U9/U1:", "[pu]", 8, 3, *m.R9),
      entrada::DISPLAY(12, "U11/U1:", "[pu]", 8, 3, *m.R11),
  };
}

}  // namespace senotriangulo
