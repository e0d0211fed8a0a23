/*
 * Turns a world held in memory into its text form, appended piece by piece to the one string a
 * writer holds. The world section comes first, then the boards in index order, each with its
 * settings, legend, map and stats, and last the saved-game section when the world is a save. Most
 * settings are compared with a default object, an element's template or the default save block and
 * written only where they differ, so whatever reads the text has to start from the same defaults.
 * Strings whose length byte is impossible go out as hex instead of text.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "tools/format/cp437.h"
#include "tools/format/elements.h"
#include "tools/format/settings.h"
#include "tools/text/text_fields.h"
#include "tools/text/text_lex.h"
#include "tools/text/text_names.h"
#include "tools/text/world_text.h"

namespace {

// Nothing is reordered or held back, so the order of the calls is the order of the text. Values
// must arrive formatted and, where needed, escaped; the writer adds no quoting of its own.
struct writer {
  std::string out;
  void line(const std::string &indent, const std::string &text) { out += indent + text + "\n"; }
  void field(const std::string &indent, const std::string &key, const std::string &value) {
    out += indent + key + " = " + value + "\n";
  }
  void number(const std::string &indent, const std::string &key, long value) {
    field(indent, key, std::to_string(value));
  }
};

std::string quoted(const std::string &bytes) { return "\"" + text_escape(bytes) + "\""; }

// The bytes a well-formed string keeps past its length, up to the last
// non-zero one.
template <size_t N> std::vector<unsigned char> pstring_tail(const std::array<uint8_t, N> &raw) {
  // raw[0] is the length, so the tail starts at 1 + raw[0]. The length must already be known to be
  // at most N - 1, or the start would lie past the end. With N = 21 and a length of 5, bytes 6 to
  // 20 are looked at and the zeros at the end dropped.
  std::vector<unsigned char> tail(raw.begin() + 1 + raw[0], raw.end());
  while (!tail.empty() && tail.back() == 0) tail.pop_back();
  return tail;
}

// The length byte is included, which is what lets a string with an impossible length survive. The
// compact form serves element lines, where several key=value words share one line.
template <size_t N> std::string pstring_raw(const std::array<uint8_t, N> &raw, bool compact = false) {
  return hex_bytes(std::vector<unsigned char>(raw.begin(), raw.end()), compact);
}

// A string field: its text, then the bytes it keeps past its length.
template <size_t N>
void emit_pstring(writer &w, const std::string &indent, const std::string &key, const std::array<uint8_t, N> &raw) {
  // N - 1 bytes follow the length byte. A larger length leaves no text to cut out, so the whole
  // array goes out as hex and neither a text nor a tail line is written.
  if (raw[0] > N - 1) {
    w.field(indent, key + "-raw", pstring_raw(raw));
    return;
  }
  w.field(indent, key, quoted(std::string(raw.begin() + 1, raw.begin() + 1 + raw[0])));
  std::vector<unsigned char> tail = pstring_tail(raw);
  if (!tail.empty()) w.field(indent, key + "-tail", hex_bytes(tail));
}

std::string hex32(uint32_t v) {
  // "0x", eight digits and the terminator take 11 bytes, so the result is never cut. 255 gives
  // 0x000000FF.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string number_list(const int16_t *values, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; i++) s += (i ? " " : "") + std::to_string(values[i]);
  return s;
}

// An id without a name is written as its number, a form apply_element_entry also accepts.
std::string element_word(int id) {
  const char *name = element_name(id);
  return name ? name : std::to_string(id);
}

// A legend entry's look: the colour by name, or for text cells the character.
std::string tile_look(const kra_tile &t) {
  // For text elements the colour byte holds a character code, not a colour.
  if (element_is_text(t.element)) {
    uint32_t cp = cp437_to_unicode(t.color);
    // Codes up to 32, 127, 255 and those without a Unicode counterpart are written as numbers: 65
    // becomes a character literal, 7 stays "7".
    if (t.color > 32 && t.color != 127 && t.color != 255 && cp != 0) return char_literal(t.color);
    return std::to_string(t.color);
  }
  return format_colour(t.color);
}

std::string stat_at_text(const kra_stat &s) { return std::to_string(s.x) + "," + std::to_string(s.y); }

void dump_world_info(writer &w, const kra_world &world) {
  const kra_world_info &info = world.info;
  const kra_world_info base;
  const std::string in = "  ";
  w.line("", "world");
  if (world.old_header) w.field(in, "header", "old");
  // An old header has four spare bytes to report, the other kind two. They are written only if one
  // of them is not zero.
  size_t pad = world.old_header ? 4 : 2;
  std::vector<unsigned char> pad_bytes(world.header_pad.begin(), world.header_pad.begin() + static_cast<long>(pad));
  bool pad_zero = true;
  for (unsigned char b : pad_bytes) pad_zero = pad_zero && b == 0;
  if (!pad_zero) w.field(in, "header-pad", hex_bytes(pad_bytes));
  // Name and start board are written without a comparison, because world_text_parse derives its
  // defaults for them from the file path and the number of boards.
  emit_pstring(w, in, "name", info.name.raw);
  w.field(in, "start-board", board_reference(world, info.current_board));
  // The tables pair a key with a member pointer, and apply_world_entry walks the same tables, so a
  // field added there is both written and read.
  for (const auto &f : WORLD_I16)
    if (info.*f.member != base.*f.member) w.number(in, f.key, info.*f.member);
  for (const auto &f : WORLD_U8)
    if (info.*f.member != base.*f.member) w.number(in, f.key, info.*f.member);
  if (info.player_color) w.field(in, "player-color", format_colour(info.player_color));
  // One changed key writes the whole list, since the parser wants all seven numbers.
  if (info.keys != base.keys) {
    std::string s;
    for (size_t i = 0; i < info.keys.size(); i++) s += (i ? " " : "") + std::to_string(info.keys[i]);
    w.field(in, "keys", s);
  }
  // Keys count from 1 and the array from 0: flags[0] is written as flag1. Counters below follow
  // the same rule.
  for (size_t i = 0; i < info.flags.size(); i++)
    if (info.flags[i].raw != base.flags[i].raw) emit_pstring(w, in, "flag" + std::to_string(i + 1), info.flags[i].raw);
  for (size_t i = 0; i < info.counters.size(); i++)
    if (info.counters[i]) w.number(in, "counter" + std::to_string(i + 1), info.counters[i]);
  if (info.flag_bits != base.flag_bits)
    w.field(in, "flag-bits",
            hex32(info.flag_bits[0]) + " " + hex32(info.flag_bits[1]) + " " + hex32(info.flag_bits[2]));
  if (info.hidden_rows) w.field(in, "hidden-rows", hex32(info.hidden_rows));
  if (!world.trailing.empty()) w.field(in, "trailing", hex_bytes(world.trailing));
}

// Map characters: text cells show their own character, other elements a
// mnemonic, and what is left over the next free character of a long list.
std::map<uint32_t, kra_tile> assign_legend(const kra_board &board, std::array<uint32_t, KRA_CELLS> &chars) {
  // The array is longer than the string, and the rest is filled with zeros, so ids past 45 read 0,
  // which means no mnemonic.
  static const char MNEMONIC[KRA_ELEMENT_COUNT + 1] =
      " %,M@atgkdspub!*/\\.~\"#=+o|-fiwTlr_BRO$^GPLXIHQ";  // one per element id 0..45
  std::map<std::pair<int, int>, uint32_t> by_tile;
  std::set<uint32_t> used;
  std::map<uint32_t, kra_tile> legend;
  // The three containers must change together: by_tile finds the character of a tile, used keeps
  // characters unique, and legend is what gets printed.
  auto take = [&](const kra_tile &t, uint32_t cp) {
    by_tile[{t.element, t.color}] = cp;
    used.insert(cp);
    legend[cp] = t;
  };
  for (const kra_tile &t : board.tiles) {  // text cells first: they want their own letters
    if (!element_is_text(t.element) || by_tile.count({t.element, t.color})) continue;
    uint32_t cp = cp437_to_unicode(t.color);
    // If another text element already took the character, the cell is left for the second pass,
    // which gives it a different one.
    if (t.color > 32 && t.color != 127 && t.color != 255 && !used.count(cp)) take(t, cp);
  }
  uint32_t next = 0;
  for (const kra_tile &t : board.tiles) {
    if (by_tile.count({t.element, t.color})) continue;
    uint32_t want = 0;
    if (t.element == KRA_EMPTY) {
      // A space stands only for an empty cell of colour 0. That matters because dump_board cuts
      // spaces off the end of rows; empty cells of other colours draw from the pool.
      want = t.color == 0 ? ' ' : 0;
    } else if (t.element < KRA_CUSTOMTEXT) {
      want = static_cast<unsigned char>(MNEMONIC[t.element]);
    }
    // The first colour met of an element gets the mnemonic. If element 3 occurs in two colours,
    // the first becomes M and the second takes a pool character.
    if (want && !used.count(want)) {
      take(t, want);
      continue;
    }
    uint32_t cp;
    // next moves on with each try and is not reset within a board, so no pool position is tried
    // twice. Characters already taken as letters or mnemonics are skipped.
    do cp = legend_pool_char(next++);
    while (used.count(cp));
    take(t, cp);
  }
  // By now each pair of element and colour has a character, so this lookup does not insert new
  // entries.
  for (size_t i = 0; i < board.tiles.size(); i++) chars[i] = by_tile[{board.tiles[i].element, board.tiles[i].color}];
  return legend;
}

