// Teleprinter output and scrolling on the colour text screen.
#include "host/pc/text_screen.h"

#include "host/pc/bios_data.h"
#include "host/pc/machine_record.h"

namespace {

// Both column bounds are inclusive and are not checked here, so callers must pass them already
// clamped.
void fill_cells(machine_state *m, int row, int left, int right, uint8_t character, uint8_t attribute) {
  for (int c = left; c <= right; c++) {
    uint32_t a = text_cell_linear(m, row, c);
    mem_write8(m, a, character);
    mem_write8(m, a + 1, attribute);
  }
}

void line_feed(machine_state *m, uint8_t *row) {
  if (*row < TEXT_ROWS - 1) {
    (*row)++;
    return;
  }
  // On the last row the cursor stays put and the whole screen moves up instead.
  text_scroll_up(m, 1, 0x07, 0, 0, TEXT_ROWS - 1, text_columns(m) - 1);
}

}  // namespace

// Bit 1 of the mode number decides: mode 1 gives 40 columns, mode 3 gives 80.
int text_columns(const machine_state *m) { return (m->dev.video_mode & 2) ? 80 : 40; }

uint32_t text_cell_linear(const machine_state *m, int row, int column) {
  // Two bytes a cell: row 2, column 5 at 80 columns is 330 bytes into the page.
  return TEXT_PAGE_LINEAR + uint32_t(row * text_columns(m) + column) * 2;
}

void text_scroll_up(machine_state *m, int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  int columns = text_columns(m);
  if (right >= columns) right = columns - 1;
  if (bottom >= TEXT_ROWS) bottom = TEXT_ROWS - 1;
  if (right < left || bottom < top) return;
  if (lines == 0) {
    for (int r = top; r <= bottom; r++) fill_cells(m, r, left, right, 0, attribute);
    return;
  }
  if (top + lines <= bottom) {
    // Goes downwards because each source row lies below its target; the other way would overwrite
    // rows not yet copied.
    for (int r = top; r <= bottom - lines; r++)
      for (int c = left; c <= right; c++) {
        uint32_t to = text_cell_linear(m, r, c), from = text_cell_linear(m, r + lines, c);
        mem_write16(m, to, mem_read16(m, from));
      }
  }
  // More lines than the window holds clear the window, and only the window.
  int first = bottom - lines + 1;
  // Scrolling rows 5..10 by 30 gives first = -19, raised here to 5.
  if (first < top) first = top;
  for (int r = first; r <= bottom; r++) fill_cells(m, r, left, right, 0, attribute);
}

void text_teletype(machine_state *m, uint8_t ch) {
  uint8_t column = mem_read8(m, BIOS_CURSOR_COLUMN);
  uint8_t row = mem_read8(m, BIOS_CURSOR_ROW);
  int columns = text_columns(m);
  // Programs can write the BIOS cursor or switch to fewer columns, so the stored position may lie
  // off the screen.
  if (row >= TEXT_ROWS) row = TEXT_ROWS - 1;
  if (column >= columns) column = uint8_t(columns - 1);
  switch (ch) {
    case 0x07: break;
    case 0x08:
      if (column > 0) column--;
      // Blanks the character but keeps the attribute; at column 0 it blanks that cell and does not
      // go back a row.
      mem_write8(m, text_cell_linear(m, row, column), 0);
      break;
    case 0x0D: column = 0; break;
    case 0x0A: line_feed(m, &row); break;
    default:
      mem_write8(m, text_cell_linear(m, row, column), ch);
      // Wraps as soon as the last column is filled, so a character in the bottom right corner
      // scrolls at once.
      if (++column >= columns) {
        column = 0;
        line_feed(m, &row);
      }
      break;
  }
  mem_write8(m, BIOS_CURSOR_COLUMN, column);
  mem_write8(m, BIOS_CURSOR_ROW, row);
}
