// The world text form: a readable, diff-friendly description of a world or
// saved game that a person can write by hand.  `world_text_dump` writes
// every byte of a world so that parsing the dump gives the same file again;
// the parser reports the first mistake as "FILE:LINE: message".
#pragma once

#include <string>

#include "tools/format/world.h"

std::string world_text_dump(const kra_world &world);

// `path` names the text in messages, gives the default world name (its base
// name in upper case) and the folder that script files are read from.
// A `shares` that the engine would refuse (a missing stat, or one that shares
// a script itself) is a mistake at its line, unless `allow_refused` (files
// that test the engine's refusals are made so).
bool world_text_parse(const std::string &text, const std::string &path, kra_world &out, std::string &error,
                      bool allow_refused = false);
bool world_text_load(const std::string &path, kra_world &out, std::string &error, bool allow_refused = false);
