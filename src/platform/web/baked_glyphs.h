// Glyph tables rasterised at build time by korvel-glifos with the desktop's
// FreeType, so that the page shows the very pixels the desktop shows. The
// browser has neither FreeType nor the fonts, and fetching them at run time
// is not allowed to a static page that must work offline.
#pragma once

#include <cstdint>

namespace wingraph::text::baked {

struct Glyph {
  std::int16_t left, top, width, rows, advance;
  std::uint32_t bitOffset;  // first bit in kBits, rows of `width` bits
};

struct Face {
  const char* family;
  bool bold;
  int height;  // as in text::FontKey
  int cellHeight, ascent;
  std::uint32_t firstGlyph;  // 256 glyphs from here in kGlyphs
};

extern const Face kFaces[];
extern const int kFaceCount;
extern const Glyph kGlyphs[];
extern const std::uint8_t kBits[];  // most significant bit first

}  // namespace wingraph::text::baked
