// korvel-glifos: writes, as C++ source, the glyph tables of every font the
// program draws with, rasterised by the desktop's own text module, for the
// browser build (which has no FreeType and no font files).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/text.h"

namespace {

using wingraph::text::FontKey;

// The surface's four BGI fonts (three families) at their sizes 1 to 5 and the
// default 16 pixels, and the launcher form's faces.
std::vector<FontKey> Keys() {
  std::vector<FontKey> keys;
  for (const char* family : {"Liberation Mono", "Liberation Sans", "Liberation Serif"})
    for (int height : {8, 16, 24, 32, 40}) keys.push_back({family, false, height});
  keys.push_back({"Liberation Sans", false, -12});
  keys.push_back({"Liberation Sans", true, -27});
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvel-glifos OUTPUT.cpp\n");
    return 2;
  }
  namespace glyphs = wingraph::text::glyphs;
  std::string faces, table;
  std::vector<std::uint8_t> bits;
  std::size_t bitCount = 0;
  std::uint32_t glyphIndex = 0;
  for (const FontKey& key : Keys()) {
    glyphs::Face& face = glyphs::Find(key);
    const wingraph::text::Metrics m = glyphs::MetricsOf(face);
    char line[200];
    std::snprintf(line, sizeof line, "    {\"%s\", %s, %d, %d, %d, %u},\n", key.family.c_str(),
                  key.bold ? "true" : "false", key.height, m.cellHeight, m.ascent, glyphIndex);
    faces += line;
    for (int b = 0; b < 256; ++b) {
      const glyphs::Glyph& g = glyphs::GlyphOf(face, static_cast<unsigned char>(b));
      std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %zu},\n", g.left, g.top, g.width,
                    g.rows, g.advance, bitCount);
      table += line;
      for (int i = 0; i < g.width * g.rows; ++i, ++bitCount) {
        if (bitCount % 8 == 0) bits.push_back(0);
        if (g.bits[i]) bits.back() |= static_cast<std::uint8_t>(0x80 >> (bitCount % 8));
      }
      ++glyphIndex;
    }
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Written by korvel-glifos; do not edit.\n");
  std::fprintf(out, "#include \"platform/web/baked_glyphs.h\"\n\n");
  std::fprintf(out, "namespace wingraph::text::baked {\n\n");
  std::fprintf(out, "const Face kFaces[] = {\n%s};\n", faces.c_str());
  std::fprintf(out, "const int kFaceCount = %zu;\n\n", Keys().size());
  std::fprintf(out, "const Glyph kGlyphs[] = {\n%s};\n\n", table.c_str());
  std::fprintf(out, "const std::uint8_t kBits[] = {");
  for (std::size_t i = 0; i < bits.size(); ++i)
    std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", bits[i]);
  std::fprintf(out, "\n    0};\n\n}  // namespace wingraph::text::baked\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
