// The named tables a saved game carries: the 88 message keys with their
// default texts, the 72 configuration values with their keys and defaults,
// and the default palette.  Indices are 1-based as the engine numbers them.
#pragma once

#include <cstdint>
#include <string>

#include "tools/format/world.h"

const char *message_key(int index);      // 1..88: "BOMB.MSG.TOUCH"; nullptr outside
const char *message_default(int index);  // its default text
int message_by_key(const std::string &key);  // exact upper-case key, or −1

// Keys of the settings (ids 1..22 and 71..72); ids 23..70 are the base
// palette and have no key (nullptr).
// The base palette's first id.
constexpr int CONFIG_PALETTE_FIRST_ID = 23;
const char *config_key(int id);
int config_by_key(const std::string &key);  // or −1
const char *config_meaning(int id);         // what a setting does, for authors; nullptr without a key
int16_t config_default(int id);           // 1..72

int16_t palette_default(int entry);

// The colour words of .CFG values and of the text form: BLACK 0 … WHITE 15,
// then the spellings GREY 7 and DKGREY 8.  The first 16 name colours 0..15.
constexpr int COLOUR_WORD_COUNT = 18;
const char *colour_word(int i);  // 0..17
int colour_word_value(int i);  // 0..47: colour entry/3, component entry%3

// A saved-game block as a freshly started engine would hold it.
kra_save_block save_block_default();
