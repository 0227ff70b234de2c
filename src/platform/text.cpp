/*
 * Converts CP850 text to Windows-1252 bytes, maps face names to fontconfig families, and measures
 * and inks text through the glyph cache. Every call that reaches that cache (Measure, Width,
 * Render) holds one module-wide mutex, because Find and GlyphOf fill their caches on first use.
 */
#include "platform/text.h"

#include <mutex>
#include <strings.h>

#include "platform/glyphs.h"

namespace wingraph::text {

namespace {

// Serialises every call into the glyph module, whose face list and per-byte slots are filled
// lazily and are not locked on their own.
std::mutex lock;

}  // namespace

std::string Cp850ToWindows1252(const std::string& cp850, std::size_t limit) {
  // substr keeps the whole text when limit is past its end; the switch then rewrites only the nine
  // listed bytes in place.
  std::string out = cp850.substr(0, limit);
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case 0xA0: c = '\xE1'; break;  // a acute
      case 0x82: c = '\xE9'; break;  // e acute
      case 0xA1: c = '\xED'; break;  // i acute
      case 0xA2: c = '\xF3'; break;  // o acute
      case 0xA3: c = '\xFA'; break;  // u acute
      case 0xA4: c = '\xF1'; break;  // n tilde
      case 0xA5: c = '\xD1'; break;  // N tilde
      case 0xA7: c = '\xBA'; break;  // masculine ordinal
      case 0xA6: c = '\xAA'; break;  // feminine ordinal
      default: break;
    }
  }
  return out;
}

Metrics Measure(const FontKey& font) {
  std::lock_guard<std::mutex> guard(lock);
  return glyphs::MetricsOf(glyphs::Find(font));
}

int Width(const FontKey& font, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(lock);
  glyphs::Face& inst = glyphs::Find(font);
  int w = 0;
  for (char c : bytes) w += glyphs::GlyphOf(inst, static_cast<unsigned char>(c)).advance;
  return w;
}

void Render(const FontKey& font, const std::string& bytes,
            const std::function<void(int, int)>& ink) {
  std::lock_guard<std::mutex> guard(lock);
  glyphs::Face& inst = glyphs::Find(font);
  int total = 0;
  // A first pass sums the advances so that total can clip ink on the right to exactly what Width
  // reports for the same bytes.
  for (char c : bytes) total += glyphs::GlyphOf(inst, static_cast<unsigned char>(c)).advance;
  const Metrics metrics = glyphs::MetricsOf(inst);
  const int cell = metrics.cellHeight;
  int pen = 0;
  for (char c : bytes) {
    const glyphs::Glyph& g = glyphs::GlyphOf(inst, static_cast<unsigned char>(c));
    const int x0 = pen + g.left;
    // The glyph's top is measured up from the baseline, so with ascent 13 and top 10 its first row
    // lands at dy 3; rows outside [0, cell) are skipped.
    const int y0 = metrics.ascent - g.top;
    for (int y = 0; y < g.rows; ++y) {
      const int dy = y0 + y;
      if (dy < 0 || dy >= cell) continue;
      const std::uint8_t* row = g.bits + static_cast<std::size_t>(y) * g.width;
      for (int x = 0; x < g.width; ++x) {
        const int dx = x0 + x;
        if (row[x] && dx >= 0 && dx < total) ink(dx, dy);
      }
    }
    pen += g.advance;
  }
}

// Names are compared case-insensitively, and an empty name or "default" also yields the sans
// family.
std::string FamilyFor(const std::string& face) {
  if (strcasecmp(face.c_str(), "Courier New") == 0) return "Liberation Mono";
  if (strcasecmp(face.c_str(), "Times New Roman") == 0) return "Liberation Serif";
  if (strcasecmp(face.c_str(), "Arial") == 0 || strcasecmp(face.c_str(), "MS Sans Serif") == 0 ||
      face.empty() || strcasecmp(face.c_str(), "default") == 0)
    return "Liberation Sans";
  return face;
}

}  // namespace wingraph::text
