/*
 * Turns the parsed source of one board into a board record. The legend comes first, then the map
 * becomes tiles and text lines overwrite some of them; the board's settings follow, and the stats
 * come last because they depend on the tiles, the map characters and the stats setting. The cells
 * record carries the map characters from the map step to the stat step. Each step returns false
 * through c.fail with a source line, and the first failure ends the work.
 */
#include "tools/text/board_parse.h"

#include <map>

#include "tools/format/cp437.h"
#include "tools/format/elements.h"
#include "tools/format/world_io.h"
#include "tools/text/text_fields.h"
#include "tools/text/text_names.h"

namespace {

// What one map character stands for: the tile it puts on the board, and the fields that each stat
// on such a cell takes over.
struct legend_item {
  kra_tile tile;
  std::vector<source_entry> fields;  // stat fields of every stat on such a cell
  int line = 0;
};

std::string show_char(uint32_t cp) {
  std::string s = "'";
  utf8_append(s, cp);
  return s + "'";
}

// Declared ahead because legend lines are checked with the same code that fills stats, which needs
// stat_build, defined further down.
struct stat_build;
bool apply_stat_entry(parse_context &c, const source_entry &e, stat_build &sb);
bool check_legend_fields(parse_context &c, const kra_tile &tile, const std::vector<source_entry> &fields);

// A legend line is a tile followed by key=value words. At most one value may be a quoted string:
// the word that ends in = takes it. A second such word, or a string that no word takes, is an
// error.
bool parse_legend_line(parse_context &c, const source_legend &l, legend_item &item) {
  text_tokens tok;
  std::string err;
  if (!tokenize(l.rest, tok, err)) return c.fail(l.line, err);
  size_t pos = 0;
  if (!value_tile(c, l.line, tok.words, pos, cp437_from_unicode(l.ch), item.tile)) return false;
  bool string_used = false;
  for (; pos < tok.words.size(); pos++) {
    const std::string &w = tok.words[pos];
    size_t eq = w.find('=');
    std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    if (value.empty()) {
      if (!tok.has_string || string_used) return c.fail(l.line, "stat field " + key + " has no value");
      // The quotes go back on, so that the field has the form it has in the source.
      value = "\"" + tok.string + "\"";
      string_used = true;
    }
    item.fields.push_back({key, value, l.line});
  }
  if (tok.has_string && !string_used) return c.fail(l.line, "the string on this legend line belongs to no field");
  item.line = l.line;
  return check_legend_fields(c, item.tile, item.fields);
}

bool build_legend(parse_context &c, const std::vector<source_legend> &world_legend,
                  const std::vector<source_legend> &board_legend, std::map<uint32_t, legend_item> &legend) {
  legend[' '] = legend_item{};  // a space (and a short row's end) is EMPTY unless said otherwise
  // The world's legend goes in first and the board's second, so a board can redefine a character.
  // Duplicates are errors only within one legend, which is why seen starts afresh for each. The
  // preset space is not in seen and may be redefined too.
  for (const std::vector<source_legend> *scope : {&world_legend, &board_legend}) {
    std::map<uint32_t, int> seen;
    for (const source_legend &l : *scope) {
      if (seen.count(l.ch))
        return c.fail(l.line, show_char(l.ch) + " is already in this legend (line " + std::to_string(seen[l.ch]) + ")");
      seen[l.ch] = l.line;
      legend_item item;
      if (!parse_legend_line(c, l, item)) return false;
      legend[l.ch] = item;
    }
  }
  return true;
}

// Kept after the tiles are made, because stats look up their legend fields and their 'c' positions
// by map character, which the tile alone does not tell.
struct cells {
  std::array<uint32_t, KRA_CELLS> ch{};  // map character, 0 where a text line wrote the cell
};

bool read_map(parse_context &c, const source_board &src, const std::map<uint32_t, legend_item> &legend,
              kra_board &b, cells &cl) {
  // Every cell starts as a space, which covers short rows. Without a map the tiles keep the values
  // of a fresh board, but the cells still count as spaces.
  cl.ch.fill(' ');
  if (!src.has_map) return true;
  for (int y = 0; y < KRA_HEIGHT; y++) {
    const std::string &row = src.rows[static_cast<size_t>(y)];
    int line = src.map_line + 1 + y;
    size_t pos = 0;
    int x = 0;
    while (pos < row.size()) {
      // Columns are counted in characters, not bytes, so a character of several UTF-8 bytes takes
      // one cell.
      uint32_t cp = utf8_next(row, pos);
      if (x >= KRA_WIDTH) return c.fail(line, "the map row is longer than 60 characters");
      if (!legend.count(cp)) return c.fail(line, show_char(cp) + " (column " + std::to_string(x + 1) +
                                                     ") is not in the legend");
      cl.ch[static_cast<size_t>(y * KRA_WIDTH + x)] = cp;
      x++;
    }
  }
  // The lookup cannot miss: each character read was checked above, and the space is in the legend
  // from the start.
  for (size_t i = 0; i < b.tiles.size(); i++) b.tiles[i] = legend.at(cl.ch[i]).tile;
  return true;
}

// Must run after read_map, which sets every tile and would wipe the texts out.
bool write_texts(parse_context &c, const source_board &src, kra_board &b, cells &cl) {
  for (const source_entry &t : src.texts) {
    text_tokens tok;
    std::string err, bytes;
    if (!tokenize(t.rest, tok, err)) return c.fail(t.line, err);
    if (tok.words.size() != 2 || !tok.has_string)
      return c.fail(t.line, "write a text line as: text x,y ELEMENT \"text\"");
    long x, y;
    if (!value_pair(c, t.line, "text", tok.words[0], 1, KRA_WIDTH, x, y)) return false;
    // The pair was checked against 1..60 for both numbers, so the row needs its own limit.
    if (y > KRA_HEIGHT) return c.fail(t.line, "text: row " + std::to_string(y) + " is outside 1..25");
    size_t pos = 1;
    kra_tile tile;
    if (!value_tile(c, t.line, tok.words, pos, 0, tile)) return false;
    if (!element_is_text(tile.element)) return c.fail(t.line, "text lines take a text element, such as WHITETEXT");
    if (!text_unescape(tok.string, bytes, err)) return c.fail(t.line, err);
    // Three bytes at x 58 end at column 60 and fit (57 + 3); at x 59 they do not. The length is
    // that of the unescaped bytes, one per cell.
    if (x - 1 + static_cast<long>(bytes.size()) > KRA_WIDTH) return c.fail(t.line, "the text runs past column 60");
    for (size_t i = 0; i < bytes.size(); i++) {
      size_t cell = static_cast<size_t>((y - 1) * KRA_WIDTH + (x - 1) + static_cast<long>(i));
      // The character goes where other tiles keep their look; the element stays that of the text
      // line.
      b.tiles[cell] = {tile.element, static_cast<uint8_t>(bytes[i])};
      // From here on the cell belongs to no legend entry, so a stat here takes no legend fields
      // and a 'c' position does not find it.
      cl.ch[cell] = 0;
    }
  }
  return true;
}

// Applies one setting. stats, start and runs also leave a note for later steps through the
// reference arguments.
bool apply_board_entry(parse_context &c, const source_entry &e, kra_board &b, bool &auto_stats, bool &start_given,
                       int &runs_line) {
  kra_board_info &info = b.info;
  long v, a;
  pstring_part part = pstring_key(e.key, "name");
  // Only these two forms of the name are settings; the name proper comes from src.name in
  // board_parse.
  if (part == pstring_part::tail || part == pstring_part::raw) return value_pstring(c, e.line, part, e.rest, b.name.raw);
  if ((part = pstring_key(e.key, "message")) != pstring_part::none)
    return value_pstring(c, e.line, part, e.rest, info.message.raw);
  // The value is stored only after it has parsed and passed its range. The comma then yields true,
  // so that storing 0 does not count as a failure.
  for (const auto &f : BOARD_U8)
    if (e.key == f.key) return value_number(c, e.line, e.key, e.rest, 0, 255, v) && ((info.*f.member = static_cast<uint8_t>(v)), true);
  for (const auto &f : BOARD_I16)
    if (e.key == f.key)
      return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) && ((info.*f.member = static_cast<int16_t>(v)), true);
  for (int d = 0; d < 4; d++) {
    if (e.key == std::string(NEIGHBOR_KEYS[d]) + "-raw")  // any byte, a board the world lacks included
      return value_number(c, e.line, e.key, e.rest, 0, 255, v) &&
             ((info.neighbors[static_cast<size_t>(d)] = static_cast<uint8_t>(v)), true);
    if (e.key != NEIGHBOR_KEYS[d]) continue;
    if (!value_board(c, e.line, e.key, e.rest, 0, 255, true, v)) return false;
    // A quoted name that resolves to board 0 is refused, while a plain 0 is accepted as no
    // neighbour.
    if (v == 0 && e.rest.find('"') != std::string::npos)  // 0 is "no neighbour", so board 0 cannot be one
      return c.fail(e.line, e.key + ": board 0 cannot be a neighbour (0 means none)");
    info.neighbors[static_cast<size_t>(d)] = static_cast<uint8_t>(v);
    return true;
  }
  int n;
  // The keys count from 1 and the array from 0: local7 is locals[6].
  if (numbered_key(e.key, "local", 1, 7, n))
    return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) &&
           ((info.locals[static_cast<size_t>(n - 1)] = static_cast<int16_t>(v)), true);
  if (e.key == "start") {
    // Keeps board_parse from putting the first stat's position here. The range is that of a byte,
    // so a start outside the map can be written.
    start_given = true;
    if (!value_pair(c, e.line, e.key, e.rest, 0, 255, a, v)) return false;
    info.start_x = static_cast<uint8_t>(a);
    info.start_y = static_cast<uint8_t>(v);
    return true;
  }
  if (e.key == "runs") {
    std::vector<long> counts;
    if (!value_numbers(c, e.line, e.key, e.rest, 0, 0, 255, counts)) return false;
    b.runs.assign(counts.begin(), counts.end());
    // Errors that kra_board_write finds are reported at this line.
    runs_line = e.line;
    return true;
  }
  if (e.key == "trailing") return value_hex(c, e.line, e.rest, b.trailing);
  if (damage_key(e.key)) return value_damage(c, e.line, e.key, e.rest, b.damage);
  if (e.key == "stats") {
    if (e.rest != "auto" && e.rest != "listed") return c.fail(e.line, "stats is auto or listed");
    auto_stats = e.rest == "auto";
    return true;
  }
  std::vector<std::string> keys = {"name", "message", "start", "runs", "trailing", "stats", "patch", "cut"};
  for (const auto &f : BOARD_U8) keys.push_back(f.key);
  for (const auto &f : BOARD_I16) keys.push_back(f.key);
  for (const char *k : NEIGHBOR_KEYS) keys.push_back(k);
  return c.fail(e.line, "unknown board setting \"" + e.key + "\"" + did_you_mean(e.key, keys));
}

