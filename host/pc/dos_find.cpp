// Find first / find next over the host directory of the current DOS directory.
#include "host/pc/dos_find.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/pc/dos_alias.h"
#include "host/pc/dos_path.h"
#include "host/pc/machine_record.h"

namespace {

// Answers a directory search by taking a snapshot. Find first walks the current host directory,
// filters it by name ending and file type, sorts what is left into an array held in the machine's
// DOS state, then calls find next for the first result. Each find next copies one record to the
// DTA and moves the shared position on. There is one list per machine, so a new find first
// replaces the search before it.
constexpr int FIRST_CAPACITY = 64;
constexpr size_t MAX_NAME = 12;  // 8.3
constexpr size_t MAX_SUFFIX = 16;

// The length test comes first because name + n - k would point before the name for a longer
// suffix. "GAME.SAV" with ".sav" has n = 8 and k = 4, so the comparison starts at the dot.
bool ends_with_ci(const char *name, const char *suffix) {
  size_t n = std::strlen(name), k = std::strlen(suffix);
  return k <= n && strcasecmp(name + n - k, suffix) == 0;
}

// Capacity goes 64, 128, 256 and so on. The result of realloc is kept apart until it is known to
// be good, so on failure the old list and its count still hold.
bool add_record(dos_state *dos, const dos_find_record &r) {
  if (dos->find_count == dos->find_capacity) {
    int grown = dos->find_capacity ? dos->find_capacity * 2 : FIRST_CAPACITY;
    auto *records = static_cast<dos_find_record *>(std::realloc(dos->find_results, size_t(grown) * sizeof r));
    if (!records) return false;
    dos->find_results = records;
    dos->find_capacity = grown;
  }
  dos->find_results[dos->find_count++] = r;
  return true;
}

// Fills the result fields of the DTA from offset 21 on. The 32-bit size goes out as two words, low
// word first, and the name is copied with its terminating zero.
void copy_to_dta(machine_state *m, const dos_find_record &r) {
  uint32_t dta = m->dev.dos.dta;
  mem_write8(m, dta + 21, r.attribute);
  mem_write16(m, dta + 22, r.time);
  mem_write16(m, dta + 24, r.date);
  mem_write16(m, dta + 26, uint16_t(r.size));
  mem_write16(m, dta + 28, uint16_t(r.size >> 16));
  size_t n = std::strlen(r.name);
  for (size_t i = 0; i <= n; i++) mem_write8(m, dta + 30 + uint32_t(i), uint8_t(r.name[i]));
}

}  // namespace

int dos_find_first(machine_state *m, const char *pattern, uint16_t attributes) {
  dos_state *dos = &m->dev.dos;
  dos->find_count = 0;
  dos->find_pos = 0;
  if (pattern[0] != '*' || std::strlen(pattern + 1) > MAX_SUFFIX) return DOS_ERR_NO_MORE_FILES;
  const char *suffix = pattern + 1;
  char dir_path[DOS_HOST_PATH_MAX];
  if (dos_cwd_host_path(m, dir_path)) return DOS_ERR_NO_MORE_FILES;
  bool at_root = dos->dos_cwd[0] == 0;
  std::vector<dos_dir_entry> entries;
  if (!dos_list_directory(dir_path, &entries)) return DOS_ERR_NO_MORE_FILES;
  for (const dos_dir_entry &e : entries) {
    // Entries are listed by the name DOS knows them by: an 8.3 name as the
    // host spells it, any other by its alias.
    const char *name = e.dos.c_str();
    size_t n = e.dos.size();
    if (n == 0 || n > MAX_NAME || !ends_with_ci(name, suffix)) continue;
    bool dot_entry = std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
    if (dot_entry && at_root) continue;  // a DOS root has no "." and ".."
    char host[DOS_HOST_PATH_MAX + 258], real[DOS_HOST_PATH_MAX];
    if (std::snprintf(host, sizeof host, "%s/%s", dir_path, e.host.c_str()) >= int(sizeof host)) continue;
    bool exists;
    // Only the verdict of dos_locate matters here; real is not used afterwards.
    if (dos_locate(m, host, real, &exists) || !exists) continue;  // leads outside
    struct stat st;
    if (stat(host, &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;  // a pipe or device is no file to open
    dos_find_record r{};
    r.attribute = S_ISDIR(st.st_mode) ? DOS_ATTR_DIRECTORY : 0;
    // Directories are listed only when the caller asks for them; the other attribute bits do not
    // affect the search.
    if (r.attribute == DOS_ATTR_DIRECTORY && !(attributes & DOS_ATTR_DIRECTORY)) continue;
    r.size = uint32_t(st.st_size);
    std::memcpy(r.name, name, n + 1);
    // When memory runs out, the matches gathered so far are still sorted and returned.
    if (!add_record(dos, r)) break;
  }
  // The second comparison settles names that differ only in case, so the order does not depend on
  // how the host lists them.
  std::sort(dos->find_results, dos->find_results + dos->find_count,
            [](const dos_find_record &a, const dos_find_record &b) {
              int c = strcasecmp(a.name, b.name);
              return c ? c < 0 : std::strcmp(a.name, b.name) < 0;
            });
  return dos_find_next(m);
}

int dos_find_next(machine_state *m) {
  dos_state *dos = &m->dev.dos;
  if (dos->find_pos >= dos->find_count) return DOS_ERR_NO_MORE_FILES;
  copy_to_dta(m, dos->find_results[dos->find_pos++]);
  return 0;
}

// Position and count go back to zero with the array, so a find next after this reports no more
// files and a find first starts a new array.
void dos_find_release(machine_state *m) {
  dos_state *dos = &m->dev.dos;
  std::free(dos->find_results);
  dos->find_results = nullptr;
  dos->find_count = dos->find_capacity = dos->find_pos = 0;
}
