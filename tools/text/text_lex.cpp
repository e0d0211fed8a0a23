/*
 * Converts between raw code page 437 bytes and readable UTF-8 text, and cuts lines of that text
 * into keys, words, strings, numbers and colours. The functions keep no state; results come back
 * through reference parameters, with false or −1 for failure. The line splitters share
 * char_literal_length, which lets them step over a quoted character as one unit, so a blank, "=",
 * "#" or double quote inside it has no syntactic effect. Escaping and unescaping share
 * is_escape_at, which keeps the two directions in agreement.
 */
#include "tools/text/text_lex.h"

#include <cstdio>
#include <cstdlib>

#include "tools/format/cp437.h"
#include "tools/format/settings.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length test comes first, so the four reads stay inside the string; a backslash too near the
// end is an ordinary character.
bool is_escape_at(const std::string &s, size_t i) {
  return i + 3 < s.size() && s[i] == '\\' && s[i + 1] == 'x' && hex_digit(s[i + 2]) >= 0 &&
         hex_digit(s[i + 3]) >= 0;
}

void append_hex_escape(std::string &out, unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  out += buf;
}

}  // namespace

std::string text_escape(const std::string &bytes, bool guard_end) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i++) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    bool last = i + 1 == bytes.size();
    // A backslash is escaped just when the bytes after it would read as an escape: the four bytes
    // \x41 become \x5Cx41, which text_unescape turns back into the same four, while \q stays as it
    // is.
    if (b < 32 || b == 127 || b == 255 || (b == '\\' && is_escape_at(bytes, i)) ||
        (guard_end && last && b == ' '))
      append_hex_escape(out, b);
    else
      utf8_append(out, cp437_to_unicode(b));
  }
  return out;
}

// On failure `bytes` keeps what was converted before the bad character, so callers should use it
// only after true.
bool text_unescape(const std::string &text, std::string &bytes, std::string &error) {
  bytes.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    if (is_escape_at(text, pos)) {
      bytes += static_cast<char>(hex_digit(text[pos + 2]) * 16 + hex_digit(text[pos + 3]));
      pos += 4;
      continue;
    }
    size_t start = pos;
    uint32_t cp = utf8_next(text, pos);
    // U+FFFD is refused before the lookup, and `start` lets the message quote exactly the bytes
    // that utf8_next consumed.
    int b = cp == 0xFFFD ? -1 : cp437_from_unicode(cp);
    if (b < 0) {
      error = "\"" + text.substr(start, pos - start) + "\" is not a code page 437 character (write it as \\xHH)";
      return false;
    }
    bytes += static_cast<char>(b);
  }
  return true;
}

// Counts bytes, not characters: 'A' gives 3, '\x41' gives 6, and a two-byte UTF-8 character gives
// 4. The character after the opening quote is taken whatever it is, so ''' is a literal for the
// quote itself, while '' gives 0.
size_t char_literal_length(const std::string &s, size_t pos) {
  if (pos >= s.size() || s[pos] != '\'') return 0;
  size_t p = pos + 1;
  if (p >= s.size()) return 0;
  if (is_escape_at(s, p)) {
    p += 4;
  } else {
    utf8_next(s, p);
  }
  return p < s.size() && s[p] == '\'' ? p + 1 - pos : 0;
}

// The literal must span the whole word, so 'A'B is refused rather than read as A.
int char_literal_value(const std::string &word) {
  if (word.empty() || char_literal_length(word, 0) != word.size()) return -1;
  std::string bytes, error;
  if (!text_unescape(word.substr(1, word.size() - 2), bytes, error) || bytes.size() != 1) return -1;
  return static_cast<unsigned char>(bytes[0]);
}

std::string char_literal(unsigned char byte) {
  std::string inner = text_escape(std::string(1, static_cast<char>(byte)));
  return "'" + inner + "'";
}

// Literals are tried first, so '5' gives 53 while 5 gives 5. `value` is left alone on failure.
bool parse_number(const std::string &word, long &value) {
  int c = char_literal_value(word);
  if (c >= 0) {
    value = c;
    return true;
  }
  if (word.empty()) return false;
  const char *s = word.c_str();
  char *end = nullptr;
  // The base is chosen here rather than by strtol, so a leading zero does not mean octal: 010 is
  // ten. A sign before 0x is not recognised, and -0x10 fails at the x.
  bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  long v = std::strtol(s, &end, hex ? 16 : 10);
  // The bounds span signed and unsigned 32-bit values together; callers narrow them to their own
  // field.
  if (*end != '\0' || end == s || v < -2147483648L || v > 4294967295L) return false;
  value = v;
  return true;
}

const char *colour_name(int colour) { return colour >= 0 && colour < 16 ? colour_word(colour) : nullptr; }

// The position in the table is not taken as the colour; colour_word_value supplies it, so several
// words may share one value.
int colour_by_name(const std::string &word) {
  std::string w = upper(word);
  for (int i = 0; i < COLOUR_WORD_COUNT; i++)
    if (w == colour_word(i)) return colour_word_value(i);
  return -1;
}