// A field that names another stat by the cell it stands on, resolved once
// every stat has its number.
enum class stat_link { shares, follower, leader };
struct position_ref {
  stat_link field;
  long x, y;
  int line;
};

// A stat while it is being read: the stat itself, plus what is needed only until build_stats has
// numbered the stats and settled links and scripts.
struct stat_build {
  kra_stat s;
  int line = 0;
  bool has_script = false;
  bool has_shares = false;
  int share_line = 0;
  std::vector<position_ref> refs;
};

// A relative name counts from c.dir if that is set. The bytes are taken as they stand, without the
// unescaping that a script written in the source gets.
bool read_script_file(parse_context &c, int line, const std::string &name, std::vector<uint8_t> &script) {
  std::vector<uint8_t> data;
  std::string err;
  std::string path = c.dir.empty() ? name : c.dir + "/" + name;
  if (!file_read_all(path, data, err)) return c.fail(line, err);
  script.clear();  // the lines of the file, each followed by a carriage return
  size_t start = 0;
  while (start < data.size()) {
    size_t end = start;
    while (end < data.size() && data[end] != '\n') end++;
    // Drops the carriage return of a CR LF ending, as one is added to every line below. "a\r\nb"
    // becomes a, 13, b, 13; the last line gets its return even without a newline, and an empty
    // file gives an empty script.
    size_t stop = end > start && data[end - 1] == '\r' ? end - 1 : end;
    script.insert(script.end(), data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(stop));
    script.push_back(13);
    start = end + 1;
  }
  return true;
}

