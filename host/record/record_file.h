// Files for recordings: the first free "screen%d.png", "screen%d.gif" or
// "audio%d.wav" in the current directory, creating a recording's file with
// its record, and little-endian fields.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes into `out` the first name made from `pattern` (one %d) with a number
// from 0 to 9999 that cannot be opened for reading. Returns 0, or -1 (and
// prints "Could not generate filename to write to!") when all are taken.
int record_pick_name(const char *pattern, char *out, size_t out_size);

// The name record_pick_name gave last ("" before the first): the file a
// screenshot or recording just started writing, for the player to be told.
const char *record_last_name();

// Creates the file at path for writing and allocates a zeroed recorder record
// of `size` bytes. Returns the record with the file in *file, or nullptr with
// *error -1 when the file cannot be created or -2 when there is no memory
// (the file is then closed, empty).
void *record_create(const char *path, size_t size, std::FILE **file, int *error);

inline void record_put_u16(std::FILE *f, unsigned v) {
  std::fputc(int(v & 0xFF), f);
  std::fputc(int((v >> 8) & 0xFF), f);
}
inline void record_put_u32(std::FILE *f, unsigned long v) {
  record_put_u16(f, unsigned(v & 0xFFFF));
  record_put_u16(f, unsigned((v >> 16) & 0xFFFF));
}
