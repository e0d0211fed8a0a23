// Lexical pieces of the world text form: escaped code-page-437 text, numbers,
// character literals, colours, and splitting a line into its key and words.
#pragma once

#include <string>
#include <vector>

// Bytes (code page 437) to UTF-8 text: control bytes, 127 and 255 as \xHH,
// and a backslash that would read as an escape as \x5C.  With `guard_end` a
// trailing blank is escaped too, so editors that strip line ends keep it.
std::string text_escape(const std::string &bytes, bool guard_end = false);
// The reverse; false (with a reason) for a character outside code page 437.
bool text_unescape(const std::string &text, std::string &bytes, std::string &error);

// A character literal: 'c', '\xHH'.  Returns its byte, or −1.
int char_literal_value(const std::string &word);
std::string char_literal(unsigned char byte);  // 'c' or '\xHH'
// Length in bytes of the literal starting at s[pos] (which is a quote), or 0.
size_t char_literal_length(const std::string &s, size_t pos);

// Decimal (with sign), 0x hexadecimal, or a character literal.
bool parse_number(const std::string &word, long &value);

// Colours: a name of the colour table (BLACK … WHITE) or a number, optionally
// followed by "on" and a background name or number: fg + 16 × bg.
const char *colour_name(int colour);  // 0..15
int colour_by_name(const std::string &word);  // or −1
bool parse_colour(const std::vector<std::string> &words, size_t &pos, int &colour, std::string &error);
std::string format_colour(int colour);

struct text_tokens {
  std::vector<std::string> words;
  bool has_string = false;
  std::string string;  // raw text between the first and the last double quote
};
// Splits into words at blanks; a double quote starts the one string of the
// line, which runs to the last double quote.  Character literals may hold
// blanks and quotes.
bool tokenize(const std::string &s, text_tokens &out, std::string &error);
// Splits "key = rest" at the first "=" outside a character literal.
bool split_key(const std::string &line, std::string &key, std::string &rest);
// Lines at line feeds, without their end (a carriage return before the line
// feed included); nothing after a final line feed.
std::vector<std::string> split_lines(const std::string &text);
// The line without a comment after its content: a "#" that follows a blank,
// lies past the line's last double quote and is no character literal.
std::string strip_comment(const std::string &line);
std::string trim(const std::string &s);
std::string upper(std::string s);
// Two hex digits a byte, separated by blanks unless `compact`.
std::string hex_bytes(const std::vector<unsigned char> &bytes, bool compact = false);
bool parse_hex_bytes(const std::vector<std::string> &words, std::vector<unsigned char> &out);