// Sets one field, whether it comes from a legend line or from the stat itself. Later calls
// overwrite plain values set by earlier ones, which is how a stat's own fields win over its
// legend's.
bool apply_stat_entry(parse_context &c, const source_entry &e, stat_build &sb) {
  kra_stat &s = sb.s;
  long v, a;
  // With a comma the value is a position, not a stat number. It is tested before the number tables
  // and put off, since the numbers are not yet known.
  if ((e.key == "follower" || e.key == "leader") && e.rest.find(',') != std::string::npos) {
    position_ref r{e.key == "follower" ? stat_link::follower : stat_link::leader, 0, 0, e.line};
    sb.refs.push_back(r);
    return value_pair(c, e.line, e.key, e.rest, 0, 255, sb.refs.back().x, sb.refs.back().y);
  }
  for (const auto &f : STAT_I16)
    if (e.key == f.key)
      return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) && ((s.*f.member = static_cast<int16_t>(v)), true);
  for (const auto &f : STAT_U8)
    if (e.key == f.key) return value_number(c, e.line, e.key, e.rest, 0, 255, v) && ((s.*f.member = static_cast<uint8_t>(v)), true);
  int n;
  if (numbered_key(e.key, "obj", 1, 4, n))
    return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) &&
           ((s.obj_vars[static_cast<size_t>(n - 1)] = static_cast<int16_t>(v)), true);
  if (e.key == "char") {
    std::string w = trim(e.rest);
    if (!parse_number(w, v) || v < 0 || v > 255)
      return c.fail(e.line, "char: " + w + " is not a character; write one in single quotes, such as '\xe2\x98\xba', or a number 0..255");
    s.p1 = static_cast<uint8_t>(v);
    return true;
  }
  if (e.key == "to")
    return value_board(c, e.line, e.key, e.rest, 0, 255, true, v) && ((s.p3 = static_cast<uint8_t>(v)), true);
  if (e.key == "step") {
    if (!value_pair(c, e.line, e.key, e.rest, -32768, 32767, a, v)) return false;
    s.step_x = static_cast<int16_t>(a);
    s.step_y = static_cast<int16_t>(v);
    return true;
  }
  if (e.key == "under") {
    text_tokens tok;
    std::string err;
    if (!tokenize(e.rest, tok, err)) return c.fail(e.line, err);
    size_t pos = 0;
    if (!value_tile(c, e.line, tok.words, pos, -1, s.under)) return false;
    // Anything left over after the tile is an error, so a stray word does not pass unnoticed.
    if (pos != tok.words.size() || tok.has_string) return c.fail(e.line, "under takes an element and its look");
    return true;
  }
  if (e.key == "shares") {
    sb.has_shares = true;
    sb.share_line = e.line;
    if (e.rest.find(',') != std::string::npos) {
      sb.refs.push_back({stat_link::shares, 0, 0, e.line});
      return value_pair(c, e.line, e.key, e.rest, 0, 255, sb.refs.back().x, sb.refs.back().y);
    }
    // A shared script is stored as the negated stat number in data_len: shares 3 gives -3. The
    // limit is 32768 because -32768 still fits in 16 bits. The form with a comma is settled in
    // build_stats.
    return value_number(c, e.line, e.key, e.rest, 1, 32768, v) && ((s.data_len = static_cast<int16_t>(-v)), true);
  }
  if (e.key == "script-file") {
    std::string name;
    if (sb.has_script) return c.fail(e.line, "this stat already has a script");
    // Set before the file is read, so that a second script for this stat, from a file or from the
    // source, is refused.
    sb.has_script = true;
    return value_string(c, e.line, e.rest, name) && read_script_file(c, e.line, name, s.script);
  }
  std::vector<std::string> keys = {"char", "to", "step", "under", "shares", "script-file"};
  for (const auto &f : STAT_I16) keys.push_back(f.key);
  for (const auto &f : STAT_U8) keys.push_back(f.key);
  for (int i = 1; i <= 4; i++) keys.push_back("obj" + std::to_string(i));
  return c.fail(e.line, "unknown stat field \"" + e.key + "\"" + did_you_mean(e.key, keys));
}

