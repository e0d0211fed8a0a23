// A board as the engine draws it when it opens: the character and colour of
// every playfield cell, by the engine's drawing rules (draw behaviours at
// tick 0, text cells, the player's own look), lit even when the board is
// dark so that its layout shows, and the generic key and door glyphs.
#pragma once

#include <array>
#include <cstdint>

#include "tools/format/world.h"

struct board_cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x0F;
};
using board_picture = std::array<board_cell, KRA_CELLS>;  // row by row from (1, 1)

// `elements` is the element table in force: the defaults for a world, the
// saved table for a saved game.
board_picture board_cells(const kra_world &world, const kra_board &board,
                          const std::array<kra_element_def, KRA_ELEMENT_COUNT> &elements);

// The element table the engine would use for this file.
std::array<kra_element_def, KRA_ELEMENT_COUNT> element_table_of(const kra_world &world);
