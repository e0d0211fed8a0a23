/*
 * Holds a display's working glyphs and colours and hands snapshots of them to the frame loop.
 * Changes go into the working fields without the lock; publishing then copies them to the pending
 * fields under it, raises a flag and calls the hook. display_take_changes copies the flagged parts
 * out and clears both flags, so several publishes between two takes collapse into the latest one.
 */
#include "host/pc/display.h"

#include <cstring>
#include <new>

// Standard EGA palette register values for the 16 attribute colours (colour 6
// is brown, index 20, rather than dark yellow).
static const uint8_t ega_palette_defaults[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};

display_state *display_create() {
  // The parentheses zero every field, so both locks start open and the hook null; display_reset
  // depends on the open charset lock to install the first font.
  auto *d = new (std::nothrow) display_state();
  if (d != nullptr) display_reset(d, true);
  return d;
}

void display_destroy(display_state *d) { delete d; }

// With the lock held: tells the hook about a published change.
static void notify_change(display_state *d) {
  // The hook runs inside the non-recursive mutex, so it must not publish or take changes itself.
  if (d->change_hook != nullptr) d->change_hook(d->change_ctx);
}

void video_publish_charset(display_state *d) {
  d->cell_width = 8;
  d->cell_height = d->font_height;
  std::lock_guard<std::mutex> hold(d->lock);
  d->pending_width = 8;
  d->pending_height = d->font_height;
  std::memcpy(d->pending_font, d->font_data, sizeof d->pending_font);
  d->charset_changed = true;
  notify_change(d);
}

int video_set_charset(display_state *d, int height_code, const uint8_t *bitmap, bool is_builtin) {
  // Tested before the height, so a locked display answers 0 even to a bad height.
  if (d->charset_locked) return 0;
  if (height_code == 0) return -1;
  bool doubled = height_code < 0;
  int height = doubled ? -2 * height_code : height_code;
  if (height > 16) return -1;

  // Once a foreign glyph set clears this flag, installing a built-in font cannot raise it again;
  // only display_reset does, just before its own install.
  d->font_reset_on_mode_set = d->font_reset_on_mode_set && is_builtin;
  d->font_height = height;
  // Halving the index works across glyphs because the doubled height is even: at height 16, i = 35
  // is glyph 2 row 3 and reads byte 17, glyph 2 row 1 of the 8-row source.
  for (int i = 0; i < 256 * height; i++) d->font_data[i] = bitmap[doubled ? i / 2 : i];
  video_publish_charset(d);
  return 0;
}

void video_set_builtin_font(display_state *d, bool eighty_columns) {
  if (eighty_columns) video_set_charset(d, 14, builtin_font_ega, true);
  else video_set_charset(d, -8, builtin_font_cga, true);
}

void video_refresh_palette(display_state *d) {
  for (int i = 0; i < 16; i++) {
    const uint8_t *rgb = d->dac_table[d->palette_regs[i] & 63];
    d->display_colours[i] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  std::lock_guard<std::mutex> hold(d->lock);
  std::memcpy(d->pending_colours, d->display_colours, sizeof d->pending_colours);
  d->palette_changed = true;
  notify_change(d);
}

void display_reset(display_state *d, bool eighty_columns) {
  // The EGA 64-colour space: index bits b0..b5 are blue, green, red at 2/3
  // intensity and blue, green, red at 1/3.
  for (int i = 0; i < 64; i++) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    // Index 20 has bits 2 and 4 set, giving red 0xAA, green 0x55 and blue 0, which is brown.
    d->dac_table[i][0] = uint8_t(0xAA * bit(2) + 0x55 * bit(5));
    d->dac_table[i][1] = uint8_t(0xAA * bit(1) + 0x55 * bit(4));
    d->dac_table[i][2] = uint8_t(0xAA * bit(0) + 0x55 * bit(3));
  }
  std::memcpy(d->palette_regs, ega_palette_defaults, 16);
  d->palette_regs[16] = 0;
  video_refresh_palette(d);
  d->font_reset_on_mode_set = true;
  video_set_builtin_font(d, eighty_columns);
}

void display_take_changes(display_state *d, display_changes *out) {
  std::lock_guard<std::mutex> hold(d->lock);
  out->charset = d->charset_changed;
  out->palette = d->palette_changed;
  // Without its flag a part of the output is left untouched, so callers must test the flag before
  // using the data.
  if (out->charset) {
    out->width = d->pending_width;
    out->height = d->pending_height;
    std::memcpy(out->font, d->pending_font, sizeof out->font);
  }
  if (out->palette) std::memcpy(out->colours, d->pending_colours, sizeof out->colours);
  d->charset_changed = false;
  d->palette_changed = false;
}
