// What the engine loads but an author almost certainly did not mean: a
// world name too long for the DOS names its files are found by, a board
// without its player, a passage with no passage of its colour at the other
// end, an object sending a label that no object on its board has, a board
// that no edge or passage leads to.
#pragma once

#include <string>
#include <vector>

#include "tools/format/world.h"

struct author_warning {
  int board = -1;            // or -1 for the world as a whole
  int x = 0, y = 0;          // the cell it is about, or 0
  int stat = -1;             // the stat whose script it is about, or -1
  int script_line = -1;      // the line of that script (from 0), or -1
  std::string text;          // "board 2: ..."
};

std::vector<author_warning> author_warnings(const kra_world &world);

// Whether a word (upper case) is a command of the script language rather
// than a label an object sends itself.
bool script_command_word(const std::string &word);