// A legend line's stat fields are read at once, so that a mistake shows at
// its line even when no stat ends up taking them.
bool check_legend_fields(parse_context &c, const kra_tile &tile, const std::vector<source_entry> &fields) {
  // The result is thrown away; only errors matter here. A script-file named on a legend line is
  // thus read here once, and again for each stat that takes it.
  stat_build sb;
  sb.s = element_stat_template(tile.element);
  for (const source_entry &e : fields)
    if (!apply_stat_entry(c, e, sb)) return false;
  return true;
}

bool heredoc_script(parse_context &c, const source_stat &st, stat_build &sb) {
  if (sb.has_script) return c.fail(st.script_line, "this stat already has a script");
  sb.has_script = true;
  sb.s.script.clear();
  for (size_t i = 0; i < st.script_lines.size(); i++) {
    std::string bytes, err;
    // The script's text begins on the line after script_line, hence the 1.
    if (!text_unescape(st.script_lines[i], bytes, err)) return c.fail(st.script_line + 1 + static_cast<int>(i), err);
    sb.s.script.insert(sb.s.script.end(), bytes.begin(), bytes.end());
    // Each line ends in a carriage return, except the last one under noeol: two lines a and b give
    // a, 13, b.
    if (!st.noeol || i + 1 < st.script_lines.size()) sb.s.script.push_back(13);
  }
  return true;
}

