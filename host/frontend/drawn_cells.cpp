/*
 * Finds which text cells changed since the last update and redraws just those. drawn_cells_update
 * compares cells with their remembered look and lists the indices that differ; drawn_cells_raster
 * paints that list and reports the band of pixel rows it touched.
 */
#include "host/frontend/drawn_cells.h"

void drawn_cells_forget(drawn_cells *d) { d->known = false; }

int drawn_cells_update(drawn_cells *d, const uint8_t *page, int phase, int columns, uint16_t *changed) {
  const int cells = 25 * columns;
  // Another column count puts the same index elsewhere on screen, so the old looks no longer
  // apply.
  const bool all = !d->known || d->columns != columns;
  int n = 0;
  for (int c = 0; c < cells; c++) {
    const uint16_t look = uint16_t(page[2 * c] | blink_transform(page[2 * c + 1], phase) << 8);
    if (all || look != d->look[c]) {
      d->look[c] = look;
      changed[n++] = uint16_t(c);
    }
  }
  d->known = true;
  d->columns = columns;
  return n;
}

void drawn_cells_raster(const uint16_t *changed, int n, const text_view &v, int phase, uint8_t *picture,
                        int *first_y, int *past_y) {
  const size_t width = size_t(text_picture_width(v));
  const int cell_px = text_cell_pixels(v);
  // With n of 0 these starting values give a past_y of 0, which is not beyond first_y: an empty
  // band.
  int first_row = TEXT_ROWS, last_row = -1;
  for (int i = 0; i < n; i++) {
    const int c = changed[i], row = c / v.columns, col = c % v.columns;
    raster_cell(picture + size_t(row * v.cell_height) * width + size_t(col * cell_px), width, v, v.page[2 * c],
                blink_transform(v.page[2 * c + 1], phase));
    if (row < first_row) first_row = row;
    if (row > last_row) last_row = row;
  }
  *first_y = first_row * v.cell_height;
  *past_y = (last_row + 1) * v.cell_height;
}
