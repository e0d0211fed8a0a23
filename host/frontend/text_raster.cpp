/*
 * Turns the clock into a blink phase, and a page of character and attribute cells into one colour
 * number per pixel. The phase goes through blink_attribute for each cell before its colours are
 * split.
 */
#include "host/frontend/text_raster.h"

int blink_phase(bool blink_enabled, bool blink_suppressed, int half_period_ms, uint32_t now_ms) {
  if (!blink_enabled) return 0;
  if (blink_suppressed || half_period_ms <= 0) return 1;
  uint32_t half = uint32_t(half_period_ms);
  // With a half period of 267, times 0 to 266 give phase 1, 267 to 533 give 2, and 534 starts
  // over.
  return now_ms % (2 * half) < half ? 1 : 2;
}

void text_rasterise(const uint8_t *page, bool eighty_columns, int phase, const uint8_t *font,
                    int font_height, uint8_t *pixels) {
  const int columns = eighty_columns ? 80 : 40;
  const int scale = eighty_columns ? 1 : 2;  // pixels per glyph pixel across
  const int width = 640;
  for (int row = 0; row < 25; row++)
    for (int col = 0; col < columns; col++) {
      const uint8_t *cell = page + (row * columns + col) * 2;
      uint8_t attr = blink_attribute(cell[1], phase);
      uint8_t fg = attr & 15, bg = attr >> 4;
      const uint8_t *glyph = font + cell[0] * font_height;
      for (int y = 0; y < font_height; y++) {
        uint8_t *out = pixels + (row * font_height + y) * width + col * 8 * scale;
        // The top bit is the leftmost pixel. Dividing x by the scale uses each font bit twice in
        // 40 columns.
        for (int x = 0; x < 8 * scale; x++) out[x] = (glyph[y] << (x / scale)) & 0x80 ? fg : bg;
      }
    }
}
