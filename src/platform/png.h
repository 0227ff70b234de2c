// PNG files written with libpng.
#pragma once

#include <cstdint>
#include <string>

namespace wingraph::png {

struct PaletteEntry {
  std::uint8_t r, g, b;
};

// One byte per pixel indexing `palette`.
bool WriteIndexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                  const PaletteEntry* palette, int paletteSize);
// Three bytes per pixel, red, green, blue.
bool WriteRgb(const std::string& path, int width, int height, const std::uint8_t* pixels);

}  // namespace wingraph::png
