#include "host/frontend/drawn_cells.h"

#include "host/record/text_raster.h"

void drawn_cells_forget(drawn_cells *d) { d->known = false; }

int drawn_cells_update(drawn_cells *d, const uint8_t *page, int phase, int columns, uint16_t *changed) {
  const int cells = 25 * columns;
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