// A stat starts from its element's template, then takes the fields of its
// cell's legend entry, then its own.
bool start_stat(parse_context &c, const kra_board &b, const cells &cl, const std::map<uint32_t, legend_item> &legend,
                int x, int y, stat_build &sb) {
  // Replaces the whole stat, so it must come before any field is applied.
  sb.s = element_stat_template(stat_cell_element(b, x, y));
  sb.s.x = static_cast<uint8_t>(x);
  sb.s.y = static_cast<uint8_t>(y);
  // Positions may be any bytes. One outside the map has no cell, so there are no legend fields to
  // take and the index below would be out of bounds.
  if (x < 1 || x > KRA_WIDTH || y < 1 || y > KRA_HEIGHT) return true;
  uint32_t ch = cl.ch[static_cast<size_t>((y - 1) * KRA_WIDTH + (x - 1))];
  auto it = legend.find(ch);
  if (ch == 0 || it == legend.end()) return true;
  for (const source_entry &e : it->second.fields)
    if (!apply_stat_entry(c, e, sb)) return false;
  return true;
}

// A position is either x,y or a quoted map character that occurs exactly once on the map. On
// failure x and y may be unset.
bool stat_position(parse_context &c, const source_stat &st, const cells &cl, long &x, long &y) {
  const std::string &w = st.where;
  if (!w.empty() && char_literal_length(w, 0) == w.size()) {
    // Starts past the opening quote.
    size_t pos = 1;
    uint32_t cp = utf8_next(w, pos);
    int found = 0;
    for (int i = 0; i < KRA_CELLS; i++) {
      if (cl.ch[static_cast<size_t>(i)] != cp) continue;
      found++;
      // Cell 61 is x 2, y 2: the index counts from 0 and positions from 1.
      x = i % KRA_WIDTH + 1;
      y = i / KRA_WIDTH + 1;
    }
    if (found != 1)
      return c.fail(st.line, w + " appears " + std::to_string(found) +
                                 " times on the map; place this stat by its position: stat x,y");
    return true;
  }
  return value_pair(c, st.line, "stat", w, 0, 255, x, y);
}

