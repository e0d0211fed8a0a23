/*
 * Keeps the display's font and colours and publishes changes to them. The publishing functions
 * update the working fields first, then copy them into the pending fields under display_lock,
 * raise a flag and call the hook. display_take_changes collects the pending copies and lowers the
 * flags.
 */
#include "host/frontend/display.h"

#include <cstring>

display_state g_display;
std::mutex display_lock;
void (*display_change_hook)() = nullptr;

// Standard EGA palette register values for the 16 attribute colours (colour 6
// is brown, index 20, rather than dark yellow).
static const uint8_t ega_palette_defaults[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};

void video_publish_charset() {
  g_display.cell_width = 8;
  g_display.cell_height = g_display.font_height;
  std::lock_guard<std::mutex> hold(display_lock);
  g_display.pending_width = 8;
  g_display.pending_height = g_display.font_height;
  std::memcpy(g_display.pending_font, g_display.font_data, sizeof g_display.pending_font);
  g_display.charset_changed = true;
  // Runs with the lock held, and std::mutex is not recursive, so the hook must not lock
  // display_lock or call a publishing function.
  if (display_change_hook != nullptr) display_change_hook();
}

int video_set_charset(int height_code, const uint8_t *bitmap, bool is_builtin) {
  if (g_display.charset_locked) return 0;
  if (height_code == 0) return -1;
  bool doubled = height_code < 0;
  int height = doubled ? -2 * height_code : height_code;
  if (height > 16) return -1;

  // One glyph set that is not built in clears this, and a later built-in one can't set it again;
  // display_reset does.
  g_display.font_reset_on_mode_set = g_display.font_reset_on_mode_set && is_builtin;
  g_display.font_height = height;
  // With code -8 the height is 16 and i / 2 reads each source row twice: glyph 1 starts at 16 here
  // and at 8 in the bitmap.
  for (int i = 0; i < 256 * height; i++) g_display.font_data[i] = bitmap[doubled ? i / 2 : i];
  video_publish_charset();
  return 0;
}

void video_set_builtin_font(bool eighty_columns) {
  if (eighty_columns) video_set_charset(14, builtin_font_ega, true);
  else video_set_charset(-8, builtin_font_cga, true);
}

void video_refresh_palette() {
  for (int i = 0; i < 16; i++) {
    const uint8_t *rgb = g_display.dac_table[g_display.palette_regs[i] & 63];
    // Colour 6 by default: register value 20 has bits 2 and 4 set, giving red AA, green 55 and
    // blue 00, so 0xFFAA5500.
    g_display.display_colours[i] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  std::lock_guard<std::mutex> hold(display_lock);
  std::memcpy(g_display.pending_colours, g_display.display_colours, sizeof g_display.pending_colours);
  g_display.palette_changed = true;
  if (display_change_hook != nullptr) display_change_hook();
}

void display_reset(bool eighty_columns) {
  // The EGA 64-colour space: index bits b0..b5 are blue, green, red at 2/3
  // intensity and blue, green, red at 1/3.
  for (int i = 0; i < 64; i++) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    g_display.dac_table[i][0] = uint8_t(0xAA * bit(2) + 0x55 * bit(5));
    g_display.dac_table[i][1] = uint8_t(0xAA * bit(1) + 0x55 * bit(4));
    g_display.dac_table[i][2] = uint8_t(0xAA * bit(0) + 0x55 * bit(3));
  }
  std::memcpy(g_display.palette_regs, ega_palette_defaults, 16);
  g_display.palette_regs[16] = 0;
  video_refresh_palette();
  // Must precede the font call, which can only keep or clear the flag.
  g_display.font_reset_on_mode_set = true;
  video_set_builtin_font(eighty_columns);
}

void display_take_changes(display_changes *out) {
  std::lock_guard<std::mutex> hold(display_lock);
  out->charset = g_display.charset_changed;
  out->palette = g_display.palette_changed;
  if (out->charset) {
    out->width = g_display.pending_width;
    out->height = g_display.pending_height;
    std::memcpy(out->font, g_display.pending_font, sizeof out->font);
  }
  if (out->palette) std::memcpy(out->colours, g_display.pending_colours, sizeof out->colours);
  // Cleared under the same lock as the copy, so a change published by another thread is not lost.
  // Several changes between two calls collapse into the last.
  g_display.charset_changed = false;
  g_display.palette_changed = false;
}
