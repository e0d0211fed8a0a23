// Reading and writing world files (.KRA) and saved games (.SAV).  Both
// directions keep every byte: write(read(f)) == f for every file read.
// Failures return false with a one-line reason; nothing throws.
#pragma once

#include <string>
#include <vector>

#include "tools/format/world.h"

// Parses a whole file image.  With `saved_game` the saved-game block must
// follow the boards.
bool kra_read(const uint8_t *data, size_t size, bool saved_game, kra_world &out, std::string &error);
bool kra_write(const kra_world &world, std::vector<uint8_t> &out, std::string &error);

// One serialised board (the L bytes after its length word).
bool kra_board_read(const uint8_t *data, size_t size, kra_board &out, std::string &error);
bool kra_board_write(const kra_board &board, std::vector<uint8_t> &out, std::string &error);

// The engine's own run coding of a board's tiles: runs of 1..255 cells.
std::vector<uint8_t> kra_runs_canonical(const kra_board &board);

// Whole files; a name ending in .SAV (any case) is a saved game.
bool kra_path_is_save(const std::string &path);
bool kra_load_file(const std::string &path, kra_world &out, std::string &error);
bool kra_save_file(const std::string &path, const kra_world &world, std::string &error);

// Helpers shared with the text form.
bool file_read_all(const std::string &path, std::vector<uint8_t> &out, std::string &error);
bool file_write_all(const std::string &path, const std::vector<uint8_t> &data, std::string &error);