// Reads from words[pos] and leaves `pos` after the last word used, so the caller decides whether
// further words are allowed. A lone number may be a whole attribute byte up to 255, but with "on"
// both halves must fit four bits: "14 on 1" gives 14 + 16 × 1 = 30.
bool parse_colour(const std::vector<std::string> &words, size_t &pos, int &colour, std::string &error) {
  auto one = [&](int &v, int max) {
    if (pos >= words.size()) {
      error = "a colour is missing";
      return false;
    }
    const std::string &w = words[pos];
    long n;
    v = colour_by_name(w);
    if (v < 0 && parse_number(w, n) && n >= 0 && n <= max) v = static_cast<int>(n);
    if (v < 0) {
      error = "\"" + w + "\" is not a colour (a colour name or a number 0.." + std::to_string(max) + ")";
      return false;
    }
    pos++;
    return true;
  };
  int fg;
  if (!one(fg, 255)) return false;
  colour = fg;
  if (pos < words.size() && upper(words[pos]) == "ON") {
    pos++;
    int bg;
    if (!one(bg, 15)) return false;
    if (fg > 15) {
      error = "a foreground above 15 cannot take a background";
      return false;
    }
    colour = fg + 16 * bg;
  }
  return true;
}

// Splits the byte into its low and high four bits: 30 gives the words for 14 and 1. A background
// of 0 is left out, which parse_colour reads back as the same value.
std::string format_colour(int colour) {
  std::string s = colour_word(colour & 15);
  if (colour >> 4) s += std::string(" on ") + colour_word(colour >> 4);
  return s;
}

bool tokenize(const std::string &s, text_tokens &out, std::string &error) {
  out = text_tokens{};
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      i++;
      continue;
    }
    if (s[i] == '"') {
      // Searching from the end lets a string hold double quotes without escapes: "a "b" c" yields
      // a "b" c. If the last quote is also the first, the string is not closed.
      size_t last = s.rfind('"');
      if (last == i) {
        error = "a string has no closing double quote";
        return false;
      }
      if (!trim(s.substr(last + 1)).empty()) {
        error = "nothing may follow the closing double quote";
        return false;
      }
      out.has_string = true;
      out.string = s.substr(i + 1, last - i - 1);
      return true;
    }
    std::string word;
    // A double quote ends a word even without a blank before it, so abc"x" gives the word abc and
    // the string x.
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '"') {
      size_t lit = char_literal_length(s, i);
      if (lit) {
        word += s.substr(i, lit);
        i += lit;
      } else {
        word += s[i++];
      }
    }
    out.words.push_back(word);
  }
  return true;
}

// A double quote before any "=" means the line is no key line, so an "=" inside a string is never
// taken for the separator.
bool split_key(const std::string &line, std::string &key, std::string &rest) {
  for (size_t i = 0; i < line.size(); i++) {
    size_t lit = char_literal_length(line, i);
    if (lit) {
      // One less than the length, because the loop's own i++ adds the last step.
      i += lit - 1;
      continue;
    }
    if (line[i] == '"') return false;
    if (line[i] == '=') {
      key = trim(line.substr(0, i));
      rest = trim(line.substr(i + 1));
      return true;
    }
  }
  return false;
}

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string l = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The first pass finds the last double quote outside literals, the second the first "#" allowed
// after it. In `name = "a # b" # note` the inner "#" lies before that quote and stays. A "#" in
// the first column is not handled here, and a line without a match is returned untrimmed.
std::string strip_comment(const std::string &line) {
  size_t last_quote = std::string::npos;
  for (size_t i = 0; i < line.size(); i++) {
    size_t lit = char_literal_length(line, i);
    if (lit) {
      i += lit - 1;
    } else if (line[i] == '"') {
      last_quote = i;
    }
  }
  size_t from = last_quote == std::string::npos ? 0 : last_quote + 1;
  for (size_t i = 0; i < line.size(); i++) {
    size_t lit = char_literal_length(line, i);
    if (lit) {
      i += lit - 1;
    } else if (i >= from && i > 0 && line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return trim(line.substr(0, i));
    }
  }
  return line;
}

std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Changes ASCII letters alone, so the bytes of UTF-8 characters pass through and the locale has no
// effect.
std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string hex_bytes(const std::vector<unsigned char> &bytes, bool compact) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); i++) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i && !compact) out += ' ';
    out += buf;
  }
  return out;
}

// A word may hold several bytes, so "0A0B" and "0A 0B" read alike, but a byte may not straddle two
// words. No words at all gives an empty result and true.
bool parse_hex_bytes(const std::vector<std::string> &words, std::vector<unsigned char> &out) {
  out.clear();
  for (const std::string &w : words) {
    if (w.size() % 2 != 0) return false;
    for (size_t i = 0; i < w.size(); i += 2) {
      int hi = hex_digit(w[i]), lo = hex_digit(w[i + 1]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
  }
  return true;
}
