// The BIOS's own text output on the text screen: teleprinter output at the
// BIOS cursor, window scrolling, reading a cell. Rows are 160 bytes apart in
// 80-column modes and 80 bytes apart in 40-column modes, as the display
// shows them.
#pragma once

#include <cstdint>

#include "host/cpu/text_page.h"

struct machine_state;

// Columns of the current video mode: 80, or 40 in modes 0 and 1.
int text_columns(const machine_state *m);

// Writes one byte as the teleprinter does (bell, backspace, CR, LF, wrap
// and scroll), at the cursor kept in the BIOS data area.
void text_teletype(machine_state *m, uint8_t ch);

// Scrolls rows top..bottom, columns left..right up by `lines` (0 clears),
// filling with character 0 and `attribute`.
void text_scroll_up(machine_state *m, int lines, uint8_t attribute, int top, int left, int bottom, int right);

// Linear address of a cell.
uint32_t text_cell_linear(const machine_state *m, int row, int column);
