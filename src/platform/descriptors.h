// The three standard descriptors, made sure to exist before a program opens
// any file of its own.
#pragma once

namespace descriptors {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed (read
// for 0, write for 1 and 2). A program started with one of them closed would
// otherwise hand that number to the first file it opens (the trace log), and
// whatever it writes to standard output or error, or reads from standard
// input, would go to that file instead.
void OpenClosedOnDevNull();

}  // namespace descriptors
