// Key names of the runner's key scripts, as the BIOS reports those keys:
// the character (0 for special keys) and the scan code of a US keyboard.
#pragma once

#include <cstdint>
#include <string>

enum : uint8_t {
  SHIFT_RIGHT = 0x01,
  SHIFT_LEFT = 0x02,
  SHIFT_CTRL = 0x04,
  SHIFT_ALT = 0x08,
};

struct key_code {
  uint16_t character;
  uint16_t scancode;
  uint8_t shift_state;  // modifiers held while the key is pressed
};

// "a", "?", "ENTER", "UP", "F1", "SHIFT+UP", "CTRL+C", "ALT+X" (names in any
// case). False for an unknown name.
bool key_from_name(const std::string &name, key_code &out);
// The key as the BIOS reports it with the modifiers `held` also down: Shift
// gives capitals and shifted symbols, Ctrl turns letters into control
// characters, Alt leaves only the scan code.
key_code key_with_modifiers(const key_code &k, uint8_t held);
// A character to type: its key on a US keyboard (with shift for capitals
// and shifted symbols). False for characters no key types.
bool key_from_char(unsigned char ch, key_code &out);
