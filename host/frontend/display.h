// The look of the emulated text display: the glyph set and the 16 display
// colours derived from the EGA palette registers and the 64-colour table.
// The video BIOS services, machine_init and -l assets change them here; the
// frame loop takes the published changes to the renderer under display_lock.
#pragma once

#include <cstdint>

struct display_state {
  uint8_t font_data[256 * 16];  // glyph after glyph, one byte per row, bit 7 leftmost
  int font_height;              // 1..16
  int cell_width, cell_height;  // 8 and font_height
  bool font_reset_on_mode_set;
  bool charset_locked;

  uint8_t dac_table[64][3];  // red, green, blue, 8 bits each
  uint8_t palette_regs[17];  // 16 attribute colours and the overscan register
  uint32_t display_colours[16];  // 0xFFRRGGBB
  bool palette_locked;

  // Published changes, guarded by display_lock.
  bool charset_changed;
  int pending_width, pending_height;
  uint8_t pending_font[256 * 16];
  bool palette_changed;
  uint32_t pending_colours[16];
};

extern display_state g_display;

// Built-in code page 437 fonts: "ega" 8x14 and "cga" 8x8.
extern const uint8_t builtin_font_ega[256 * 14];
extern const uint8_t builtin_font_cga[256 * 8];

// Installs a glyph set; a negative height_code doubles every row (installed
// height -2 * height_code). Returns 0, or -1 for a bad height.
int video_set_charset(int height_code, const uint8_t *bitmap, bool is_builtin);

// Recomputes display_colours from palette_regs and dac_table and publishes them.
void video_refresh_palette();

// Resets the colour table and palette registers to the EGA defaults, publishes
// the palette, and installs the built-in font for an 80- or 40-column mode.
void display_reset(bool eighty_columns);