// Tries END, END1, END2 and so on until no script line equals the tag. Lines are compared trimmed
// because the reader trims before it looks for the tag; a script line "  END" therefore leads to
// END1.
std::string heredoc_tag(const std::vector<std::string> &lines) {
  for (int n = 0;; n++) {
    std::string tag = n ? "END" + std::to_string(n) : "END";
    bool clash = false;
    for (const std::string &l : lines) clash = clash || trim(l) == tag;
    if (!clash) return tag;
  }
}

void dump_script(writer &w, const std::string &indent, const std::vector<uint8_t> &script) {
  std::vector<std::string> lines;
  std::string cur;
  for (uint8_t b : script) {
    // Byte 13 ends a script line and is not stored in it.
    if (b == 13) {
      lines.push_back(text_escape(cur, true));
      cur.clear();
    } else {
      cur += static_cast<char>(b);
    }
  }
  // Marks a script whose last line lacks its byte 13. A, 13, B gives two lines and noeol; A, 13
  // gives one line without it; an empty script gives neither.
  bool noeol = !script.empty() && script.back() != 13;
  if (noeol) lines.push_back(text_escape(cur, true));
  std::string tag = heredoc_tag(lines);
  w.line(indent, std::string("script ") + (noeol ? "noeol " : "") + "<<" + tag);
  // Script lines get no indent, because the reader keeps them exactly as they stand and added
  // spaces would become part of the script.
  for (const std::string &l : lines) w.out += l + "\n";
  w.line(indent, tag);
}

