/*
 * Writes PNG files through libpng. WriteIndexed and WriteRgb choose the colour type and bytes per
 * pixel. WriteFile points a row table into the caller's contiguous buffer and opens the file.
 * Write then runs libpng under a setjmp handler that turns any libpng error into false.
 */
#include "platform/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace wingraph::png {

namespace {

// Only plain pointers live across setjmp here, so libpng's longjmp on an
// error skips no destructor.
bool Write(std::FILE* file, int width, int height, int colourType, png_bytep* rows,
           const PaletteEntry* palette, int paletteSize) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives nonzero when libpng jumps back after an error; that path, like a failed info
  // allocation, frees what exists and reports false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // paletteSize must be at most 256, the size of this array.
  png_color colours[256];
  if (palette) {
    for (int i = 0; i < paletteSize; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, paletteSize);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteFile(const std::string& path, int width, int height, int colourType,
               const std::uint8_t* pixels, int bytesPerPixel, const PaletteEntry* palette,
               int paletteSize) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(pixels) + static_cast<std::size_t>(y) * width * bytesPerPixel;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = Write(file, width, height, colourType, rows.data(), palette, paletteSize);
  // The file is closed even when writing failed, and a failed close also gives false.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

bool WriteIndexed(const std::string& path, int width, int height, const std::uint8_t* pixels,
                  const PaletteEntry* palette, int paletteSize) {
  return WriteFile(path, width, height, PNG_COLOR_TYPE_PALETTE, pixels, 1, palette, paletteSize);
}

bool WriteRgb(const std::string& path, int width, int height, const std::uint8_t* pixels) {
  return WriteFile(path, width, height, PNG_COLOR_TYPE_RGB, pixels, 3, nullptr, 0);
}

}  // namespace wingraph::png
