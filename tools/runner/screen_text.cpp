/*
 * Turns a screen page into the readable text form, compares two such texts, and searches the page
 * for a string. Writing and comparing share one layout: parts_of splits a text at the header and
 * grid names that screen_text writes. The search skips that form and reads the character bytes
 * directly.
 */
#include "tools/runner/screen_text.h"

#include <map>
#include <vector>

#include "tools/format/cp437.h"
#include "tools/text/text_lex.h"

namespace {

constexpr int ROWS = 25;
const char HEX[] = "0123456789ABCDEF";

// With 80 columns, row 1, column 2 has its character at byte 164 and its attribute at 165.
uint8_t cell_char(const screen_image &s, int row, int col) { return s.page[(row * s.columns + col) * 2]; }
uint8_t cell_attr(const screen_image &s, int row, int col) { return s.page[(row * s.columns + col) * 2 + 1]; }

// The parts of a screen text: "header" and the three grids by name.
std::map<std::string, std::vector<std::string>> parts_of(const std::string &text) {
  std::map<std::string, std::vector<std::string>> parts;
  std::string current;
  for (const std::string &l : split_lines(text)) {
    if (l.compare(0, 8, "# screen") == 0) {
      parts["header"].push_back(l);
      current.clear();
    } else if (l == "text" || l == "foreground" || l == "background") {
      current = l;
      // Creates the part even if no row follows, so an expected grid left empty is still compared.
      parts[current];
    } else if (!current.empty()) {
      parts[current].push_back(l);
    }
  }
  return parts;
}

}  // namespace

std::string screen_text(const screen_image &s) {
  std::string out = "# screen " + std::to_string(s.columns) + "x25 mode " + std::to_string(s.mode) + " cursor " +
                    std::to_string(s.cursor_row + 1) + "," + std::to_string(s.cursor_column + 1) +
                    (s.cursor_hidden ? " hidden" : "") + (s.blink ? " blink" : " bright") + "\n";
  out += "text\n";
  for (int r = 0; r < ROWS; r++) {
    out += '|';
    for (int c = 0; c < s.columns; c++) {
      uint8_t ch = cell_char(s, r, c);
      utf8_append(out, ch == 0 ? ' ' : cp437_to_unicode(ch));
    }
    out += "|\n";
  }
  // The low four bits are the foreground and the high four the background: 0x1F gives F, then 1.
  for (int shift : {0, 4}) {
    out += shift == 0 ? "foreground\n" : "background\n";
    for (int r = 0; r < ROWS; r++) {
      out += '|';
      for (int c = 0; c < s.columns; c++) out += HEX[(cell_attr(s, r, c) >> shift) & 15];
      out += "|\n";
    }
  }
  return out;
}

bool screen_text_matches(const std::string &actual, const std::string &expected, std::string &difference) {
  auto want = parts_of(expected), got = parts_of(actual);
  // Without this, a file with no recognised part would match every screen.
  if (want.empty()) {
    difference = "the expected screen has no parts (header, text, foreground, background)";
    return false;
  }
  // The map goes through the parts by name, so a background difference is reported before a
  // foreground or text one.
  for (const auto &[name, rows] : want) {
    const std::vector<std::string> &have = got[name];
    // Runs to the longer of the two, so missing and surplus rows both count as differences.
    for (size_t i = 0; i < rows.size() || i < have.size(); i++) {
      std::string w = i < rows.size() ? rows[i] : "(nothing)";
      std::string h = i < have.size() ? have[i] : "(nothing)";
      if (w == h) continue;
      difference = name == "header" ? "the header differs" : name + " row " + std::to_string(i + 1) + " differs";
      difference += "\n  expected: " + w + "\n  actual:   " + h;
      return false;
    }
  }
  return true;
}

bool screen_contains(const screen_image &s, const std::string &bytes) {
  if (bytes.empty()) return true;
  for (int r = 0; r < ROWS; r++) {
    // Each row is searched by itself, so a match cannot run from one row's end into the next.
    std::string row;
    for (int c = 0; c < s.columns; c++) {
      uint8_t ch = cell_char(s, r, c);
      row += static_cast<char>(ch == 0 ? ' ' : ch);
    }
    if (row.find(bytes) != std::string::npos) return true;
  }
  return false;
}
