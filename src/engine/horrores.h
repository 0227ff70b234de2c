// The program's single fatal error report.
#pragma once

#include <string>

namespace horrores {

// Closes the graphics window. The graphics layer installs it when it opens
// the window and should clear it (or make it harmless) when the window closes.
inline void (*CloseGraphicsHook)() = nullptr;

// Closes the graphics window, writes the four-line report to standard output,
// waits for one line on standard input (returns at once at end of input) and
// ends the program with exit code 1. The message is a CP850 byte string.
[[noreturn]] void ERROR(const std::string& message);

// The program's texts are CP850 bytes; a Linux console expects UTF-8.
std::string CP850ToUTF8(const std::string& text);

}  // namespace horrores
