// A page writes no files: what it shows is in its canvases, which the
// browser itself can save.
#include "platform/png.h"

namespace wingraph::png {

bool WriteIndexed(const std::string&, int, int, const std::uint8_t*, const PaletteEntry*, int) {
  return false;
}

bool WriteRgb(const std::string&, int, int, const std::uint8_t*) { return false; }

}  // namespace wingraph::png
