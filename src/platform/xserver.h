// A private X server (Xvfb) for the window tests and benchmarks: each caller
// gets a display number of its own from the server itself (-displayfd), so
// parallel runs never collide.
#pragma once

#include <string>

namespace xserver {

// Starts Xvfb with one screen of width x height x 24 and returns its display
// name (":N"), or an empty string when no server can be started.
std::string Start(int width, int height);
// Stops the server started by Start (no-op when none runs).
void Stop();

}  // namespace xserver
