// Glyphs from the tables korvel-glifos baked with the desktop's FreeType.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/web/baked_glyphs.h"

namespace wingraph::text::glyphs {

struct Face {
  FontKey key;
  const baked::Face* table = nullptr;
  Glyph glyphs[256];
  std::vector<std::uint8_t> bits;  // the packed bits, one byte each
};

namespace {

std::vector<std::unique_ptr<Face>> faces;

// A font the tables lack gets the nearest height of its family, with a line
// on the browser's console: the text is shown, if not with the desktop's
// pixels, and the missing size can be added to korvel-glifos.
const baked::Face& Table(const FontKey& key) {
  const baked::Face* best = nullptr;
  for (int i = 0; i < baked::kFaceCount; ++i) {
    const baked::Face& f = baked::kFaces[i];
    if (key.family != f.family) continue;
    if (f.bold == key.bold && f.height == key.height) return f;
    if (!best || std::abs(f.height - key.height) < std::abs(best->height - key.height)) best = &f;
  }
  if (!best) best = &baked::kFaces[0];
  std::fprintf(stderr, "Korvel: no baked glyphs for %s%s at %d; using height %d.\n",
               key.family.c_str(), key.bold ? " bold" : "", key.height, best->height);
  return *best;
}

}  // namespace

Face& Find(const FontKey& key) {
  for (auto& face : faces)
    if (face->key == key) return *face;
  auto face = std::make_unique<Face>();
  face->key = key;
  face->table = &Table(key);
  std::size_t total = 0;
  for (int b = 0; b < 256; ++b) {
    const baked::Glyph& g = baked::kGlyphs[face->table->firstGlyph + b];
    total += static_cast<std::size_t>(g.width) * g.rows;
  }
  face->bits.resize(total);
  std::size_t at = 0;
  for (int b = 0; b < 256; ++b) {
    const baked::Glyph& g = baked::kGlyphs[face->table->firstGlyph + b];
    const std::size_t n = static_cast<std::size_t>(g.width) * g.rows;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t bit = g.bitOffset + i;
      face->bits[at + i] = (baked::kBits[bit / 8] >> (7 - bit % 8)) & 1;
    }
    face->glyphs[b] = Glyph{g.left, g.top, g.width, g.rows, g.advance, face->bits.data() + at};
    at += n;
  }
  faces.push_back(std::move(face));
  return *faces.back();
}

Metrics MetricsOf(const Face& face) {
  return Metrics{face.table->cellHeight, face.table->ascent};
}

const Glyph& GlyphOf(Face& face, unsigned char byte) { return face.glyphs[byte]; }

}  // namespace wingraph::text::glyphs