void dump_stat(writer &w, const kra_world &world, const kra_board &board, size_t index) {
  const kra_stat &s = board.stats[index];
  int element = stat_cell_element(board, s.x, s.y);
  // The comparison base depends on the element in the stat's cell, so equal stats on different
  // elements can print different fields.
  const kra_stat base = element_stat_template(element);
  const std::string in = "    ";
  w.line("  ", "# stat " + std::to_string(index) + ": " + element_word(element));
  w.line("  ", "stat " + stat_at_text(s));
  if (s.step_x || s.step_y) w.field(in, "step", std::to_string(s.step_x) + "," + std::to_string(s.step_y));
  for (const auto &f : STAT_I16)
    if (s.*f.member != base.*f.member) w.number(in, f.key, s.*f.member);
  for (const auto &f : STAT_U8) {
    if (s.*f.member == base.*f.member) continue;
    // A passage's p3 is a board index and is written as a reference. With 3 boards, 2 becomes a
    // "to" line, while 7 names no board and stays a plain number.
    if (f.member == &kra_stat::p3 && element == KRA_PASSAGE && s.p3 < world.boards.size())
      w.field(in, "to", board_reference(world, s.p3));
    else
      w.number(in, f.key, s.*f.member);
  }
  if (!(s.under == base.under)) w.field(in, "under", element_word(s.under.element) + " " + tile_look(s.under));
  for (size_t v = 0; v < s.obj_vars.size(); v++)
    if (s.obj_vars[v]) w.number(in, "obj" + std::to_string(v + 1), s.obj_vars[v]);
  // A negative length is written with its sign turned, so -3 gives shares = 3, and no script
  // follows. A length of zero writes neither line.
  if (s.data_len < 0) w.number(in, "shares", -static_cast<long>(s.data_len));
  if (s.data_len > 0) dump_script(w, in, s.script);
}

