#include "host/record/text_raster.h"

int blink_phase_at(bool enabled, bool suppressed, int32_t half_period_ms, uint32_t now_ms) {
  if (!enabled) return BLINK_PHASE_OFF;
  if (suppressed || half_period_ms <= 0) return BLINK_PHASE_VISIBLE;
  uint32_t half = uint32_t(half_period_ms);
  return now_ms % (2 * half) >= half ? BLINK_PHASE_HIDDEN : BLINK_PHASE_VISIBLE;
}

void raster_cell(uint8_t *dst, size_t stride, const text_view &v, uint8_t character, uint8_t attr) {
  const uint8_t fg = attr & 0x0F, bg = attr >> 4;
  const uint8_t *glyph = v.font + size_t(character) * size_t(v.cell_height);
  const int repeat = v.columns <= 40 ? 2 : 1;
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
