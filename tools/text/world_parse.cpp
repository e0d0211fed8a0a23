/*
 * Builds a world from its text. The lines are first sorted into sections and the board names
 * collected; then world settings, boards and saved-game settings are applied, in that order, to a
 * world preset with defaults. The helpers share a parse_context, which holds the path, the board
 * names and the error text, and they return false once a message is recorded. The first failure
 * stops the work, and a finished world must also pass a trial write.
 */
#include "tools/format/elements.h"
#include "tools/format/settings.h"
#include "tools/format/world_io.h"
#include "tools/text/board_parse.h"
#include "tools/text/text_fields.h"
#include "tools/text/text_names.h"
#include "tools/text/world_text.h"

namespace {

// Tries the known keys in turn and returns from the first that matches; a key nothing matches is
// an error. Entries arrive in text order, so a number given twice keeps the later value.
bool apply_world_entry(parse_context &c, const source_entry &e, kra_world &w) {
  kra_world_info &info = w.info;
  long v;
  std::vector<long> list;
  if (e.key == "header") {
    if (e.rest != "old" && e.rest != "marker") return c.fail(e.line, "header is marker or old");
    w.old_header = e.rest == "old";
    return true;
  }
  if (e.key == "header-pad") {
    std::vector<uint8_t> bytes;
    if (!value_hex(c, e.line, e.rest, bytes)) return false;
    // Fewer bytes are accepted and leave the rest of the array as it was.
    if (bytes.size() > w.header_pad.size()) return c.fail(e.line, "the header keeps at most 4 spare bytes");
    std::copy(bytes.begin(), bytes.end(), w.header_pad.begin());
    return true;
  }
  // pstring_key tells which form of a string the key names, such as its text or raw bytes; none
  // means the key is about something else and the search goes on.
  pstring_part part = pstring_key(e.key, "name");
  if (part != pstring_part::none) return value_pstring(c, e.line, part, e.rest, info.name.raw);
  for (int n = 1; n <= 10; n++)
    if ((part = pstring_key(e.key, "flag" + std::to_string(n))) != pstring_part::none)
      return value_pstring(c, e.line, part, e.rest, info.flags[static_cast<size_t>(n - 1)].raw);
  // The comma expression makes the result true whatever was assigned. Without it, a valid value of
  // 0 would be returned as a failure. The same form is used for the numbers below.
  if (e.key == "start-board")
    return value_board(c, e.line, e.key, e.rest, -32768, 32767, false, v) && ((info.current_board = static_cast<int16_t>(v)), true);
  for (const auto &f : WORLD_I16)
    if (e.key == f.key)
      return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) && ((info.*f.member = static_cast<int16_t>(v)), true);
  for (const auto &f : WORLD_U8)
    if (e.key == f.key) return value_number(c, e.line, e.key, e.rest, 0, 255, v) && ((info.*f.member = static_cast<uint8_t>(v)), true);
  if (e.key == "player-color") {
    text_tokens tok;
    std::string err;
    size_t pos = 0;
    int colour;
    // pos must reach the end of the words, so "one colour and more" is refused too. In that case
    // err is empty and the general message is used.
    if (!tokenize(e.rest, tok, err) || !parse_colour(tok.words, pos, colour, err) || pos != tok.words.size())
      return c.fail(e.line, err.empty() ? "player-color takes one colour" : err);
    info.player_color = static_cast<uint8_t>(colour);
    return true;
  }
  if (e.key == "keys") {
    // The count of 7 passed here is what the loop below relies on when it indexes the list.
    if (!value_numbers(c, e.line, e.key, e.rest, 7, 0, 255, list)) return false;
    for (size_t i = 0; i < 7; i++) info.keys[i] = static_cast<uint8_t>(list[i]);
    return true;
  }
  int n;
  if (numbered_key(e.key, "counter", 1, 114, n))
    return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) &&
           ((info.counters[static_cast<size_t>(n - 1)] = static_cast<int16_t>(v)), true);
  if (e.key == "flag-bits") {
    if (!value_numbers(c, e.line, e.key, e.rest, 3, 0, 4294967295L, list)) return false;
    for (size_t i = 0; i < 3; i++) info.flag_bits[i] = static_cast<uint32_t>(list[i]);
    return true;
  }
  if (e.key == "hidden-rows")
    return value_number(c, e.line, e.key, e.rest, 0, 4294967295L, v) && ((info.hidden_rows = static_cast<uint32_t>(v)), true);
  if (e.key == "trailing") return value_hex(c, e.line, e.rest, w.trailing);
  if (damage_key(e.key)) return value_damage(c, e.line, e.key, e.rest, w.damage);
  return c.fail(e.line, "unknown world setting \"" + e.key + "\"");
}

