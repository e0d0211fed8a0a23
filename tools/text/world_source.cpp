/*
 * Sorts the lines of a world text into sections without working out what their values mean. A
 * reader walks the lines with one index: line() handles a single line, while maps and scripts move
 * the index over the lines they take. The open section decides where plain key = value lines go,
 * and new boards and stats are appended, so the last one is the current one. The first error stops
 * the reading and carries its line number.
 */
#include "tools/text/world_source.h"

#include "tools/format/cp437.h"
#include "tools/text/text_lex.h"

namespace {

enum class section { none, world, board, stat, save };

// The word must be followed by the end, a space or a tab: "board" matches the line board "Cave"
// but not board-size = 3.
bool starts_word(const std::string &t, const char *word) {
  size_t n = std::char_traits<char>::length(word);
  return t.compare(0, n, word) == 0 && (t.size() == n || t[n] == ' ' || t[n] == '\t');
}

struct reader {
  std::vector<std::string> lines;
  size_t i = 0;
  world_source &out;
  std::string &error;
  section where = section::none;

  // Takes an index counted from 0 and reports it counted from 1.
  bool fail(size_t line_index, const std::string &msg) {
    error = std::to_string(line_index + 1) + ": " + msg;
    return false;
  }
  // Null until the first board line. The pointer is fetched anew for each use, since appending a
  // board may move the earlier ones.
  source_board *board() { return out.boards.empty() ? nullptr : &out.boards.back(); }

  // Whether a line can be a row of this board's map: at most 60 characters,
  // each a space or a map character of the legend lines read so far.
  bool fits_legend(const std::string &row) {
    // Counts characters, not bytes, so a row of 60 multi-byte characters fits. A board must exist;
    // read_map checks that first.
    size_t pos = 0;
    int n = 0;
    while (pos < row.size()) {
      uint32_t cp = utf8_next(row, pos);
      bool known = cp == ' ';
      for (const source_legend &l : out.legend) known = known || l.ch == cp;
      for (const source_legend &l : board()->legend) known = known || l.ch == cp;
      if (!known || ++n > 60) return false;
    }
    return true;
  }

  // Whether a line reads as something other than a map row: a section, a
  // legend line, a stat, text or script line, or a "key = value" entry.
  static bool looks_like_entry(const std::string &raw) {
    std::string t = trim(raw);
    if (t.empty()) return false;
    if (t == "map" || t == "world" || t == "saved-game" || t[0] == '\'') return true;
    for (const char *word : {"board", "stat", "text", "script"})
      if (starts_word(t, word)) return true;
    std::string key, rest;
    // A key has to start with a lower-case letter, but capitals may follow, so "element LION =
    // ..." still reads as an entry.
    if (!split_key(t, key, rest) || key.empty() || key[0] < 'a' || key[0] > 'z') return false;
    for (char c : key)
      if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '-' && c != ' ' && !(c >= 'A' && c <= 'Z'))
        return false;
    return true;
  }

  // A map is the 25 lines below "map".  A map that ends early (a line that
  // is no row but reads as an entry, or the end of the text) and one that
  // goes on (more lines of map characters, which would otherwise pass for
  // comments or be unreadable) are both the author's mistake.
  bool read_map() {
    source_board *b = board();
    if (!b) return fail(i, "a map belongs to a board");
    if (b->has_map) return fail(i, "this board already has a map");
    b->has_map = true;
    b->map_line = static_cast<int>(i + 1);
    size_t first = i + 1;
    int rows = 0;
    while (rows < 25 && first + static_cast<size_t>(rows) < lines.size()) {
      const std::string &row = lines[first + static_cast<size_t>(rows)];
      // Both tests must agree before the map ends early. A row with an unknown character that does
      // not look like an entry still counts as a row.
      if (!fits_legend(row) && looks_like_entry(row)) break;
      rows++;
    }
    if (rows == 25) {
      while (first + static_cast<size_t>(rows) < lines.size()) {
        const std::string &more = lines[first + static_cast<size_t>(rows)];
        std::string t = trim(more);
        if (t.empty()) break;
        // A "#" in the first column may be a map character and so can count as an extra row; an
        // indented one is taken as a comment.
        bool comment_like = more[0] == '#' || (t[0] != '#' && !looks_like_entry(more));
        if (!comment_like || !fits_legend(more)) break;
        rows++;
      }
    }
    if (rows != 25)
      return fail(first < lines.size() ? first : i, "board " + std::to_string(out.boards.size() - 1) + ": the map has " + std::to_string(rows) +
                             (rows == 1 ? " row" : " rows") + "; a board has 25");
    for (int r = 0; r < 25; r++) b->rows.push_back(lines[first + static_cast<size_t>(r)]);
    // This leaves the index on the last row, and the main loop then steps past it. Without the
    // jump the rows would be read again as entries.
    i += 25;
    // A map closes an open stat, so entries after it belong to the board.
    if (where == section::stat) where = section::board;
    return true;
  }

