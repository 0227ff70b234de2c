// The platform thread: it creates and owns every SDL window, pumps their
// events into the key and mouse rings (and the form's clicks), and presents
// the drawing surface continuously. Other threads reach it only through these
// calls, which hand work over to it.
#pragma once

#include <string>

#include "platform/wingraph.h"

namespace forms {
class Form;
}

namespace wingraph::window {

// Opens the borderless full-desktop graphics window; on success the surface
// has been reset to the window's size. False when no video system or window
// can be had.
bool OpenGraph(const std::string& title);
// Closes the graphics window; harmless when it is not open.
void CloseGraph();
// Moves the pointer when the graphics window has the input focus.
void WarpMouse(int x, int y);
// Shows the form in a window of its own (replacing any form shown before).
bool ShowForm(forms::Form* form);
// The form's look changed (an item added, the busy state changed).
void FormChanged();
void CloseForm();
// Writes the form's pixels as a PNG; false when no form window exists.
bool SaveFormPng(const std::string& path);
// Plays a tone on the default audio device; false when there is none.
bool PlayTone(int frequency, int duration_ms);
// True once the connection to the display is gone (the server stopped, the
// window killed). The platform thread stops for good at that moment: every
// call above returns at once from then on, without touching the display.
bool DisplayLost();
// Reads one line of standard input, or up to its end; returns early on a
// close request on the graphics window or when the display is lost.
ConsoleWait WaitForConsoleLine();

}  // namespace wingraph::window
