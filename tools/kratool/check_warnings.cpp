// The author warnings of kratool check, each at the line of the world text
// it is about (the board's line, the map row of its cell, or the line of a
// script), or as FILE: board N: for a compiled world.
#include <cstdio>

#include "tools/check/author_warnings.h"
#include "tools/format/cp437.h"
#include "tools/kratool/commands.h"
#include "tools/text/text_lex.h"
#include "tools/text/world_source.h"

namespace {

// The cell a written stat stands on: "x,y", or the one map cell of 'c'.
bool stat_cell(const source_board &b, const source_stat &st, int &x, int &y) {
  const std::string &w = st.where;
  size_t comma = w.find(',');
  long a, c;
  if (comma != std::string::npos && parse_number(trim(w.substr(0, comma)), a) &&
      parse_number(trim(w.substr(comma + 1)), c)) {
    x = static_cast<int>(a), y = static_cast<int>(c);
    return true;
  }
  if (w.size() < 3 || w[0] != '\'' || !b.has_map) return false;
  size_t pos = 1;
  uint32_t want = utf8_next(w, pos);
  for (size_t r = 0; r < b.rows.size(); r++) {
    size_t i = 0;
    for (int col = 1; i < b.rows[r].size(); col++)
      if (utf8_next(b.rows[r], i) == want) {
        x = col, y = static_cast<int>(r) + 1;
        return true;
      }
  }
  return false;
}

int line_of(const world_source &src, const author_warning &w) {
  if (w.board < 0) {  // the world as a whole: its name line, else the first line
    for (const source_entry &e : src.world)
      if (e.key == "name") return e.line;
    return 1;
  }
  if (static_cast<size_t>(w.board) >= src.boards.size()) return 0;
  const source_board &b = src.boards[static_cast<size_t>(w.board)];
  if (w.script_line >= 0)
    for (const source_stat &st : b.stats) {
      int x, y;
      if (st.has_script && stat_cell(b, st, x, y) && x == w.x && y == w.y) return st.script_line + 1 + w.script_line;
    }
  if (w.y >= 1 && w.y <= KRA_HEIGHT && b.has_map) return b.map_line + w.y;
  return b.line;
}

}  // namespace

void print_author_warnings(const std::string &path, const kra_world &world, const std::string *text) {
  world_source src;
  std::string error;
  bool lines = text && world_source_read(*text, src, error);
  for (const author_warning &w : author_warnings(world)) {
    if (lines)
      std::fprintf(stderr, "%s:%d: warning: %s\n", path.c_str(), line_of(src, w), w.text.c_str());
    else
      std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), w.text.c_str());
  }
}