void dump_board(writer &w, const kra_world &world, size_t index) {
  const kra_board &b = world.boards[index];
  const kra_board_info base;
  const std::string in = "  ";
  w.line("", "");
  w.line("", "# board " + std::to_string(index));
  // The reader insists on a quoted string after "board", so a malformed name leaves an empty one
  // here and its bytes go to name-raw.
  w.line("", "board " + (b.name.well_formed() ? quoted(b.name.text()) : std::string("\"\"")));
  if (!b.name.well_formed())
    w.field(in, "name-raw", pstring_raw(b.name.raw));
  else if (!pstring_tail(b.name.raw).empty())
    w.field(in, "name-tail", hex_bytes(pstring_tail(b.name.raw)));
  const kra_board_info &info = b.info;
  for (const auto &f : BOARD_U8)
    if (info.*f.member != base.*f.member) w.number(in, f.key, info.*f.member);
  // Neighbour 0 writes no line. With 4 boards, 3 becomes a reference and 9 goes under the "-raw"
  // key.
  for (int d = 0; d < 4; d++)
    if (info.neighbors[d] >= world.boards.size())  // a board the world lacks: kept as it is
      w.number(in, std::string(NEIGHBOR_KEYS[d]) + "-raw", info.neighbors[d]);
    else if (info.neighbors[d])
      w.field(in, NEIGHBOR_KEYS[d], board_reference(world, info.neighbors[d]));
  // The start position is expected to be that of stat 0, or 0,0 on a board without stats, and is
  // written only when it differs.
  int sx = b.stats.empty() ? 0 : b.stats[0].x, sy = b.stats.empty() ? 0 : b.stats[0].y;
  if (info.start_x != sx || info.start_y != sy)
    w.field(in, "start", std::to_string(info.start_x) + "," + std::to_string(info.start_y));
  if (info.message.raw != base.message.raw) emit_pstring(w, in, "message", info.message.raw);
  for (const auto &f : BOARD_I16)
    if (info.*f.member != base.*f.member) w.number(in, f.key, info.*f.member);
  for (size_t i = 0; i < info.locals.size(); i++)
    if (info.locals[i]) w.number(in, "local" + std::to_string(i + 1), info.locals[i]);
  if (!b.runs.empty()) {
    std::string s;
    for (size_t i = 0; i < b.runs.size(); i++) s += (i ? " " : "") + std::to_string(b.runs[i]);
    w.field(in, "runs", s);
  }
  if (!b.trailing.empty()) w.field(in, "trailing", hex_bytes(b.trailing));
  w.field(in, "stats", "listed");

  std::array<uint32_t, KRA_CELLS> chars{};
  std::map<uint32_t, kra_tile> legend = assign_legend(b, chars);
  for (const auto &[cp, tile] : legend) {
    std::string key = "'";
    utf8_append(key, cp);
    key += "'";
    // The look is left out when the element and its map character already imply the same colour
    // byte.
    bool plain = default_look(tile.element, cp437_from_unicode(cp)) == tile.color;
    w.field(in, key, element_word(tile.element) + (plain ? "" : " " + tile_look(tile)));
  }
  w.line(in, "map");
  for (int y = 0; y < KRA_HEIGHT; y++) {
    std::string row;
    for (int x = 0; x < KRA_WIDTH; x++) utf8_append(row, chars[static_cast<size_t>(y * KRA_WIDTH + x)]);
    // Trimming by bytes works on UTF-8, as the space byte cannot occur inside a longer character.
    // A blank row still writes its line break, since the reader counts 25 lines.
    size_t end = row.find_last_not_of(' ');
    w.out += (end == std::string::npos ? "" : row.substr(0, end + 1)) + "\n";
  }
  for (size_t i = 0; i < b.stats.size(); i++) dump_stat(w, world, b, i);
}

