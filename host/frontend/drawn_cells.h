// What a renderer last put on the screen for each cell, so that a frame
// redraws only the cells whose look changed: a new character or attribute,
// or, when the blink phase turns, the blinking cells alone.
#pragma once

#include <cstdint>

#include "host/record/text_raster.h"

constexpr int DRAWN_CELLS_MAX = 2000;  // 80 x 25; a 40-column page uses the first 1000

struct drawn_cells {
  uint16_t look[DRAWN_CELLS_MAX];  // character | attribute as shown << 8
  bool known;                      // false: nothing on the screen can be trusted
  int columns;
};

// Everything must be drawn again (new glyphs or colours, a window that lost
// its picture, another column count).
void drawn_cells_forget(drawn_cells *d);

// The cells of the page (as shown in the blink phase) that differ from what
// was drawn, written to `changed` (room for DRAWN_CELLS_MAX), and taken as
// drawn. Returns how many; every cell when nothing was known.
int drawn_cells_update(drawn_cells *d, const uint8_t *page, int phase, int columns, uint16_t *changed);

// Draws the listed cells of the page (as shown in the blink phase) into a
// picture of colour numbers, text_picture_width(v) bytes a row; the rows
// they lie on, in pixels, go to first_y and past_y.
void drawn_cells_raster(const uint16_t *changed, int n, const text_view &v, int phase, uint8_t *picture,
                        int *first_y, int *past_y);
