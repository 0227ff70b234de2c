// Glyphs rendered by FreeType from the fonts fontconfig finds: monochrome,
// hinted for the pixel grid, as the surface (palette colours only) needs.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/glyphs.h"

namespace wingraph::text::glyphs {

// A cached face at one FontKey: the FreeType face, the metrics worked out in Find, and one lazily
// filled slot per byte whose bits vector owns the storage that glyph.bits points into.
struct Face {
  FontKey key;
  FT_Face face = nullptr;
  Metrics metrics{};
  struct Slot {
    bool loaded = false;
    Glyph glyph;
    std::vector<std::uint8_t> bits;
  } slots[256];
};

namespace {

FT_Library library = nullptr;
// Each Face sits behind a unique_ptr, so references returned by Find stay valid when the vector
// grows; faces are never removed.
std::vector<std::unique_ptr<Face>> faces;

// Windows-1252 bytes 0x80..0x9F; unassigned bytes keep their own value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80..0x9F need the table; every other byte's value is already its Unicode code point.
char32_t Unicode(unsigned char b) {
  return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}

// Never returns: it flushes the message and ends the process with status 1, so callers need no
// fallback path.
[[noreturn]] void MissingFont(const std::string& family) {
  std::fprintf(stderr,
               "Korvel: the font \"%s\" was not found. Install the Debian package "
               "fonts-liberation2 (apt-get install fonts-liberation2).\n",
               family.c_str());
  std::fflush(stderr);
  std::exit(1);
}

// The file of the family through fontconfig; fontconfig always offers some
// substitute, so the family of the match must be the one asked for.
std::string FindFontFile(const std::string& family, bool bold, int& index) {
  // A failed FcInit, an empty match or a different family all end in MissingFont rather than a
  // silent substitute.
  if (!FcInit()) MissingFont(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match) {
    FcChar8* got = nullptr;
    FcChar8* path = nullptr;
    // The index is read only after the family check passes; a match without FC_INDEX uses face 0
    // of the file.
    if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(got), family.c_str()) == 0) {
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
  }
  if (file.empty()) MissingFont(family);
  return file;
}

}  // namespace

Face& Find(const FontKey& key) {
  for (auto& inst : faces)
    if (inst->key == key) return *inst;
  // The FreeType library is created once, on the first face that is not already cached.
  if (!library && FT_Init_FreeType(&library) != 0) MissingFont(key.family);
  int index = 0;
  const std::string file = FindFontFile(key.family, key.bold, index);
  auto inst = std::make_unique<Face>();
  inst->key = key;
  if (FT_New_Face(library, file.c_str(), index, &inst->face) != 0) MissingFont(key.family);
  FT_Face f = inst->face;
  const double upem = f->units_per_EM, asc = f->ascender, desc = f->descender;
  // span is ascent to descent in font units (descender is negative); a font reporting no span
  // falls back to the em size.
  const double span = asc - desc > 0 ? asc - desc : upem;
  int ppem;
  if (key.height > 0) {
    // For a cell height the em is scaled down to fit: height 16, upem 2048, asc 1854, desc -434
    // gives span 2288, ppem int(14.32) = 14 and ascent lround(12.96) = 13.
    ppem = std::max(1, static_cast<int>(key.height * upem / span));
    inst->metrics.cellHeight = key.height;
    inst->metrics.ascent = static_cast<int>(std::lround(key.height * asc / span));
  } else {
    // For an em size the cell grows: height -16 gives ppem 16, cell lround(16 * 2288 / 2048) = 18
    // and ascent lround(14.48) = 14 with the same font.
    ppem = std::max(1, -key.height);
    inst->metrics.cellHeight = static_cast<int>(std::lround(ppem * span / upem));
    inst->metrics.ascent = static_cast<int>(std::lround(ppem * asc / upem));
  }
  FT_Set_Pixel_Sizes(f, 0, ppem);
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  faces.push_back(std::move(inst));
  return *faces.back();
}

Metrics MetricsOf(const Face& face) { return face.metrics; }

const Glyph& GlyphOf(Face& inst, unsigned char byte) {
  Face::Slot& slot = inst.slots[byte];
  Glyph& g = slot.glyph;
  if (slot.loaded) return g;
  // Marked loaded before loading, so a byte whose load or render fails is not retried and keeps
  // whatever the slot's glyph already held.
  slot.loaded = true;
  FT_Face f = inst.face;
  const FT_UInt index = FT_Get_Char_Index(f, Unicode(byte));
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return g;
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& bm = f->glyph->bitmap;
  g.left = f->glyph->bitmap_left;
  g.top = f->glyph->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  // advance.x is in 1/64 pixel; adding 32 before the shift rounds to nearest, so 600 becomes 632
  // >> 6 = 9.
  g.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
  slot.bits.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      // In mono bitmaps bit 7 of each byte is the leftmost pixel (x 10 reads byte 1, bit 5); any
      // other pixel mode counts a grey level of 128 or more as on.
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                          : row[x] >= 128;
      slot.bits[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
    }
  }
  g.bits = slot.bits.data();
  return g;
}

}  // namespace wingraph::text::glyphs
