/*
 * Turns a raw `xwd` dump into a TIMAGEN of 0xRRGGBB words. It reads the big-endian 32-bit header
 * fields by index, then reads each pixel's bytes in the dump's own byte order. It pulls out each
 * channel with the header's red, green and blue masks. LEERPNG fills the same layout from a PNG
 * through libpng's simplified API, so a screenshot and a batch screen compare word for word.
 */
#include "xwd.h"

#include <png.h>

namespace xwd {

namespace {

// Field `indice` is bytes 4*indice .. 4*indice+3, so the caller must have checked that the string
// is long enough.
std::uint32_t CAMPO(const std::string& d, int indice) {  // the header is big-endian
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(d[indice * 4 + i]);
  return v;
}

// Counts trailing zero bits; a mask of 0x00FF00 gives 8, and a zero mask gives 0.
int DESPLAZAMIENTO(std::uint32_t mascara) {
  int s = 0;
  while (mascara != 0 && (mascara & 1u) == 0) {
    mascara >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

bool LEER(const std::string& d, TIMAGEN& imagen) {
  // Field 0 is the header size, 1 the file version (7), 4 and 5 width and height, 7 byte order, 11
  // bits per pixel, 12 bytes per line, 14 to 16 the masks, 19 the colour entry count.
  if (d.size() < 100) return false;
  const std::uint32_t cabecera = CAMPO(d, 0);
  const std::uint32_t ancho = CAMPO(d, 4), alto = CAMPO(d, 5);
  const std::uint32_t orden = CAMPO(d, 7), bpp = CAMPO(d, 11), linea = CAMPO(d, 12);
  const std::uint32_t mr = CAMPO(d, 14), mg = CAMPO(d, 15), mb = CAMPO(d, 16);
  const std::uint32_t ncolores = CAMPO(d, 19);
  if (CAMPO(d, 1) != 7 || (bpp != 32 && bpp != 24)) return false;
  // Pixels start after the header and the 12-byte colour entries.
  const std::size_t inicio = cabecera + 12u * ncolores;
  if (d.size() < inicio + static_cast<std::size_t>(linea) * alto) return false;
  imagen.ANCHO = static_cast<int>(ancho);
  imagen.ALTO = static_cast<int>(alto);
  imagen.RGB.assign(static_cast<std::size_t>(ancho) * alto, 0);
  const int bytes = static_cast<int>(bpp / 8);
  for (std::uint32_t y = 0; y < alto; ++y) {
    for (std::uint32_t x = 0; x < ancho; ++x) {
      const char* p = d.data() + inicio + static_cast<std::size_t>(y) * linea + x * bytes;
      std::uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) {
        const std::uint32_t b = static_cast<unsigned char>(p[i]);
        // Byte order 0 puts the first byte lowest; bytes 11 22 33 then read as 0x332211, otherwise
        // as 0x112233.
        v |= orden == 0 ? b << (8 * i) : b << (8 * (bytes - 1 - i));
      }
      const std::uint32_t r = (v & mr) >> DESPLAZAMIENTO(mr);
      const std::uint32_t g = (v & mg) >> DESPLAZAMIENTO(mg);
      const std::uint32_t b = (v & mb) >> DESPLAZAMIENTO(mb);
      imagen.RGB[static_cast<std::size_t>(y) * ancho + x] = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

bool LEERPNG(const std::string& archivo, TIMAGEN& imagen) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, archivo.c_str())) return false;
  // PNG_FORMAT_RGB gives three bytes per pixel, and row stride 0 packs the rows with no gap.
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return false;
  imagen.ANCHO = static_cast<int>(png.width);
  imagen.ALTO = static_cast<int>(png.height);
  imagen.RGB.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < imagen.RGB.size(); ++i) {
    imagen.RGB[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  }
  return true;
}

}  // namespace xwd