// Works in an order that matters. Listed stats come first, then those added for cells without one;
// then the player moves to the front, and only after that are positions turned into stat numbers,
// as the move shifts them.
bool build_stats(parse_context &c, const source_board &src, const std::map<uint32_t, legend_item> &legend,
                 const cells &cl, bool auto_stats, kra_board &b) {
  std::vector<stat_build> stats;
  std::array<bool, KRA_CELLS> taken{};
  for (const source_stat &st : src.stats) {
    long x, y;
    stat_build sb;
    sb.line = st.line;
    if (!stat_position(c, st, cl, x, y) || !start_stat(c, b, cl, legend, static_cast<int>(x), static_cast<int>(y), sb))
      return false;
    for (const source_entry &e : st.entries)
      if (!apply_stat_entry(c, e, sb)) return false;
    if (st.has_script && !heredoc_script(c, st, sb)) return false;
    // Keeps the automatic pass from giving this cell a second stat. Stats outside the map have no
    // cell to mark.
    if (x >= 1 && x <= KRA_WIDTH && y >= 1 && y <= KRA_HEIGHT) taken[static_cast<size_t>((y - 1) * KRA_WIDTH + x - 1)] = true;
    stats.push_back(std::move(sb));
  }
  if (auto_stats) {
    for (int i = 0; i < KRA_CELLS; i++) {
      // Goes through the map row by row, so added stats are numbered from the top left, after the
      // listed ones.
      if (taken[static_cast<size_t>(i)] || !element_has_stat(b.tiles[static_cast<size_t>(i)].element)) continue;
      stat_build sb;
      sb.line = src.line;
      if (!start_stat(c, b, cl, legend, i % KRA_WIDTH + 1, i / KRA_WIDTH + 1, sb)) return false;
      stats.push_back(std::move(sb));
    }
    bool has_player = false;
    for (const kra_tile &t : b.tiles) has_player = has_player || t.element == KRA_PLAYER;
    if (!has_player && !stats.empty())
      return c.fail(src.line, "the board has stats but no PLAYER cell for stat 0 (or write stats = listed)");
    // Only the first PLAYER cell in map order counts, and on it the first stat. The others keep
    // their order. With stats = listed nothing moves, and the first stat listed is stat 0.
    for (int i = 0; i < KRA_CELLS; i++) {  // the player's stat is stat 0
      if (b.tiles[static_cast<size_t>(i)].element != KRA_PLAYER) continue;
      for (size_t k = 0; k < stats.size(); k++) {
        if (stats[k].s.x != i % KRA_WIDTH + 1 || stats[k].s.y != i / KRA_WIDTH + 1) continue;
        // Taken out before erase, which shifts the later stats down over its place.
        stat_build player = std::move(stats[k]);
        stats.erase(stats.begin() + static_cast<long>(k));
        stats.insert(stats.begin(), std::move(player));
        break;
      }
      break;
    }
  }
  // The highest number is then 32767, the largest that a 16-bit link can hold.
  if (stats.size() > 32768) return c.fail(src.line, "a board holds at most 32768 stats");
  for (stat_build &sb : stats) {
    if (sb.has_script && sb.has_shares) return c.fail(sb.share_line, "a stat has its own script or shares one, not both");
    for (const position_ref &r : sb.refs) {
      long found = -1;
      for (size_t k = 0; k < stats.size() && found < 0; k++)
        if (stats[k].s.x == r.x && stats[k].s.y == r.y) found = static_cast<long>(k);
      // Takes in both no match (-1) and stat 0. A shared script could not name stat 0 anyway, as
      // its negated number would be plain 0.
      if (found <= 0) return c.fail(r.line, "no stat (other than the player) stands at that position");
      int16_t &field = r.field == stat_link::shares ? sb.s.data_len
                       : r.field == stat_link::follower ? sb.s.follower
                                                        : sb.s.leader;
      field = static_cast<int16_t>(r.field == stat_link::shares ? -found : found);
    }
    if (sb.has_script) {
      // data_len is a signed 16-bit field whose negative values mean sharing, so a longer script
      // would read as a share.
      if (sb.s.script.size() > 32767) return c.fail(sb.line, "the script is longer than 32767 bytes");
      sb.s.data_len = static_cast<int16_t>(sb.s.script.size());
    }
    b.stats.push_back(std::move(sb.s));
  }
  if (c.allow_refused) return true;
  // Needs a second loop because a stat may share the script of one that comes after it, whose
  // data_len is known only once all are stored.
  for (size_t i = 0; i < stats.size(); i++) {  // shares the engine would refuse, at their lines
    // Widened before it is negated, as 32768 does not fit in 16 bits.
    long j = -static_cast<long>(b.stats[i].data_len);
    if (!stats[i].has_shares || j <= 0) continue;
    long last = static_cast<long>(b.stats.size()) - 1;
    if (j > last)
      return c.fail(stats[i].share_line, "shares: there is no stat " + std::to_string(j) + " (this board has stats 0.." +
                                              std::to_string(last) + ")");
    // Sharing goes one step only: if stat 2 shares stat 1's script, stat 3 must name 1 and not 2.
    if (b.stats[static_cast<size_t>(j)].data_len < 0)
      return c.fail(stats[i].share_line, "shares: stat " + std::to_string(j) +
                                              " shares its script itself; share the stat that has it");
  }
  return true;
}

}  // namespace

