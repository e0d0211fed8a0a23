/*
 * Translates between characters, key names and the codes of a US keyboard, using two fixed tables.
 * A name is resolved by peeling off its modifier prefixes, looking up what remains, and passing
 * the result through key_with_modifiers. The runner calls that same function again when a key is
 * pressed, to add the modifiers a script is holding down, so it must also cope with keys that are
 * already shifted.
 */
#include "tools/runner/keys.h"

#include <cstring>

#include "tools/text/text_lex.h"

namespace {

// Unshifted and shifted characters of the keys with printable characters,
// with their scan codes.
struct char_key {
  char plain, shifted;
  uint8_t scancode;
};
const char_key CHAR_KEYS[] = {
    {'1', '!', 2},   {'2', '@', 3},   {'3', '#', 4},   {'4', '$', 5},   {'5', '%', 6},   {'6', '^', 7},
    {'7', '&', 8},   {'8', '*', 9},   {'9', '(', 10},  {'0', ')', 11},  {'-', '_', 12},  {'=', '+', 13},
    {'q', 'Q', 16},  {'w', 'W', 17},  {'e', 'E', 18},  {'r', 'R', 19},  {'t', 'T', 20},  {'y', 'Y', 21},
    {'u', 'U', 22},  {'i', 'I', 23},  {'o', 'O', 24},  {'p', 'P', 25},  {'[', '{', 26},  {']', '}', 27},
    {'a', 'A', 30},  {'s', 'S', 31},  {'d', 'D', 32},  {'f', 'F', 33},  {'g', 'G', 34},  {'h', 'H', 35},
    {'j', 'J', 36},  {'k', 'K', 37},  {'l', 'L', 38},  {';', ':', 39},  {'\'', '"', 40}, {'`', '~', 41},
    {'\\', '|', 43}, {'z', 'Z', 44},  {'x', 'X', 45},  {'c', 'C', 46},  {'v', 'V', 47},  {'b', 'B', 48},
    {'n', 'N', 49},  {'m', 'M', 50},  {',', '<', 51},  {'.', '>', 52},  {'/', '?', 53},  {' ', ' ', 57},
};

struct named_key {
  const char *name;
  uint8_t character, scancode;
};
const named_key NAMED_KEYS[] = {
    {"ENTER", 13, 0x1C},    {"ESC", 27, 0x01},     {"ESCAPE", 27, 0x01}, {"SPACE", 32, 0x39},
    {"TAB", 9, 0x0F},       {"BACKSPACE", 8, 0x0E}, {"UP", 0, 0x48},     {"DOWN", 0, 0x50},
    {"LEFT", 0, 0x4B},      {"RIGHT", 0, 0x4D},    {"HOME", 0, 0x47},    {"END", 0, 0x4F},
    {"PGUP", 0, 0x49},      {"PGDN", 0, 0x51},     {"INS", 0, 0x52},     {"DEL", 0, 0x53},
    {"F1", 0, 0x3B},        {"F2", 0, 0x3C},       {"F3", 0, 0x3D},      {"F4", 0, 0x3E},
    {"F5", 0, 0x3F},        {"F6", 0, 0x40},       {"F7", 0, 0x41},      {"F8", 0, 0x42},
    {"F9", 0, 0x43},        {"F10", 0, 0x44},
};

}  // namespace

bool key_from_char(unsigned char ch, key_code &out) {
  for (const char_key &k : CHAR_KEYS) {
    if (ch == static_cast<unsigned char>(k.plain) || ch == static_cast<unsigned char>(k.shifted)) {
      // Space has the same character in both columns, so it must not count as shifted. As an
      // example, "?" gives character 63, scan code 53 and SHIFT_LEFT.
      bool shifted = ch == static_cast<unsigned char>(k.shifted) && k.plain != k.shifted;
      out = {ch, k.scancode, static_cast<uint8_t>(shifted ? SHIFT_LEFT : 0)};
      return true;
    }
  }
  return false;
}

// On failure out is left untouched, since both lookups write it only when they find a key.
bool key_from_name(const std::string &name, key_code &out) {
  std::string rest = name;
  uint8_t mods = 0;
  for (;;) {  // modifiers first: SHIFT+, CTRL+, ALT+
    std::string u = upper(rest);
    // The length test keeps a prefix only when something follows it. "CTRL++" therefore leaves
    // "+", the key, while a bare "SHIFT+" stays whole and fails the name lookup.
    if (u.compare(0, 6, "SHIFT+") == 0 && rest.size() > 6) {
      mods |= SHIFT_LEFT;
      rest = rest.substr(6);
    } else if (u.compare(0, 5, "CTRL+") == 0 && rest.size() > 5) {
      mods |= SHIFT_CTRL;
      rest = rest.substr(5);
    } else if (u.compare(0, 4, "ALT+") == 0 && rest.size() > 4) {
      mods |= SHIFT_ALT;
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  if (rest.size() == 1) {
    unsigned char ch = static_cast<unsigned char>(rest[0]);
    // Without this the capital would bring its own SHIFT_LEFT into the result. Shift is still
    // honoured when asked for: SHIFT+A becomes "a" here and "A" again in key_with_modifiers.
    if (mods && ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch + 32);  // CTRL+C is Ctrl and c
    if (!key_from_char(ch, out)) return false;
  } else {
    bool found = false;
    for (const named_key &k : NAMED_KEYS)
      if (upper(rest) == k.name) {
        out = {k.character, k.scancode, 0};
        found = true;
      }
    if (!found) return false;
  }
  out = key_with_modifiers(out, mods);
  return true;
}

key_code key_with_modifiers(const key_code &k, uint8_t held) {
  key_code out = k;
  out.shift_state = uint8_t(k.shift_state | held);
  uint8_t mods = out.shift_state;
  if (mods & (SHIFT_LEFT | SHIFT_RIGHT)) {
    // Only the plain column is compared, so a character that is already shifted, such as "!",
    // stays as it is.
    for (const char_key &c : CHAR_KEYS)
      if (out.character == static_cast<unsigned char>(c.plain) && c.scancode == out.scancode)
        out.character = static_cast<unsigned char>(c.shifted);
  }
  if (mods & SHIFT_CTRL) {
    // Both cases end at the same code: "c" is 99 - 96 = 3, and "C", which the shift step may have
    // produced, is 67 - 64 = 3. The results lie in 1 to 26, so the second test cannot change them
    // again.
    if (out.character >= 'a' && out.character <= 'z') out.character = uint16_t(out.character - 96);
    if (out.character >= 'A' && out.character <= 'Z') out.character = uint16_t(out.character - 64);
  }
  if (mods & SHIFT_ALT) out.character = 0;  // Alt keys report only their scan code
  return out;
}
