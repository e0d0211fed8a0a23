/*
 * Finds a free numbered name by trying to open each one, remembers it, and creates a recording's
 * file together with its zeroed record.
 */
#include "host/record/record_file.h"

#include <cstdlib>

namespace {
char last_name[64];
}

int record_pick_name(const char *pattern, char *out, size_t out_size) {
  for (int n = 0; n < 10000; n++) {
    std::snprintf(out, out_size, pattern, n);
    std::FILE *f = std::fopen(out, "rb");
    if (!f) {
      // A copy, so the name outlives the caller's buffer; beyond 63 characters it is cut.
      std::snprintf(last_name, sizeof last_name, "%s", out);
      return 0;
    }
    std::fclose(f);
  }
  std::fprintf(stderr, "Could not generate filename to write to!\n");
  return -1;
}

const char *record_last_name() { return last_name; }

void *record_create(const char *path, size_t size, std::FILE **file, int *error) {
  *file = std::fopen(path, "wb");
  if (!*file) {
    *error = -1;
    return nullptr;
  }
  void *record = std::calloc(1, size);
  if (!record) {
    std::fclose(*file);
    *file = nullptr;
    *error = -2;
    return nullptr;
  }
  *error = 0;
  return record;
}
