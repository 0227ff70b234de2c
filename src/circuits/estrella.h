// What the three-phase bridges into a resistive star share: the network, the
// oscillograph layout with the reference lines at every trace's zero, the
// after-step table and the sweep end. Each circuit keeps its own variables and
// switching law and passes them in.
#pragma once

#include <string>
#include <vector>

#include "circuits/esqueleto.h"

namespace estrella {

// Supply halves about the midpoint 0 (node 1 at +EDC/2, node 2 the negative
// rail), the DC-side shunt (1-3), the first leg's rail shunt (3-4) and output
// shunt (5-6), and the star 6, 7, 8 to the floating point 9 through r0, r0
// and rvar.
void RED(double edc, double r0, double rvar);

// Frames 0 (leg voltages) and 1 (line, star-point and phase voltages), the
// two spectrum frames with their harmonic step, and overlays 4 to 13.
std::vector<esqueleto::TCANALTIEMPO> CANALESTIEMPO(const std::string& titulo0);
std::vector<esqueleto::TCANALESPECTRO> CANALESESPECTRO(const std::string& xlabel);
std::vector<esqueleto::TSUPERPUESTO> SUPERPUESTOS();

// Every after-step call: leg voltage V[6] (memory 1), V[7], V[8], line voltage
// V[6]-V[7] (memory 2), star point V[9], phase voltage V[6]-V[9], the six
// reference lines, then memory 3 (V[6]-V[9]) and memory 4 (V[9]).
std::vector<esqueleto::TSENAL> SENALES();

// Spectra up to `ultimaarmonica`: channel 2 the leg voltage in blue and the
// star point in red on one scale, channel 3 the line voltage in blue and the
// phase voltage in green; with `distorsion` the line voltage's distortion
// between them. Then fresh live frames (the reference-line channels 8 to 13
// keep their pens down) and the restart of the sweep.
std::vector<esqueleto::TBLOQUE> FINDEBARRIDO(int ultimaarmonica, bool distorsion);

}  // namespace estrella
