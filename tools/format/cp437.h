// Code page 437, the character set of the emulated PC, mapped to Unicode so
// that world texts and screen dumps read naturally in a UTF-8 editor.
#pragma once

#include <cstdint>
#include <string>

// The Unicode character drawn for a byte; byte 0 maps to U+0000.
uint32_t cp437_to_unicode(uint8_t byte);
// The byte for a Unicode character, or −1 when code page 437 has none.
int cp437_from_unicode(uint32_t cp);

void utf8_append(std::string &out, uint32_t cp);
// Decodes one character at s[pos] and advances pos; malformed input yields
// U+FFFD and advances by one byte.
uint32_t utf8_next(const std::string &s, size_t &pos);
// Number of characters (code points) in s.
size_t utf8_length(const std::string &s);
