// File names for recordings: the first free "screen%d.png", "screen%d.gif"
// or "audio%d.wav" in the current directory.
#pragma once

#include <cstddef>

// Writes into `out` the first name made from `pattern` (one %d) with a number
// from 0 to 9999 that cannot be opened for reading. Returns 0, or -1 (and
// prints "Could not generate filename to write to!") when all are taken.
int record_pick_name(const char *pattern, char *out, size_t out_size);
