// The text screen as readable, stable text, for people and for expected-
// screen files: a header line, then three grids of one character per cell
// framed by "|": the characters (code page 437 shown as Unicode, byte 0 as a
// blank, as the display draws it), the foreground colour and the background
// colour (one hexadecimal digit each; background 8..F means attribute bit 7).
//
//   # screen 80x25 mode 3 cursor 1,1 hidden blink
//   text
//   |    - - - - -      …|
//   foreground
//   |FFFFFFFFFF…|
//   background
//   |1111111111…|
#pragma once

#include <cstdint>
#include <string>

struct screen_image {
  const uint8_t *page;  // (character, attribute) cells, rows of 2 × columns bytes
  int columns;          // 80 or 40
  int mode;
  int cursor_row, cursor_column;  // from 0
  bool cursor_hidden;
  bool blink;
};

std::string screen_text(const screen_image &s);

// Compares a screen text with an expected one.  Only the parts the expected
// text has are compared (a file may hold just the "text" grid, say).  On a
// difference returns false and says where, e.g. "text row 3 differs".
bool screen_text_matches(const std::string &actual, const std::string &expected, std::string &difference);

// Whether the characters of the screen show `bytes` (code page 437) on one
// row; byte 0 counts as a blank.
bool screen_contains(const screen_image &s, const std::string &bytes);
