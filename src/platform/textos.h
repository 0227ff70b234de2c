// The texts a student reads, in the language chosen. The Spanish text (CP850)
// is its own message id: a text without a translation, or any text while the
// language is Spanish, is shown as it is. The translations come from po/*.po,
// compiled into the program at build time (textos_tabla.h).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace textos {

// The program's own language, and the one in force at start.
inline const std::string ESPANOL = "es";

// The text of ES in the language in force (CP850).
std::string TR(const std::string& ES);

// Makes CODIGO ("es", "en", ...) the language in force; false (and nothing
// changed) when there is no catalogue for it.
bool FIJARIDIOMA(const std::string& CODIGO);
std::string IDIOMA();
// Spanish first, then every language with a catalogue, by code.
std::vector<std::string> IDIOMAS();
// The language ENV asks for: KORVEL_LANG, else LC_MESSAGES or LANG when it
// starts with the code of a catalogue ("en_GB.UTF-8"); Spanish otherwise.
// GETENV is std::getenv in the program; tests hand in their own.
std::string IDIOMADELENTORNO(const char* (*GETENV)(const char*));
std::string IDIOMADELENTORNO();

// A count with its noun: "1 barrido", "16 barridos", "0 barridos". Both
// languages take the singular for one alone. UNO and VARIOS are message ids
// (Spanish, with their English in po/en.po); a text still kept in English
// passes its English forms, which have no entry and stay as they are.
std::string CUENTA(long long N, const std::string& UNO, const std::string& VARIOS);

// Whether CODIGO's catalogue holds an entry for ES.
bool TRADUCIDO(const std::string& CODIGO, const std::string& ES);

// Every message id TR was asked for since the last OLVIDARPEDIDOS (empty
// texts aside), so tests can check that what reached the screen is translated.
std::set<std::string> PEDIDOS();
void OLVIDARPEDIDOS();

}  // namespace textos