bool board_parse(parse_context &c, const source_board &src, const std::vector<source_legend> &world_legend,
                 kra_board &b) {
  // Starts from a fresh board, so nothing the caller left in b survives.
  b = kra_board{};
  std::string name, err;
  if (!text_unescape(src.name, name, err)) return c.fail(src.line, err);
  // Measured after unescaping, so an escape counts by the bytes it gives and not by how it is
  // written.
  if (name.size() > 50) return c.fail(src.line, "a board name holds at most 50 characters");
  b.name.set(name);
  std::map<uint32_t, legend_item> legend;
  cells cl;
  if (!build_legend(c, world_legend, src.legend, legend) || !read_map(c, src, legend, b, cl) ||
      !write_texts(c, src, b, cl))
    return false;
  // Unless the settings say otherwise, missing stats are added and the start is taken from stat 0.
  bool auto_stats = true, start_given = false;
  int runs_line = src.line;
  // All settings are read before the stats are built, so stats = listed holds wherever it stands
  // among them.
  for (const source_entry &e : src.entries)
    if (!apply_board_entry(c, e, b, auto_stats, start_given, runs_line)) return false;
  if (!build_stats(c, src, legend, cl, auto_stats, b)) return false;
  // Must wait until the stats are in their final order, since stat 0 is the player's in automatic
  // mode.
  if (!start_given && !b.stats.empty()) {
    b.info.start_x = b.stats[0].x;
    b.info.start_y = b.stats[0].y;
  }
  std::vector<uint8_t> scratch;  // the writer's own checks, reported here with a line
  if (!kra_board_write(b, scratch, err)) return c.fail(runs_line, err);
  return true;
}