bool apply_element_entry(parse_context &c, const source_entry &e, kra_save_block &s) {
  // The caller has checked that the key starts with "element ", so cutting 7 characters is within
  // range.
  std::string which = trim(e.key.substr(7));  // after "element"
  int id = element_by_name(which);
  long v;
  // Names are tried first; a number counts only if no name matches and it lies below
  // KRA_ELEMENT_COUNT.
  if (id < 0 && parse_number(which, v) && v >= 0 && v < KRA_ELEMENT_COUNT) id = static_cast<int>(v);
  if (id < 0) return c.fail(e.line, "\"" + which + "\" is not an element name or number 0..53");
  kra_element_def &d = s.elements[static_cast<size_t>(id)];
  text_tokens tok;
  std::string err;
  if (!tokenize(e.rest, tok, err)) return c.fail(e.line, err);
  bool string_used = false;
  std::vector<std::pair<pstring_part, std::string>> name_bytes;
  for (const std::string &w : tok.words) {
    // The first "=" splits the word, so a value may itself contain one.
    size_t eq = w.find('=');
    if (eq == std::string::npos) return c.fail(e.line, "element fields are written key=value: \"" + w + "\"");
    std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    bool done = false;
    for (const auto &f : ELEMENT_U8)
      if (key == f.key) {
        if (!value_number(c, e.line, key, value, 0, 255, v)) return false;
        d.*f.member = static_cast<uint8_t>(v);
        done = true;
      }
    for (const auto &f : ELEMENT_I16)
      if (key == f.key) {
        if (!value_number(c, e.line, key, value, -32768, 32767, v)) return false;
        d.*f.member = static_cast<int16_t>(v);
        done = true;
      }
    for (const auto &f : ELEMENT_U32)
      if (key == f.key) {
        if (!value_number(c, e.line, key, value, 0, 4294967295L, v)) return false;
        d.*f.member = static_cast<uint32_t>(v);
        done = true;
      }
    pstring_part part = pstring_key(key, "name");
    if (part == pstring_part::text) {
      // The tokenizer hands the quoted string over separately, so the word itself is just "name="
      // with nothing after it.
      if (!value.empty() || !tok.has_string) return c.fail(e.line, "write the element's name last: name=\"…\"");
      // The quotes are put back because value_pstring is given the quoted form, as it is for
      // strings in other entries.
      if (!value_pstring(c, e.line, part, "\"" + tok.string + "\"", d.name.raw)) return false;
      string_used = done = true;
    } else if (part != pstring_part::none) {
      name_bytes.emplace_back(part, value);  // after the name's text, which comes last on the line
      done = true;
    }
    if (!done) return c.fail(e.line, "unknown element field \"" + key + "\"");
  }
  // A string without a name= word would otherwise be dropped silently.
  if (tok.has_string && !string_used) return c.fail(e.line, "the string on this line belongs to no field");
  // Raw and tail bytes are applied after the text, although they stand before it on the line.
  for (const auto &[part, value] : name_bytes)
    if (!value_pstring(c, e.line, part, value, d.name.raw)) return false;
  return true;
}

