// Reading the values of world text entries, with errors that name the file
// and line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/format/world.h"
#include "tools/text/text_lex.h"

struct parse_context {
  std::string path;
  std::string dir;  // folder of the text, for script files
  std::vector<std::string> board_names;  // unescaped, by board number
  bool allow_refused = false;            // let through what the engine would refuse
  std::string error;

  bool fail(int line, const std::string &message) {
    error = path + ":" + std::to_string(line) + ": " + message;
    return false;
  }
};

// One number (decimal, 0x hex, 'c', or yes/no/true/false) in min..max.
bool value_number(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                  long &out);
// A list of numbers, all in min..max; `count` 0 = any length.
bool value_numbers(parse_context &c, int line, const std::string &key, const std::string &rest, size_t count,
                   long min, long max, std::vector<long> &out);
// "a,b"
bool value_pair(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                long &a, long &b);
// A double-quoted string, unescaped to code page 437 bytes.
bool value_string(parse_context &c, int line, const std::string &rest, std::string &bytes);
bool value_hex(parse_context &c, int line, const std::string &rest, std::vector<uint8_t> &out);
// Deliberate damage: "patch = OFFSET HH HH …" (repeatable) and "cut = N"
// (keep the first N bytes; a negative N drops the last -N).
bool damage_key(const std::string &key);
bool value_damage(parse_context &c, int line, const std::string &key, const std::string &rest, kra_damage &out);
// A board by number (min..max) or by its unique name in double quotes;
// with `must_exist` a number must name one of the world's boards.
bool value_board(parse_context &c, int line, const std::string &key, const std::string &rest, long min, long max,
                 bool must_exist, long &out);

// An element by name or number, then its look: a colour, or for text
// elements the character.  Words containing "=" are left for stat fields.
// `key_char` is the byte a text element shows when no look is given (−1:
// none).
bool value_tile(parse_context &c, int line, const std::vector<std::string> &words, size_t &pos, int key_char,
                kra_tile &out);

// String fields: "key" sets the text (clearing the bytes past it),
// "key-tail" the bytes kept past the length, "key-raw" every byte.
enum class pstring_part { none, text, tail, raw };
pstring_part pstring_key(const std::string &key, const std::string &base);
bool value_pstring(parse_context &c, int line, pstring_part part, const std::string &rest, uint8_t *raw,
                   size_t size);
template <size_t N>
bool value_pstring(parse_context &c, int line, pstring_part part, const std::string &rest, std::array<uint8_t, N> &raw) {
  return value_pstring(c, line, part, rest, raw.data(), N);
}

// Keys that end in a number: "counter12" → 12 when base is "counter".
bool numbered_key(const std::string &key, const std::string &base, int first, int last, int &n);