  bool read_script(const std::string &t) {
    source_stat &s = board()->stats.back();
    if (s.has_script) return fail(i, "this stat already has a script");
    text_tokens tok;
    std::string err;
    if (!tokenize(t, tok, err) || tok.has_string) return fail(i, "write a script as: script <<END");
    // Word 0 is "script". w steps over an optional noeol and must then be at the last word, which
    // is "<<" and at least one more character.
    size_t w = 1;
    s.noeol = w < tok.words.size() && tok.words[w] == "noeol";
    if (s.noeol) w++;
    if (w + 1 != tok.words.size() || tok.words[w].size() < 3 || tok.words[w].compare(0, 2, "<<") != 0)
      return fail(i, "write a script as: script <<END (END: any word that ends the script)");
    std::string tag = tok.words[w].substr(2);
    s.has_script = true;
    s.script_line = static_cast<int>(i + 1);
    for (size_t k = i + 1; k < lines.size(); k++) {
      // Only the comparison is trimmed; the script lines are stored as written, with their leading
      // spaces. The index stops on the closing line, so reading goes on below it.
      if (trim(lines[k]) == tag) {
        i = k;
        return true;
      }
      s.script_lines.push_back(lines[k]);
    }
    // An unclosed script is reported at the line that opened it. script_line counts from 1 and
    // fail() from 0, hence the subtraction.
    return fail(s.script_line - 1, "the script has no closing line \"" + tag + "\"");
  }

  bool read_legend(const std::string &t) {
    size_t lit = char_literal_length(t, 0);
    std::string key, rest;
    // The key must be the character literal and nothing else. For 'A' the literal is 3 long, and
    // the part between the quotes is 1 byte.
    if (!split_key(t, key, rest) || key.size() != lit)
      return fail(i, "write a legend line as: 'c' = ELEMENT [colour] [stat fields]");
    std::string bytes = key.substr(1, lit - 2);
    size_t pos = 0;
    uint32_t cp = utf8_next(bytes, pos);
    if (pos != bytes.size()) return fail(i, "a map character is one character (escapes are not allowed here)");
    source_legend l{cp, rest, static_cast<int>(i + 1)};
    // Legend lines of the world count for all boards, since fits_legend searches both lists; those
    // of a board count for that board alone.
    if (where == section::world) {
      out.legend.push_back(l);
    } else if (board()) {
      board()->legend.push_back(l);
      if (where == section::stat) where = section::board;
    } else {
      return fail(i, "a legend line belongs to the world or to a board");
    }
    return true;
  }

  bool line(const std::string &raw) {
    std::string t = trim(raw);
    // Checked before strip_comment, so whole-line comments are skipped at once.
    if (t.empty() || t[0] == '#') return true;
    t = strip_comment(t);
    if (t == "world") {
      // The test of the open section catches a second "world" right after an empty one, when
      // nothing has been stored yet.
      if (!out.world.empty() || !out.boards.empty() || where == section::world)
        return fail(i, "the world section comes first and only once");
      where = section::world;
      return true;
    }
    if (t == "saved-game") {
      if (out.has_save) return fail(i, "only one saved-game section");
      out.has_save = true;
      where = section::save;
      return true;
    }
    if (starts_word(t, "board")) {
      if (where == section::save) return fail(i, "boards come before the saved-game section");
      text_tokens tok;
      std::string err;
      if (!tokenize(t, tok, err)) return fail(i, err);
      if (tok.words.size() != 1 || !tok.has_string) return fail(i, "write a board as: board \"its name\"");
      source_board b;
      b.line = static_cast<int>(i + 1);
      b.name = tok.string;
      out.boards.push_back(b);
      where = section::board;
      return true;
    }
    if (starts_word(t, "stat")) {
      if (!board() || where == section::save || where == section::world) return fail(i, "a stat belongs to a board");
      source_stat s;
      s.line = static_cast<int>(i + 1);
      s.where = trim(t.substr(4));
      board()->stats.push_back(s);
      where = section::stat;
      return true;
    }
    if (t == "map") return read_map();
    if (t[0] == '\'') return read_legend(t);
    // Elsewhere a line starting with "text" falls through and is read as key = value.
    if (starts_word(t, "text") && (where == section::board || where == section::stat)) {
      board()->texts.push_back({"text", trim(t.substr(4)), static_cast<int>(i + 1)});
      where = section::board;
      return true;
    }
    // With an "=" in it, the line is an ordinary entry and not the start of a script.
    if (starts_word(t, "script") && t.find('=') == std::string::npos) {
      if (where != section::stat) return fail(i, "a script belongs to a stat");
      return read_script(t);
    }
    std::string key, rest;
    if (!split_key(t, key, rest) || key.empty()) return fail(i, "cannot read this line (expected key = value)");
    source_entry e{key, rest, static_cast<int>(i + 1)};
    // The board and stat cases use board() without a check, because those sections are entered
    // only after a board or a stat has been added.
    switch (where) {
      case section::none: return fail(i, "this line comes before any section (world, board or saved-game)");
      case section::world: out.world.push_back(e); break;
      case section::board: board()->entries.push_back(e); break;
      case section::stat: board()->stats.back().entries.push_back(e); break;
      case section::save: out.save.push_back(e); break;
    }
    return true;
  }
};

}  // namespace

bool world_source_read(const std::string &text, world_source &out, std::string &error) {
  out = world_source{};
  reader r{split_lines(text), 0, out, error};
  // The loop runs on the reader's own index because read_map and read_script advance it; a
  // separate counter would read their lines twice.
  for (r.i = 0; r.i < r.lines.size(); r.i++)
    if (!r.line(r.lines[r.i])) return false;
  return true;
}
