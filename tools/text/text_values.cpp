/*
 * Turns the text after a key into numbers, strings, bytes, board numbers and tiles, checking
 * ranges on the way. Most readers split the text with tokenize, convert the pieces and store the
 * result. A failure goes through parse_context::fail, which records the message with its line and
 * returns false, so callers can pass that false straight up. Output parameters may be partly
 * written by then and count only after true.
 */
#include "tools/text/text_values.h"

#include "tools/format/elements.h"
#include <utility>

#include "tools/text/text_names.h"

namespace {

// The yes/no words are tried before parse_number, so flags and numbers share one reader.
bool number_word(const std::string &w, long &v) {
  std::string u = upper(w);
  if (u == "YES" || u == "TRUE") {
    v = 1;
    return true;
  }
  if (u == "NO" || u == "FALSE") {
    v = 0;
    return true;
  }
  return parse_number(w, v);
}

bool in_range(parse_context &c, int line, const std::string &key, const std::string &w, long min, long max, long &v) {
  if (!number_word(w, v)) return c.fail(line, key + ": \"" + w + "\" is not a number");
  if (v < min || v > max)
    return c.fail(line, key + ": " + w + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return true;
}

}  // namespace

// Goes through a temporary list, so `out` changes only on success.
bool value_number(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                  long &out) {
  std::vector<long> v;
  if (!value_numbers(c, line, key, rest, 1, min, max, v)) return false;
  out = v[0];
  return true;
}

// With `count` 0 an empty text is accepted and gives an empty list.
bool value_numbers(parse_context &c, int line, const std::string &key, const std::string &rest, size_t count,
                   long min, long max, std::vector<long> &out) {
  text_tokens tok;
  std::string err;
  if (!tokenize(rest, tok, err)) return c.fail(line, err);
  if (tok.has_string) return c.fail(line, key + " takes numbers, not a string");
  if (count && tok.words.size() != count)
    return c.fail(line, key + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers") + ", not " +
                            std::to_string(tok.words.size()));
  out.clear();
  for (const std::string &w : tok.words) {
    long v;
    if (!in_range(c, line, key, w, min, max, v)) return false;
    out.push_back(v);
  }
  return true;
}

bool value_pair(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                long &a, long &b) {
  std::string s;
  // Blanks are dropped first, so "3 , 4" reads like "3,4". The split is at the first comma; in
  // "1,2,3" the second half is "2,3", which fails as a number.
  for (char ch : rest)
    if (ch != ' ' && ch != '\t') s += ch;
  size_t comma = s.find(',');
  if (comma == std::string::npos) return c.fail(line, key + " takes two numbers: x,y");
  return in_range(c, line, key, s.substr(0, comma), min, max, a) &&
         in_range(c, line, key, s.substr(comma + 1), min, max, b);
}

// Words before the opening quote are refused, while an empty pair of quotes is valid and gives no
// bytes.
bool value_string(parse_context &c, int line, const std::string &rest, std::string &bytes) {
  text_tokens tok;
  std::string err;
  if (!tokenize(rest, tok, err)) return c.fail(line, err);
  if (!tok.has_string || !tok.words.empty()) return c.fail(line, "expected a string in double quotes");
  if (!text_unescape(tok.string, bytes, err)) return c.fail(line, err);
  return true;
}

bool value_hex(parse_context &c, int line, const std::string &rest, std::vector<uint8_t> &out) {
  text_tokens tok;
  std::string err;
  if (!tokenize(rest, tok, err)) return c.fail(line, err);
  if (tok.has_string || !parse_hex_bytes(tok.words, out))
    return c.fail(line, "expected bytes in hexadecimal (two digits each)");
  return true;
}

bool damage_key(const std::string &key) { return key == "patch" || key == "cut"; }

// A key other than "cut" is read as a patch, so callers should test damage_key first. Patches are
// appended in the order read.
bool value_damage(parse_context &c, int line, const std::string &key, const std::string &rest, kra_damage &out) {
  long v;
  if (key == "cut") {
    if (out.cut) return c.fail(line, "this record is already cut");
    // The lower bound leaves out −2147483648, whose negation does not fit in 32 bits.
    if (!value_number(c, line, key, rest, -2147483647L, 2147483647L, v)) return false;
    out.cut = static_cast<int32_t>(v);
    return true;
  }
  text_tokens tok;
  std::string err;
  std::vector<uint8_t> bytes;
  if (!tokenize(rest, tok, err)) return c.fail(line, err);
  if (tok.has_string || tok.words.size() < 2)
    return c.fail(line, "write a patch as: patch = OFFSET HH HH … (the bytes in hexadecimal)");
  // The offset follows the number rules, but the bytes are bare hex digits: "patch = 16 10" puts
  // the byte 0x10 at decimal offset 16.
  if (!in_range(c, line, key, tok.words[0], 0, 2147483647L, v)) return false;
  if (!parse_hex_bytes(std::vector<std::string>(tok.words.begin() + 1, tok.words.end()), bytes))
    return c.fail(line, "expected bytes in hexadecimal (two digits each)");
  out.patches.emplace_back(static_cast<uint32_t>(v), std::move(bytes));
  return true;
}

// Names are looked up in c.board_names, which must be filled before a name can resolve. Without
// `must_exist` a number may lie past the last board, but a name still has to match one.
bool value_board(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                 bool must_exist, long &out) {
  text_tokens tok;
  std::string err;
  if (!tokenize(rest, tok, err)) return c.fail(line, err);
  if (!tok.has_string) {
    if (tok.words.size() != 1) return c.fail(line, "expected a board number or a board name in double quotes");
    if (!in_range(c, line, "board", tok.words[0], min, max, out)) return false;
    if (must_exist && out >= static_cast<long>(c.board_names.size()))
      return c.fail(line, key + ": there is no board " + std::to_string(out) +
                              (c.board_names.size() == 1 ? " (the world has only board 0)"
                                                         : " (the world has boards 0.." +
                                                               std::to_string(c.board_names.size() - 1) + ")"));
    return true;
  }
  std::string name;
  // If words stand before the string, text_unescape is not reached and `err` stays empty, which
  // selects the general message.
  if (!tok.words.empty() || !text_unescape(tok.string, name, err))
    return c.fail(line, err.empty() ? "expected a board number or a board name in double quotes" : err);
  long found = -1;
  // The search goes on after a match so that a second board of the same name is noticed. The
  // comparison is exact, including case.
  for (size_t i = 0; i < c.board_names.size(); i++) {
    if (c.board_names[i] != name) continue;
    if (found >= 0) return c.fail(line, "two boards are named \"" + tok.string + "\": use the board's number");
    found = static_cast<long>(i);
  }
  if (found < 0) return c.fail(line, "no board is named \"" + tok.string + "\"");
  if (found > max) return c.fail(line, "board \"" + tok.string + "\" is number " + std::to_string(found) +
                                           ", above " + std::to_string(max));
  out = found;
  return true;
}

// On success `pos` stands at the first stat field, or at the end of the words. On failure it may
// already have passed the element.
bool value_tile(parse_context &c, int line, const std::vector<std::string> &words, size_t &pos, int key_char,
                kra_tile &out) {
  if (pos >= words.size()) return c.fail(line, "an element name is missing");
  const std::string &ew = words[pos];
  int element = element_by_name(ew);
  long n;
  if (element < 0 && parse_number(ew, n) && n >= 0 && n <= 255) element = static_cast<int>(n);
  if (element < 0) {
    std::vector<std::string> names;
    for (int i = 0; i < KRA_ELEMENT_COUNT; i++) names.push_back(element_name(i));
    std::string hint = did_you_mean(ew, names);
    return c.fail(line, "\"" + ew + "\" is not an element name or number" +
                            (hint.empty() ? " (kratool elements lists them)" : hint));
  }
  pos++;
  out.element = static_cast<uint8_t>(element);
  size_t look_end = pos;
  // The look runs up to the first word with "=", such as p1=3. A character literal is exempt, so
  // '=' can still be the character of a text element.
  while (look_end < words.size() &&
         (words[look_end].find('=') == std::string::npos || char_literal_value(words[look_end]) >= 0))
    look_end++;
  if (look_end == pos) {
    // A text element without a look takes the key character; −1 means there is none to take.
    int look = default_look(element, key_char);
    if (look < 0) return c.fail(line, "a text element needs its character: a 'c' or a number");
    out.color = static_cast<uint8_t>(look);
    return true;
  }
  if (element_is_text(element)) {
    long v;
    if (look_end != pos + 1 || !parse_number(words[pos], v) || v < 0 || v > 255)
      return c.fail(line, "a text element takes one character: 'c' or a number 0..255");
    out.color = static_cast<uint8_t>(v);
    pos++;
    return true;
  }
  // The look is copied out so that parse_colour cannot run into the stat fields: in "red on p1=3"
  // it reports a missing background instead of trying p1=3 as a colour.
  std::vector<std::string> look(words.begin() + static_cast<long>(pos), words.begin() + static_cast<long>(look_end));
  size_t lp = 0;
  int colour;
  std::string err;
  if (!parse_colour(look, lp, colour, err)) return c.fail(line, err);
  // parse_colour stops after one colour, so a leftover word, as in "red blue", is caught here.
  if (lp != look.size()) return c.fail(line, "\"" + look[lp] + "\" after the colour is not understood");
  out.color = static_cast<uint8_t>(colour);
  pos = look_end;
  return true;
}

pstring_part pstring_key(const std::string &key, const std::string &base) {
  if (key == base) return pstring_part::text;
  if (key == base + "-tail") return pstring_part::tail;
  if (key == base + "-raw") return pstring_part::raw;
  return pstring_part::none;
}

// raw[0] is the length and the text follows from raw[1]. `size` counts both, so it must be at
// least 1, and at most 256 for the length to fit its byte. `part` must not be none, which would be
// handled as a tail.
bool value_pstring(parse_context &c, int line, pstring_part part, const std::string &rest, uint8_t *raw,
                   size_t size) {
  size_t capacity = size - 1;
  if (part == pstring_part::text) {
    std::string bytes;
    if (!value_string(c, line, rest, bytes)) return false;
    if (bytes.size() > capacity)
      return c.fail(line, "the text has " + std::to_string(bytes.size()) + " characters; it holds at most " +
                              std::to_string(capacity));
    // Clearing the whole field also wipes a tail set earlier, so the text entry has to come before
    // its tail entry.
    for (size_t i = 0; i < size; i++) raw[i] = 0;
    raw[0] = static_cast<uint8_t>(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++) raw[1 + i] = static_cast<uint8_t>(bytes[i]);
    return true;
  }
  std::vector<uint8_t> hex;
  if (!value_hex(c, line, rest, hex)) return false;
  if (part == pstring_part::raw) {
    if (hex.size() != size) return c.fail(line, "takes exactly " + std::to_string(size) + " bytes");
    for (size_t i = 0; i < size; i++) raw[i] = hex[i];
    return true;
  }
  // The tail starts right after the current text: with size 11 and the text ABC, it begins at
  // raw[4] and may have 7 bytes. A raw entry can leave a length above the capacity; it is clamped,
  // which leaves no room for a tail and keeps the writes inside the field.
  size_t len = raw[0] <= capacity ? raw[0] : capacity;
  if (hex.size() > capacity - len)
    return c.fail(line, "the tail has " + std::to_string(hex.size()) + " bytes; only " +
                            std::to_string(capacity - len) + " follow the text");
  for (size_t i = 0; i < hex.size(); i++) raw[1 + len + i] = hex[i];
  return true;
}

// At least one digit must follow the base. Leading zeros are accepted, so "counter012" also gives
// 12, and `n` is set only on success.
bool numbered_key(const std::string &key, const std::string &base, int first, int last, int &n) {
  if (key.size() <= base.size() || key.compare(0, base.size(), base) != 0) return false;
  long v = 0;
  for (size_t i = base.size(); i < key.size(); i++) {
    // Testing v before the multiplication keeps it at 10009 or less, so a long run of digits
    // cannot overflow.
    if (key[i] < '0' || key[i] > '9' || v > 1000) return false;
    v = v * 10 + (key[i] - '0');
  }
  if (v < first || v > last) return false;
  n = static_cast<int>(v);
  return true;
}