// Gathers the differing fields of one element on a single line, and writes no line when nothing
// differs.
void dump_element(writer &w, int id, const kra_element_def &e) {
  const kra_element_def &base = element_default(id);
  std::string words;
  auto add = [&](const std::string &s) { words += (words.empty() ? "" : " ") + s; };
  for (const auto &f : ELEMENT_U8)
    if (e.*f.member != base.*f.member) add(std::string(f.key) + "=" + std::to_string(e.*f.member));
  for (const auto &f : ELEMENT_I16)
    if (e.*f.member != base.*f.member) add(std::string(f.key) + "=" + std::to_string(e.*f.member));
  for (const auto &f : ELEMENT_U32)
    if (e.*f.member != base.*f.member) add(std::string(f.key) + "=" + hex32(e.*f.member));
  std::string name;
  if (e.name.raw != base.name.raw) {
    if (!e.name.well_formed()) {
      add("name-raw=" + pstring_raw(e.name.raw, true));
    } else {
      if (!pstring_tail(e.name.raw).empty()) add("name-tail=" + hex_bytes(pstring_tail(e.name.raw), true));
      // The name is kept apart from the other words so that it can go last, where
      // apply_element_entry requires the line's one string to be.
      name = "name=" + quoted(e.name.text());
    }
  }
  if (words.empty() && name.empty()) return;
  w.field("  ", "element " + element_word(id), words + (words.empty() || name.empty() ? "" : " ") + name);
}

void dump_save_block(writer &w, const kra_save_block &s) {
  const kra_save_block base = save_block_default();
  const std::string in = "  ";
  w.line("", "");
  w.line("", "saved-game");
  if (s.version != base.version) w.number(in, "version", s.version);
  for (size_t i = 0; i < s.extra_flags.size(); i++)
    if (s.extra_flags[i].raw != base.extra_flags[i].raw)
      emit_pstring(w, in, "flag" + std::to_string(i + KRA_EXTRA_FLAG_FIRST), s.extra_flags[i].raw);
  // Config ids start at 1 and the array at 0. Ids without a key are passed over.
  for (int id = 1; id <= KRA_CONFIG_COUNT; id++) {
    size_t i = static_cast<size_t>(id - 1);
    if (config_key(id) && s.config[i] != base.config[i]) w.number(in, config_key(id), s.config[i]);
  }
  // The base palette is a stretch inside the config array, starting at its first id less one. It
  // is written as one list if any entry differs.
  const int16_t *base_palette = s.config.data() + (CONFIG_PALETTE_FIRST_ID - 1);
  const int16_t *default_base = base.config.data() + (CONFIG_PALETTE_FIRST_ID - 1);
  if (!std::equal(base_palette, base_palette + KRA_PALETTE_ENTRIES, default_base))
    w.field(in, "base-palette", number_list(base_palette, KRA_PALETTE_ENTRIES));
  if (s.palette != base.palette) w.field(in, "palette", number_list(s.palette.data(), s.palette.size()));
  for (int id = 0; id < KRA_ELEMENT_COUNT; id++) dump_element(w, id, s.elements[static_cast<size_t>(id)]);
  for (int m = 1; m <= KRA_MESSAGE_COUNT; m++) {
    size_t i = static_cast<size_t>(m - 1);
    if (s.messages[i].raw != base.messages[i].raw) emit_pstring(w, in, message_key(m), s.messages[i].raw);
  }
}

}  // namespace

std::string world_text_dump(const kra_world &world) {
  writer w;
  // The reader skips lines starting with "#", so this heading does not count as content before the
  // first section.
  w.line("", "# KRA world text; `kratool build` turns it back into the world file.");
  dump_world_info(w, world);
  for (size_t i = 0; i < world.boards.size(); i++) dump_board(w, world, i);
  if (world.is_save) dump_save_block(w, world.save);
  return w.out;
}
