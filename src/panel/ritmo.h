// The pace of a running circuit: how fast simulated time goes by against the
// wall clock, stepped with the keys "+" and "-", and what the window shows at
// each pace. At full speed the engine never waits and the window shows whole
// sweeps only; at a set pace the engine sleeps to keep it and the window
// shows the drawing as it goes, so the beam is seen to travel.
#pragma once

#include <functional>
#include <string>

namespace ritmo {

enum TRITMO : int { MAXIMO, DIEZVECES, TIEMPOREAL, DECIMO, CENTESIMO };
inline constexpr int NRITMOS = 5;

TRITMO ACTUAL();
// Sets the pace and the window's presentation that goes with it.
void FIJAR(TRITMO RITMO);
// "+" steps one pace faster, "-" one slower, stopping at full speed and at
// 1/100. True when the key is one of the two (even at a limit).
bool TECLA(char LETRA);

// Simulated seconds per wall-clock second; 0 at full speed.
double FACTOR(TRITMO RITMO);
// CP850 name of a pace, as the panel shows it: "máxima", "10x", "1/100".
std::string NOMBRE(TRITMO RITMO);
// The panel caption for the present pace.
std::string CARTEL();

// After every accepted step, with the engine's time: at a set pace, waits
// until the wall clock has caught up with the simulated time. Time moved back
// at a sweep end is not counted; after a stall of the simulation (pause,
// credits, a slow step) the pace starts afresh instead of racing to catch up.
// While it waits, `atender` (the panel's polling pass) is called whenever a
// key or a mouse event is waiting, so that input typed during a long wait
// is taken in order as it comes instead of piling up until the rings drop
// the oldest.
void PASO(double T, const std::function<void()>& atender = {});

}  // namespace ritmo
