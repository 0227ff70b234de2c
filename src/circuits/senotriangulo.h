// What the single-phase sine-triangle full bridges (bipolar and unipolar)
// share: the network, the load's time function, the oscillograph layout with
// the carrier and reference traces, the sweep end and the harmonic displays.
// Each circuit keeps its own variables and switching law and passes them in.
// The carrier-period step is shared by every carrier-based circuit.
#pragma once

#include <cstdint>
#include <vector>

#include "circuits/esqueleto.h"

namespace senotriangulo {

// PER_TRI := PERIODO / P and the engine's step bound DTMAX0 := PER_TRI /
// divisor, so a new pulse number reaches the carrier at once and the step
// bound at the next switching change.
void SEGUIRPORTADORA(int32_t p, double& per_tri, double divisor);

// The full bridge: supply halves (nodes 1 and 7 about the midpoint 0), the
// load current source IAC*RF[1] from node 5 into node 6, the DC-side shunt
// (1-2), the first leg's upper shunt (2-3) and the output shunt (4-5).
void RED(double edc, double iac);

// The load's time function: sin(2*pi*t/PERIODO - d_a*pi/180); a positive
// angle makes the load current lag.
double CARGA(double t, double d_a);

// Oscillograph frames and overlays; the inverted reference's overlay
// (channel 7, green) only with `menosrefe`.
std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO();
std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO();
std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS(bool menosrefe);

// The after-step table: DC-side current (memory 1, channel 0), output voltage
// (memory 2, channel 1, centred at +200), load current (channel 4, 10 A per
// division), then the circuit's carrier, reference and, when not null,
// inverted reference, each times 100 about -300 (channels 5, 6, 7).
std::vector<esqueleto::TSENAL> SENALES(double (*portadora)(), double (*referencia)(),
                                       double (*menosrefe)());

// Spectra of the DC-side current and of the output relative to its
// fundamental up to harmonic 30, the harmonic measures, fresh live frames
// (channel 7 too with `menosrefe`) and the restart at T = 0.
std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(bool menosrefe);

// The displays of the distortion and the ratios U3/U1 .. U11/U1, rows 7 to 12.
std::vector<esqueleto::TENTRADA> DISPLAYS(const esqueleto::TMEDIDAS& medidas);

}  // namespace senotriangulo
