// The text page as pixels at its natural size: the one rasterisation that
// the software renderer, the screenshots and the headless runner share, so
// they cannot drift apart.
#pragma once

#include <cstdint>

constexpr int TEXT_PAGE_BYTES = 4000;  // 25 rows of 80 (character, attribute) cells

// Blink phase of a frame: 0 blinking disabled (bit 7 is a bright background),
// 1 blinking characters visible, 2 blinking characters hidden.
int blink_phase(bool blink_enabled, bool blink_suppressed, int half_period_ms, uint32_t now_ms);

// The attribute actually drawn for a cell in a blink phase.
inline uint8_t blink_attribute(uint8_t attr, int phase) {
  if (phase == 0 || !(attr & 0x80)) return attr;
  if (phase == 1) return attr & 0x7F;
  uint8_t background = (attr >> 4) & 7;
  return uint8_t(background << 4 | background);
}

// Video mode bit 1: 80 columns (modes 2, 3) or 40 (modes 0, 1).
inline bool mode_has_80_columns(uint8_t video_mode) { return (video_mode & 2) != 0; }

// Writes the page as colour numbers 0..15, one byte per pixel, rows of
// 640 pixels, 25 * font_height rows. 40-column pages have rows of 80 bytes
// and every glyph pixel two pixels wide.
void text_rasterise(const uint8_t *page, bool eighty_columns, int phase, const uint8_t *font,
                    int font_height, uint8_t *pixels);
