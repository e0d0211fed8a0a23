/*
 * Tests each numbered name by opening it for reading; a failed open, whatever its cause, counts as
 * free.
 */
#include "host/record/record_name.h"

#include <cstdio>

int record_pick_name(const char *pattern, char *out, size_t out_size) {
  for (int n = 0; n < 10000; n++) {
    std::snprintf(out, out_size, pattern, n);
    std::FILE *f = std::fopen(out, "rb");
    if (!f) return 0;
    std::fclose(f);
  }
  std::fprintf(stderr, "Could not generate filename to write to!\n");
  return -1;
}
