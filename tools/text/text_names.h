// Naming rules shared by the text dumper and parser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/format/world.h"

// Saved games keep the base palette in configuration ids 23..70.
constexpr int SAVE_BASE_PALETTE_ID = 23;

// A board written by its name when that name is unique, else by number.
std::string board_reference(const kra_world &world, long index);
// The n-th spare map character, after the mnemonics: ASCII, then letters of
// other scripts, so that a board of 1500 different tiles can still be drawn.
uint32_t legend_pool_char(int n);
// The element of the cell a stat stands on (EDGE outside the playfield).
int stat_cell_element(const kra_board &board, int x, int y);
// The colour a legend entry gets when it names none: black for EMPTY, the
// map character itself for text elements (−1 when it has no code page 437
// byte), else the element's own colour, else white.
int default_look(int element, int key_char);
// "DEMO" for "worlds/demo.krt".
std::string default_world_name(const std::string &path);
// " (did you mean KEY?)" when one of the candidates is a likely misspelling
// of `word` (letters swapped, one missing, extra or wrong), else "".
std::string did_you_mean(const std::string &word, const std::vector<std::string> &candidates);
