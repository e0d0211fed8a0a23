/*
 * Chooses the names that the text form shows for boards, worlds and map characters, and the
 * defaults used when the text leaves something out. The functions are independent and keep no
 * state. What they return is read back elsewhere, so changing a default alters the meaning of
 * texts that rely on it.
 */
#include "tools/text/text_names.h"

#include <algorithm>

#include "tools/format/elements.h"
#include "tools/text/text_lex.h"

std::string board_reference(const kra_world &world, long index) {
  if (index < 0 || static_cast<size_t>(index) >= world.boards.size()) return std::to_string(index);
  const kra_board &b = world.boards[static_cast<size_t>(index)];
  if (!b.name.well_formed() || b.name.length() == 0) return std::to_string(index);
  // A shared name falls back to the number, because value_board refuses a name that fits two
  // boards.
  for (size_t i = 0; i < world.boards.size(); i++)
    if (static_cast<long>(i) != index && world.boards[i].name.text() == b.name.text()) return std::to_string(index);
  return "\"" + text_escape(b.name.text()) + "\"";
}

// Walks the ranges, subtracting the size of each one passed: n = 94 uses up the 94 ASCII
// characters and gives 0xC0. The ranges hold 397 characters in total, so 397 is the first to reach
// 0x4E00. `n` must not be negative.
uint32_t legend_pool_char(int n) {
  struct range {
    uint32_t first, last;
  };
  static const range RANGES[] = {{0x21, 0x7E}, {0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x17F},
                                 {0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}, {0x410, 0x44F}};
  for (const range &r : RANGES) {
    uint32_t size = r.last - r.first + 1;
    if (static_cast<uint32_t>(n) < size) return r.first + static_cast<uint32_t>(n);
    n -= static_cast<int>(size);
  }
  return 0x4E00 + static_cast<uint32_t>(n);
}

int stat_cell_element(const kra_board &board, int x, int y) {
  if (x < 1 || x > KRA_WIDTH || y < 1 || y > KRA_HEIGHT) return KRA_EDGE;
  return board.at(x, y).element;
}

std::string default_world_name(const std::string &path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so "a.b.krt" gives "A".
  size_t dot = base.find('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  base = upper(base);
  return base.size() > 20 ? base.substr(0, 20) : base;
}

// A text element keeps its character in the colour byte, which is why the key character is
// returned as a look.
int default_look(int element, int key_char) {
  if (element_is_text(element)) return key_char;
  if (element == KRA_EMPTY) return 0;
  const kra_element_def &d = element_default(element);
  return d.color ? d.color : 0x0F;
}

namespace {

// Edits between two words, case ignored: insertions, deletions,
// substitutions and swaps of neighbours each count one.
size_t edit_distance(const std::string &a, const std::string &b) {
  std::string x = upper(a), y = upper(b);
  std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
  for (size_t i = 0; i <= x.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= y.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= x.size(); i++)
    for (size_t j = 1; j <= y.size(); j++) {
      size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap counts one: WLAL is 1 from WALL, where plain edits would need 2 and miss the limit
      // for four letters.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[x.size()][y.size()];
}

}  // namespace

std::string did_you_mean(const std::string &word, const std::vector<std::string> &candidates) {
  size_t limit = word.size() <= 4 ? 1 : word.size() <= 8 ? 2 : 3;
  std::string best;
  // Starting one above the limit shuts out distant candidates, and the strict comparison below
  // keeps the first of equals.
  size_t best_distance = limit + 1;
  for (const std::string &c : candidates) {
    size_t d = edit_distance(word, c);
    if (d < best_distance) {
      best_distance = d;
      best = c;
    }
  }
  return best.empty() ? "" : " (did you mean " + best + "?)";
}
