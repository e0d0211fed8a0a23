/*
 * Draws a text page into a buffer of one colour number per pixel and has libpng write it as a
 * colour-mapped PNG. The page functions go through write_png_stream, while png_write_indexed
 * brings its own pixels and joins at write_indexed_stream. These helpers leave the file open; the
 * public functions close it and treat a failing close as a failed write, because buffered data may
 * reach the disk only then.
 */
#include "host/record/screenshot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "host/record/record_file.h"

namespace {

int write_indexed_stream(std::FILE *f, const uint8_t *pixels, int width, int height, const uint32_t colours[16]) {
  uint8_t colour_map[16 * 3];
  // Each colour becomes red, green and blue bytes and the top byte is dropped: 0xFF123456 gives
  // 0x12, 0x34, 0x56.
  for (int i = 0; i < 16; i++) {
    colour_map[3 * i] = uint8_t(colours[i] >> 16);
    colour_map[3 * i + 1] = uint8_t(colours[i] >> 8);
    colour_map[3 * i + 2] = uint8_t(colours[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.flags = 0;
  image.colormap_entries = 16;
  // The row stride of 0 tells libpng that the rows follow each other without padding.
  int ok = png_image_write_to_stdio(&image, f, 0, pixels, 0, colour_map);
  png_image_free(&image);
  return ok ? 0 : -1;
}

// Fills the image and writes it; the caller owns the open file.
int write_png_stream(std::FILE *f, const text_view &v, int phase, const uint32_t colours[16]) {
  const int width = text_picture_width(v), height = text_picture_height(v);
  uint8_t *pixels = static_cast<uint8_t *>(std::malloc(size_t(width) * size_t(height)));
  if (!pixels) return -2;
  raster_page(pixels, v, phase);
  int result = write_indexed_stream(f, pixels, width, height, colours);
  std::free(pixels);
  return result;
}

}  // namespace

int screenshot_write_png(const char *path, const text_view &v, int phase, const uint32_t colours[16]) {
  std::FILE *f = std::fopen(path, "wb");
  if (!f) return -1;
  int result = write_png_stream(f, v, phase, colours);
  if (std::fclose(f) != 0) result = -1;
  // The -2 of a failed allocation is folded into the documented -1.
  return result == 0 ? 0 : -1;
}

int png_write_indexed(const char *path, const uint8_t *pixels, int width, int height, const uint32_t colours[16]) {
  std::FILE *f = std::fopen(path, "wb");
  if (!f) return -1;
  int result = write_indexed_stream(f, pixels, width, height, colours);
  if (std::fclose(f) != 0) result = -1;
  return result;
}

int screenshot_save(const text_view &v, int phase, const uint32_t colours[16]) {
  char name[32];
  if (record_pick_name("screen%d.png", name, sizeof name) != 0) return -1;
  std::FILE *f = std::fopen(name, "wb");
  if (!f) {
    std::fprintf(stderr, "Could not open file '%s' for writing!\n", name);
    return -1;
  }
  int result = write_png_stream(f, v, phase, colours);
  // A full disk must not pass silently: libpng's failure gets the same
  // message as a failed allocation.
  if (std::fclose(f) != 0 && result == 0) result = -1;
  if (result != 0) std::fprintf(stderr, "Could not write screenshot!\n");
  return result == 0 ? 0 : -1;
}
