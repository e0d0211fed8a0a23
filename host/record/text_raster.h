// Turns the emulated text page into colour numbers, one byte per pixel, the
// way the renderers show it unscaled: the screenshot writer and the GIF
// recorder draw with these, and so does the headless world runner.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/cpu/text_page.h"

// What drawing the text page needs to know about the display.
struct text_view {
  const uint8_t *page;  // (character, attribute) per cell, rows of 2 * columns bytes
  int columns;          // 80 or 40
  const uint8_t *font;  // 256 glyphs of cell_height rows, one byte per row, bit 7 leftmost
  int cell_width;       // 8
  int cell_height;      // 1..16
};

// Pixel width of one cell: 40-column modes draw every glyph pixel twice, so the
// picture is always 80 cells wide.
inline int text_cell_pixels(const text_view &v) { return v.columns <= 40 ? 2 * v.cell_width : v.cell_width; }
inline int text_picture_width(const text_view &v) { return v.columns * text_cell_pixels(v); }
inline int text_picture_height(const text_view &v) { return TEXT_ROWS * v.cell_height; }

// How attribute bit 7 is shown.
enum : int {
  BLINK_PHASE_OFF = 0,      // blinking disabled: bit 7 selects a bright background
  BLINK_PHASE_VISIBLE = 1,  // blinking characters shown
  BLINK_PHASE_HIDDEN = 2,   // blinking characters drawn in their background colour
};

// The phase at host time now_ms: blinking characters are hidden during the
// second half of every 2 * half_period_ms.
int blink_phase_at(bool enabled, bool suppressed, int32_t half_period_ms, uint32_t now_ms);

// The attribute as drawn in a phase.
inline uint8_t blink_transform(uint8_t attr, int phase) {
  if (phase == BLINK_PHASE_OFF || !(attr & 0x80)) return attr;
  if (phase == BLINK_PHASE_HIDDEN) return uint8_t(((attr >> 4) & 7) * 0x11);
  return uint8_t(attr & 0x7F);
}

// Draws one cell with its top-left pixel at dst in an image `stride` bytes
// wide: the foreground colour (attribute bits 0-3) where the glyph bit is set,
// the background (bits 4-7) elsewhere. The attribute is used as given.
void raster_cell(uint8_t *dst, size_t stride, const text_view &v, uint8_t character, uint8_t attr);

// Draws the whole page, attributes transformed for the phase, into dst
// (text_picture_width x text_picture_height bytes).
void raster_page(uint8_t *dst, const text_view &v, int phase);
