// Where the text module gets its glyphs: FreeType on the desktop, tables baked
// at build time in the browser (from the same FreeType rendering, so both
// show the same pixels). The text module holds its own lock around every call.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wingraph::text::glyphs {

struct Glyph {
  int left = 0;     // from the pen position to the first column of the bitmap
  int top = 0;      // from the baseline up to the first row of the bitmap
  int width = 0, rows = 0;
  int advance = 0;  // pixels the pen moves on
  const std::uint8_t* bits = nullptr;  // width * rows bytes, 0 or 1
};

struct Face;

// The face of a font key; it lives to the end of the program.
Face& Find(const FontKey& key);
Metrics MetricsOf(const Face& face);
// The glyph a Windows-1252 byte shows in the face.
const Glyph& GlyphOf(Face& face, unsigned char byte);

}  // namespace wingraph::text::glyphs
