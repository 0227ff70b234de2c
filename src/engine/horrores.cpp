/*
 * Writes the fatal report and the loss-of-display line. ERROR and PANTALLAPERDIDA both close the
 * graphics through CERRARGRAFICOS before they write anything, and both end with exit code 1.
 * Report text goes through TRADUCIR when it is set, then through CP850ToUTF8. That function keeps
 * each byte below 0x80 and maps each higher byte through the 128-entry table, and AppendUTF8
 * encodes the result.
 */
#include "engine/horrores.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace horrores {

namespace {

// Unicode code points of CP850 bytes 0x80..0xFF.
constexpr uint16_t kCP850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Code points here come from bytes below 0x80 or from the table, all below 0x10000, so three bytes
// suffice; e.g. 0x100 gives 0xC4 0x80.
void AppendUTF8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Nothing is flushed here; ERROR flushes the chosen stream after its last line.
void WriteLine(const std::string& cp850) {
  std::string line = CP850ToUTF8(cp850);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), INFORMEENERRORES ? stderr : stdout);
}

}  // namespace

void LEERLINEA() {
  // One line, or nothing at all when the input is closed or at its end.
  int c;
  do {
    c = std::getchar();
  } while (c != '\n' && c != EOF);
}

std::string CP850ToUTF8(const std::string& text) {
  std::string out;
  // Each byte becomes at most three bytes; twice the size covers mostly single-byte text, and the
  // string grows past it when needed.
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    AppendUTF8(out, c < 0x80 ? c : kCP850High[c - 0x80]);
  }
  return out;
}

namespace {

void CERRARGRAFICOS() {
  // Taken out first, so a hook that fails and reports again cannot recurse.
  void (*closeGraphics)() = CloseGraphicsHook;
  CloseGraphicsHook = nullptr;
  if (closeGraphics != nullptr) closeGraphics();
}

}  // namespace

void PANTALLAPERDIDA() {
  CERRARGRAFICOS();
  // Text already buffered on stdout comes out ahead of the line on stderr.
  std::fflush(stdout);
  std::fputs("Korvel: the display was lost.\n", stderr);
  std::exit(1);
}

void ERROR(const std::string& message) {
  CERRARGRAFICOS();

  // TRADUCIR is read on each call, so a lookup installed after start-up still applies.
  const auto texto = [](const std::string& es) { return TRADUCIR ? TRADUCIR(es) : es; };
  WriteLine("Horror! $#@$#%^&*&^%");
  WriteLine("");
  WriteLine(texto(message));
  WriteLine(texto("... ENTER para finalizar"));
  std::fflush(INFORMEENERRORES ? stderr : stdout);

  // The wait comes before exit so the report can be read; with LEERLINEA it returns at once once
  // standard input has ended.
  ESPERARENTER();
  std::exit(1);
}

}  // namespace horrores
