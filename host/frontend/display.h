// The look of the emulated text display: the glyph set and the 16 display
// colours derived from the EGA palette registers and the 64-colour table.
// The video BIOS services, machine_init and -l assets change them here; the
// frame loop takes the published changes to the renderer under display_lock.
//
// This library opens no window, so the PC services and the recorders link it
// in their tests.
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

  // Published changes, guarded by display_lock.
  bool charset_changed;
  int pending_width, pending_height;
  uint8_t pending_font[256 * 16];
  bool palette_changed;
  uint32_t pending_colours[16];
};

extern display_state g_display;

// Guards the pending changes above. Lock order: machine_lock before this.
extern std::mutex display_lock;

// Called with display_lock held after every published change; the GIF
// recorder installs one to force a full frame. Null when none.
extern void (*display_change_hook)();

// Built-in code page 437 fonts: "ega" 8x14 and "cga" 8x8.
extern const uint8_t builtin_font_ega[256 * 14];
extern const uint8_t builtin_font_cga[256 * 8];

// Installs a glyph set; a negative height_code doubles every row (installed
// height -2 * height_code). Returns 0 (also when the glyph set is locked and
// nothing changes), or -1 for a bad height.
int video_set_charset(int height_code, const uint8_t *bitmap, bool is_builtin);

// The built-in font of a video mode: 8x14 for 80 columns, else 8x8 shown at
// double height. Goes through video_set_charset, so a lock holds.
void video_set_builtin_font(bool eighty_columns);

// Publishes font_data and font_height as they are now (for callers that
// changed glyphs in place, such as a program's partial glyph upload).
void video_publish_charset();

// Recomputes display_colours from palette_regs and dac_table and publishes them.
void video_refresh_palette();

// Resets the colour table and palette registers to the EGA defaults, publishes
// the palette, installs the built-in font for an 80- or 40-column mode and
// lets mode sets reinstall it. The locks stay as they are.
void display_reset(bool eighty_columns);

// What the frame loop takes from the pending changes: copies them out and
// clears the flags, under display_lock.
struct display_changes {
  bool charset;
  int width, height;
  uint8_t font[256 * 16];
  bool palette;
  uint32_t colours[16];
};
void display_take_changes(display_changes *out);
