// What the two programmed-angle inverters (circuits 06 and 07) share: the
// full-bridge network with the ideal sinusoidal load current, the measured
// signals and their traces, the oscillograph layout and the sweep end.
#pragma once

#include <string>
#include <vector>

#include "circuits/esqueleto.h"
#include "engine/cytipos.h"

namespace programado {

// The network's fixed elements in call order: the two supply halves, the
// load current source (function 1) and the four shunts.
void RED(double edc, double iac);

// RF[1] := -sin(2*pi*t/PERIODO - d_a*pi/180), the load current's shape.
void FUENTE(double t, double d_a);

// Channels 0 and 1 (time traces), 2 and 3 (spectra, x label `xlabel`) and
// the overlays 4, 5 (on 0) and 6 (on 1).
std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO();
std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO(const std::string& xlabel);
std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS();

// Idc (memory 1, channel 0), Ia1 (channel 4), Ib1 (channel 5), Vac (memory 2,
// channel 1) and the load current (channel 6, 5 A per division).
std::vector<esqueleto::TSENAL> SENALES();

// The sweep end: the circuit's own update when `propio` is not null, the
// spectra up to harmonic `ultima` with the harmonic measures of Vac, fresh
// grids and live frames, and the restart of the sweep.
std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultima, cytipos::EXTPROC propio);

}  // namespace programado
