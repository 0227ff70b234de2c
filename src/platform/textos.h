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
// The language a user's word names: a code or a locale in either case
// ("en", "EN", "en_US.UTF-8", "en-US"); "" when no catalogue (nor Spanish)
// answers to it.
std::string CODIGODE(const std::string& PEDIDO);
// The message that says an asked-for language is not known and Spanish is
// used (UTF-8, one line); DONDE names what asked ("KORVEL_LANG", "--lang").
std::string AVISOIDIOMA(const std::string& DONDE, const std::string& PEDIDO);
// The language ENV asks for: KORVEL_LANG (in any form CODIGODE takes), else
// the first of LC_ALL, LC_MESSAGES and LANG that is set when its language
// has a catalogue ("en_GB.UTF-8"); Spanish otherwise. A KORVEL_LANG no
// catalogue answers to leaves the message in AVISO (a locale's language is
// the machine's, not a choice made for Korvel, so it is followed silently).
// CONLOCALE false reads KORVEL_LANG alone. GETENV is std::getenv in the
// program; tests hand in their own.
std::string IDIOMADELENTORNO(const char* (*GETENV)(const char*), std::string& AVISO,
                             bool CONLOCALE = true);
// As above with the process's environment; the message goes to standard
// error, once per process.
std::string IDIOMADELENTORNO(bool CONLOCALE = true);

// Every catalogue's translation of ES (the Spanish text first), so that a
// value typed in any language can be recognised.
std::vector<std::string> TRADUCCIONES(const std::string& ES);

// TR(ES) as UTF-8, for the console.
std::string TRUTF8(const std::string& ES);
// TRUTF8(ES) with each "%s" in turn replaced by the next of VALORES (UTF-8
// already, as the user typed them or as they were converted), for messages
// on the console; "%%" is a "%". This is the one way a translated text with
// values is put together: no translation is ever handed to printf, and one
// whose %-marks are not those of ES gives way to ES (see RELLENAR).
std::string TRF(const std::string& ES, const std::vector<std::string>& VALORES);
// TRADUCCION with VALORES in its "%s" in turn, when its %-marks ("%%"
// aside) are ES's in the same order; ES with them otherwise, so a catalogue
// that slipped past the build's check still says everything, in Spanish.
// A missing value is left empty and a value too many is left out.
std::string RELLENAR(const std::string& ES, const std::string& TRADUCCION,
                     const std::vector<std::string>& VALORES);
// A CP850 text as UTF-8.
std::string UTF8(const std::string& CP850);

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
