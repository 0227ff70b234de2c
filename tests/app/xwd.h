// Screenshots of the X server as `xwd -root` writes them, read into RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xwd {

struct TIMAGEN {
  int ANCHO = 0;
  int ALTO = 0;
  std::vector<std::uint32_t> RGB;  // 0xRRGGBB, row by row
  std::uint32_t EN(int x, int y) const { return RGB[static_cast<std::size_t>(y) * ANCHO + x]; }
};

// Parses a TrueColor image of 24 or 32 bits per pixel. False for anything else.
bool LEER(const std::string& datos, TIMAGEN& imagen);

// The same from a PNG file (korvel-batch's screen), to set beside a screenshot.
bool LEERPNG(const std::string& archivo, TIMAGEN& imagen);

}  // namespace xwd
