// The engine's own rules for reading a world or a saved game: what makes it
// refuse a file, found the way its loader reads the bytes.  A file with no
// problem here is one the engine loads; the texts are the reasons the
// engine itself shows ("board 3: stat 2: script runs past the end").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct kra_problem {
  int board = -1;    // the board it is in, or -1 for the file as a whole
  std::string text;  // without the board: "stat 2: script runs past the end"
};

// Each board is checked on its own, so a file may list several problems; the
// engine refuses the file at the first.
std::vector<kra_problem> kra_engine_problems(const uint8_t *data, size_t size, bool saved_game);

// The problem of one stored board (its L bytes), or "" when the engine
// reads it.
std::string kra_engine_board_problem(const uint8_t *data, size_t size);

// "board 3: stat 2: ..." or the file-wide text.
std::string kra_problem_text(const kra_problem &p);
