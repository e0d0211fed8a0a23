// Helpers for the recorder tests: a private scratch directory per test (the
// recorders write into the current directory), running the independent
// decoders, and small synthetic screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/record/text_raster.h"

// Makes a fresh directory, enters it for the test and leaves it afterwards.
class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
  std::string old_cwd_;
};

// Runs a shell command and returns its standard output; fails the test when
// the command exits non-zero.
std::string run_output(const std::string &command);

std::vector<uint8_t> read_file(const std::string &path);
bool file_exists(const std::string &path);

// A font whose glyph for 'L' has its left half set on every row, glyph 'T'
// only its top row, glyph 0xDB every pixel, and every other glyph empty, so
// each cell's expected pixels are obvious.
std::vector<uint8_t> test_font(int height);

// A page of character 0 on attribute 0x07 (all colour 0 when drawn).
std::vector<uint8_t> blank_page();

inline void put_cell(std::vector<uint8_t> &page, int columns, int col, int row, uint8_t ch, uint8_t attr) {
  page[size_t(row) * 2 * size_t(columns) + 2 * size_t(col)] = ch;
  page[size_t(row) * 2 * size_t(columns) + 2 * size_t(col) + 1] = attr;
}

// The EGA default colours, 0xFFRRGGBB.
extern const uint32_t ega_colours[16];

// Expands colour numbers to RGB bytes with a 16-colour table.
std::vector<uint8_t> to_rgb(const std::vector<uint8_t> &indexes, const uint32_t colours[16]);
