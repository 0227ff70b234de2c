// The three standard descriptors, made sure to exist before a program opens
// any file of its own.
#pragma once

#include <string>

namespace descriptors {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed (read
// for 0, write for 1 and 2). A program started with one of them closed would
// otherwise hand that number to the first file it opens (the trace log), and
// whatever it writes to standard output or error, or reads from standard
// input, would go to that file instead.
void OpenClosedOnDevNull();

// Whether standard output is closed: asked before OpenClosedOnDevNull, which
// gives it /dev/null, where a program's result would vanish unsaid.
bool StdoutClosed();

// Writes TEXT whole to standard output and flushes it; false, with the
// error's text in REASON, when it cannot (a full device, a broken pipe, a
// closed descriptor).
bool WriteStdout(const std::string& text, std::string& reason);

}  // namespace descriptors
