// The look of the emulated text display: the glyph set and the 16 display
// colours derived from the EGA palette registers and the 64-colour table.
// Each machine has its own (machine_init creates it, machine_display gives
// it out): the video BIOS services, machine_init and -l assets change it;
// the frame loop takes the published changes to the renderer under the
// record's lock.
//
// This library opens no window and needs no machine, so the recorders and
// the world toolkit link it too.
#pragma once

#include <cstdint>
#include <mutex>

struct display_state {
  uint8_t font_data[256 * 16];  // glyph after glyph, one byte per row, bit 7 leftmost
  int font_height;              // 1..16
  int cell_width, cell_height;  // 8 and font_height
  bool font_reset_on_mode_set;  // a mode set reinstalls the matching built-in font
  bool charset_locked;          // never cleared

  uint8_t dac_table[64][3];      // red, green, blue, 8 bits each
  uint8_t palette_regs[17];      // 16 attribute colours and the overscan register
  uint32_t display_colours[16];  // 0xFFRRGGBB
  bool palette_locked;           // later -l palettes do nothing; never cleared

  // Guards the published changes and the change hook below. Lock order:
  // machine_lock before this.
  std::mutex lock;
  bool charset_changed;
  int pending_width, pending_height;
  uint8_t pending_font[256 * 16];
  bool palette_changed;
  uint32_t pending_colours[16];
  // Called with the lock held after every published change; the GIF
  // recorder installs one to force a full frame. Null when none.
  void (*change_hook)(void *ctx);
  void *change_ctx;
};

// Built-in code page 437 fonts: "ega" 8x14 and "cga" 8x8.
extern const uint8_t builtin_font_ega[256 * 14];
extern const uint8_t builtin_font_cga[256 * 8];

// A display in the state display_reset(true) leaves, with no hook; null when
// the host has no memory for it. display_destroy frees it (null is fine).
display_state *display_create();
void display_destroy(display_state *d);

// Installs a glyph set; a negative height_code doubles every row (installed
// height -2 * height_code). Returns 0 (also when the glyph set is locked and
// nothing changes), or -1 for a bad height.
int video_set_charset(display_state *d, int height_code, const uint8_t *bitmap, bool is_builtin);

// The built-in font of a video mode: 8x14 for 80 columns, else 8x8 shown at
// double height. Goes through video_set_charset, so a lock holds.
void video_set_builtin_font(display_state *d, bool eighty_columns);

// Publishes font_data and font_height as they are now (for callers that
// changed glyphs in place, such as a program's partial glyph upload).
void video_publish_charset(display_state *d);

// Recomputes display_colours from palette_regs and dac_table and publishes them.
void video_refresh_palette(display_state *d);

// Resets the colour table and palette registers to the EGA defaults, publishes
// the palette, installs the built-in font for an 80- or 40-column mode and
// lets mode sets reinstall it. The locks stay as they are.
void display_reset(display_state *d, bool eighty_columns);

// What the frame loop takes from the pending changes: copies them out and
// clears the flags, under the lock.
struct display_changes {
  bool charset;
  int width, height;
  uint8_t font[256 * 16];
  bool palette;
  uint32_t colours[16];
};
void display_take_changes(display_state *d, display_changes *out);
