// The program's single fatal error report.
#pragma once

#include <string>

namespace horrores {

// Closes the graphics window. The graphics layer installs it when it opens
// the window and should clear it (or make it harmless) when the window closes.
inline void (*CloseGraphicsHook)() = nullptr;

// Reads one line of standard input (nothing at the end of input): the user's
// Enter on the console.
void LEERLINEA();

// How the program waits for the user's Enter on the console. A front end
// without a console (the web page) puts its own wait here before it starts.
inline void (*ESPERARENTER)() = LEERLINEA;

// The report's texts in the language chosen: the program puts its lookup
// here at start-up (the engine knows no catalogue). Unset, the Spanish texts
// are written as they are.
inline std::string (*TRADUCIR)(const std::string& ES) = nullptr;

// Where the report goes: standard output, where the console's user reads it
// (false), or standard error, for a tool whose standard output is its result
// (korvel-batch).
inline bool INFORMEENERRORES = false;

// Closes the graphics window, writes the four-line report to standard output
// (standard error with INFORMEENERRORES), waits for one line on standard
// input (returns at once at end of input) and ends the program with exit
// code 1. The message is a CP850 byte string.
[[noreturn]] void ERROR(const std::string& message);

// The end of the program when the display is lost (the window killed, the
// X server gone), called by the thread that runs the program once it sees
// the loss: closes the graphics window (harmless by then), writes one line on
// standard error and ends the program with exit code 1, its exit procedures
// run (the trace log is closed). Nobody is left to read a report or press
// Enter, so it neither writes the report nor waits.
[[noreturn]] void PANTALLAPERDIDA();

// The program's texts are CP850 bytes; a Linux console expects UTF-8.
std::string CP850ToUTF8(const std::string& text);

}  // namespace horrores
