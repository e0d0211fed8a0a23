/*
 * Expands font rows into pixels to draw a page of character cells into an image. raster_page walks
 * the cells and passes each attribute through blink_transform, so raster_cell draws the colours it
 * is handed and knows nothing of blinking. The mask table is filled during static initialisation
 * and is only read afterwards.
 */
#include "host/record/text_raster.h"

#include <cstring>

int blink_phase_at(bool enabled, bool suppressed, int32_t half_period_ms, uint32_t now_ms) {
  if (!enabled) return BLINK_PHASE_OFF;
  if (suppressed || half_period_ms <= 0) return BLINK_PHASE_VISIBLE;
  // With a half period of 250, time 499 gives 499 % 500 = 499 and is hidden, while 500 gives 0 and
  // is visible again. Unsigned arithmetic lets 2 * half fit even for the largest int32_t.
  uint32_t half = uint32_t(half_period_ms);
  return now_ms % (2 * half) >= half ? BLINK_PHASE_HIDDEN : BLINK_PHASE_VISIBLE;
}

namespace {

// For every glyph row byte, 8 pixel bytes that are 0xFF where the bit is set
// (leftmost pixel first in memory), so a row is drawn with two masks.
struct row_masks {
  uint64_t single[256];
  uint64_t doubled[256][2];
  row_masks() {
    for (int b = 0; b < 256; b++) {
      uint8_t px[16];
      for (int x = 0; x < 8; x++) px[2 * x] = px[2 * x + 1] = (b & (0x80 >> x)) ? 0xFF : 0;
      uint8_t one[8];
      for (int x = 0; x < 8; x++) one[x] = px[2 * x];
      std::memcpy(&single[b], one, 8);
      std::memcpy(doubled[b], px, 16);
    }
  }
};
const row_masks masks;

}  // namespace

void raster_cell(uint8_t *dst, size_t stride, const text_view &v, uint8_t character, uint8_t attr) {
  const uint8_t fg = attr & 0x0F, bg = attr >> 4;
  const uint8_t *glyph = v.font + size_t(character) * size_t(v.cell_height);
  const int repeat = v.columns <= 40 ? 2 : 1;
  if (v.cell_width == 8) {
    // The multiplication copies the 4-bit colour into all eight bytes: 0x0E becomes
    // 0x0E0E0E0E0E0E0E0E. Each mask byte then picks foreground or background for one pixel.
    const uint64_t fg8 = 0x0101010101010101ull * fg, bg8 = 0x0101010101010101ull * bg;
    for (int y = 0; y < v.cell_height; y++) {
      uint8_t *out = dst + size_t(y) * stride;
      if (repeat == 1) {
        const uint64_t m = masks.single[glyph[y]], px = (m & fg8) | (~m & bg8);
        std::memcpy(out, &px, 8);
      } else {
        for (int half = 0; half < 2; half++) {
          const uint64_t m = masks.doubled[glyph[y]][half], px = (m & fg8) | (~m & bg8);
          std::memcpy(out + 8 * half, &px, 8);
        }
      }
    }
    return;
  }
  // Other cell widths go pixel by pixel. From x = 8 the shifted bit is 0, so those columns get the
  // background.
  for (int y = 0; y < v.cell_height; y++) {
    uint8_t bits = glyph[y];
    uint8_t *out = dst + size_t(y) * stride;
    for (int x = 0; x < v.cell_width; x++) {
      uint8_t colour = (bits & (0x80 >> x)) ? fg : bg;
      for (int r = 0; r < repeat; r++) *out++ = colour;
    }
  }
}

void raster_page(uint8_t *dst, const text_view &v, int phase) {
  const size_t stride = size_t(text_picture_width(v));
  const int cell_px = text_cell_pixels(v);
  for (int row = 0; row < TEXT_ROWS; row++) {
    const uint8_t *cells = v.page + size_t(row) * 2 * size_t(v.columns);
    uint8_t *line = dst + size_t(row) * size_t(v.cell_height) * stride;
    for (int col = 0; col < v.columns; col++)
      raster_cell(line + size_t(col) * cell_px, stride, v, cells[2 * col],
                  blink_transform(cells[2 * col + 1], phase));
  }
}
