// Monochrome text with FreeType from fonts found through fontconfig. Used by
// the drawing surface (palette colours only, so no antialiasing) and by the
// form toolkit. Thread-safe: every call holds the module's own lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wingraph::text {

// The Windows-1252 bytes the surface shows for a CP850 text: the nine letters
// of the Spanish texts are moved, every other byte passes unchanged; the text
// is cut to `limit` bytes first.
std::string Cp850ToWindows1252(const std::string& cp850, std::size_t limit);

// One face at one size. `height` > 0 is the cell height in pixels (ascent plus
// descent), `height` < 0 the em size in pixels (the cell is then taller).
struct FontKey {
  std::string family;  // fontconfig family, e.g. "Liberation Sans"
  bool bold = false;
  int height = 16;
  bool operator==(const FontKey&) const = default;
};

struct Metrics {
  int cellHeight;  // pixels from the top of the cell to its bottom
  int ascent;      // pixels from the top of the cell to the baseline
};

Metrics Measure(const FontKey& font);
// Advance width of a Windows-1252 byte string.
int Width(const FontKey& font, const std::string& bytes);
// Calls ink(dx, dy) for every set pixel of the text laid out in its cell,
// dx in [0, Width), dy in [0, cellHeight): ink outside the cell is dropped,
// so what is drawn never exceeds what Width and the cell height say.
void Render(const FontKey& font, const std::string& bytes,
            const std::function<void(int, int)>& ink);

// The family that stands in for a face name of the desktop toolkits
// ("Arial", "Courier New", ...); other names pass through.
std::string FamilyFor(const std::string& face);

}  // namespace wingraph::text