bool apply_save_entry(parse_context &c, const source_entry &e, kra_save_block &s) {
  long v;
  std::vector<long> list;
  if (e.key == "version") return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) && ((s.version = static_cast<int16_t>(v)), true);
  // The number in the key is the flag's own, so the first extra flag's number is subtracted to get
  // the array index.
  for (int n = KRA_EXTRA_FLAG_FIRST; n <= KRA_EXTRA_FLAG_LAST; n++) {
    pstring_part part = pstring_key(e.key, "flag" + std::to_string(n));
    if (part != pstring_part::none)
      return value_pstring(c, e.line, part, e.rest, s.extra_flags[static_cast<size_t>(n - KRA_EXTRA_FLAG_FIRST)].raw);
  }
  int id = config_by_key(e.key);
  if (id > 0)
    return value_number(c, e.line, e.key, e.rest, -32768, 32767, v) &&
           ((s.config[static_cast<size_t>(id - 1)] = static_cast<int16_t>(v)), true);
  if (e.key == "base-palette" || e.key == "palette") {
    if (!value_numbers(c, e.line, e.key, e.rest, KRA_PALETTE_ENTRIES, -32768, 32767, list)) return false;
    // "palette" has an array of its own, while "base-palette" is stored inside the config values,
    // at the same offset dump_save_block reads from.
    int16_t *target = e.key == "palette" ? s.palette.data() : s.config.data() + (CONFIG_PALETTE_FIRST_ID - 1);
    for (size_t i = 0; i < list.size(); i++) target[i] = static_cast<int16_t>(list[i]);
    return true;
  }
  // The space is part of the test, so a bare "element" falls through to the unknown-setting error.
  if (e.key.compare(0, 8, "element ") == 0) return apply_element_entry(c, e, s);
  for (int m = 1; m <= KRA_MESSAGE_COUNT; m++) {
    pstring_part part = pstring_key(e.key, message_key(m));
    if (part != pstring_part::none)
      return value_pstring(c, e.line, part, e.rest, s.messages[static_cast<size_t>(m - 1)].raw);
  }
  return c.fail(e.line, "unknown saved-game setting \"" + e.key + "\"");
}

}  // namespace

// w is left untouched if reading the sections or the board names fails. A later failure leaves it
// partly filled, so callers must not use it when this returns false.
bool world_text_parse(const std::string &text, const std::string &path, kra_world &w, std::string &error,
                      bool allow_refused) {
  world_source src;
  if (!world_source_read(text, src, error)) {
    // The message already starts with its line number, so the result reads like "a.txt:12:
    // message".
    error = path + ":" + error;
    return false;
  }
  parse_context c;
  c.path = path;
  c.allow_refused = allow_refused;
  size_t slash = path.find_last_of('/');
  // "maps/a.txt" gives "maps", and a path without a slash gives an empty directory.
  c.dir = slash == std::string::npos ? "" : path.substr(0, slash);
  if (src.boards.empty()) {
    error = path + ": a world needs at least one board";
    return false;
  }
  // All names are gathered before any entry is applied, because a setting may refer to a board
  // that comes later in the text.
  for (const source_board &b : src.boards) {
    std::string name, err;
    if (!text_unescape(b.name, name, err)) {
      c.fail(b.line, err);
      error = c.error;
      return false;
    }
    c.board_names.push_back(name);
  }
  w = kra_world{};
  w.info.name.set(default_world_name(path));
  // With several boards the default start is board 1, and with a single one it is 0. A start-board
  // entry overrides this.
  w.info.current_board = src.boards.size() > 1 ? 1 : 0;
  bool ok = true;
  // Testing ok first keeps later entries from running, so the first error message is the one
  // reported.
  for (const source_entry &e : src.world) ok = ok && apply_world_entry(c, e, w);
  for (size_t i = 0; ok && i < src.boards.size(); i++) {
    kra_board b;
    ok = board_parse(c, src.boards[i], src.legend, b);
    w.boards.push_back(std::move(b));
  }
  if (ok && src.has_save) {
    w.is_save = true;
    // The defaults must be in place before the entries, which change only what they name.
    w.save = save_block_default();
    for (const source_entry &e : src.save) ok = ok && apply_save_entry(c, e, w.save);
  }
  if (!ok) {
    error = c.error;
    return false;
  }
  // The bytes are thrown away; the write is a check, so that a world accepted here is one
  // kra_write can turn into a file.
  std::vector<uint8_t> scratch;
  if (!kra_write(w, scratch, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool world_text_load(const std::string &path, kra_world &out, std::string &error, bool allow_refused) {
  std::vector<uint8_t> data;
  if (!file_read_all(path, data, error)) return false;
  return world_text_parse(std::string(data.begin(), data.end()), path, out, error, allow_refused);
}
