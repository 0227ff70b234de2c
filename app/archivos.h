// The files korvel-batch writes: whole or not at all, with the reason when
// one cannot be written.
#pragma once

#include <functional>
#include <string>

namespace archivos {

// Writes the file `archivo` whole or not at all: `escribir` writes the
// temporary path it is given, beside the target, which then replaces the
// target in one step, with the target's mode (and owner, where the process
// may). The target is the file `archivo` names once its symbolic links are
// followed: the links stay links. When `escribir` fails, or SIGINT or SIGTERM
// ends the program meanwhile, the temporary file is removed and the target is
// left as it was (the signal still ends the program, with its usual status).
// A target that exists and is no regular file (a terminal, /dev/stdout) is
// written directly. Two cannot be replaced and are written in place, which is
// not atomic: a file with other hard links (which would keep the old
// contents), and one in a directory where no temporary can be made (a
// read-only one); SIGINT and SIGTERM then wait until it is written whole,
// but a writer that fails midway leaves it half written. Returns whether the
// file was written.
bool ESCRIBIRENTERO(const std::string& archivo,
                    const std::function<bool(const std::string& ruta)>& escribir);

// Writes `datos` to `archivo`: "" when done, else the system's reason.
std::string ESCRIBIRARCHIVO(const std::string& archivo, const std::string& datos);
// The screen as a PNG file: "" when done, else the reason.
std::string GUARDARPNG(const std::string& archivo);
// Writes a file whole or not at all (ESCRIBIRENTERO) through `escribir`,
// which returns "" or its reason: "" when done, else the reason.
std::string ESCRIBIRCONMOTIVO(const std::string& archivo,
                              const std::function<std::string(const std::string&)>& escribir);
// Says on standard error that `archivo` could not be written, and why.
void NOESCRITO(const std::string& archivo, const std::string& motivo);
// All of `datos` to the descriptor, through interrupted writes; a write that
// fails otherwise ends it.
void ESCRIBIRTODO(int fd, const std::string& datos);

}  // namespace archivos
