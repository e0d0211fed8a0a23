// DOS names against the sandbox: arbitrary names (and a second name for
// rename) go through open, create, delete, rename, chdir and find first in
// a host directory that sits next to a file it must never reach, with
// links inside it that lead out. After every input nothing outside may have
// changed, and no open file may lie outside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/pc/dos_files.h"
#include "host/pc/dos_find.h"
#include "host/pc/machine_api.h"

namespace fs = std::filesystem;

namespace {

struct sandbox {
  std::string outside, inside;
};

// Created once and kept for the life of the process (the exit handler that
// removes the directories still needs it).
const sandbox &box() {
  static sandbox *b = [] {
    char tmpl[] = "/tmp/dos-path-fuzz.XXXXXX";
    auto *s = new sandbox;
    s->outside = mkdtemp(tmpl) ? tmpl : "/tmp/dos-path-fuzz";
    s->inside = s->outside + "/c";
    std::atexit([] { fs::remove_all(box().outside); });
    return s;
  }();
  return *b;
}

void write_text(const std::string &path, const char *text) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fputs(text, f);
  std::fclose(f);
}

void reset_sandbox() {
  const sandbox &b = box();
  fs::remove_all(b.inside);
  for (const auto &e : fs::directory_iterator(b.outside))
    if (e.path().filename() != "SECRET.TXT") fs::remove_all(e.path());
  write_text(b.outside + "/SECRET.TXT", "secret");
  fs::create_directories(b.inside + "/Sub/Deeper");
  write_text(b.inside + "/FILE.TXT", "file");
  write_text(b.inside + "/Sub/inner.txt", "inner");
  if (symlink(b.outside.c_str(), (b.inside + "/LINK").c_str()) != 0 ||
      symlink((b.outside + "/SECRET.TXT").c_str(), (b.inside + "/OUT.TXT").c_str()) != 0 ||
      symlink((b.outside + "/NEW.TXT").c_str(), (b.inside + "/DANGLE").c_str()) != 0 ||
      symlink("..", (b.inside + "/Sub/UP").c_str()) != 0)
    std::abort();
}

// Outside the host directory there is still exactly the one untouched file.
void check_outside_untouched() {
  const sandbox &b = box();
  int entries = 0;
  for (const auto &e : fs::directory_iterator(b.outside)) {
    entries++;
    std::string name = e.path().filename();
    if (name != "SECRET.TXT" && name != "c") std::abort();
  }
  if (entries != 2) std::abort();
  FILE *f = std::fopen((b.outside + "/SECRET.TXT").c_str(), "rb");
  char buf[16] = {0};
  size_t n = f ? std::fread(buf, 1, sizeof buf, f) : 0;
  if (f) std::fclose(f);
  if (n != 6 || std::memcmp(buf, "secret", 6) != 0) std::abort();
}

void check_open_files_inside(machine_state *m) {
  std::string base = m->dev.dos.host_base_dir;
  for (int s = 0; s < m->dev.dos.file_table_size; s++) {
    int fd = m->dev.dos.file_table[s].fd;
    if (fd < 0) continue;
    char link[64], target[PATH_MAX + 1];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, PATH_MAX);
    if (n < 0) continue;
    target[n] = 0;
    if (std::strncmp(target, base.c_str(), base.size()) != 0 || (target[base.size()] != '/' && target[base.size()] != 0))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static machine_state *m = [] {
    auto *mm = new machine_state();
    if (machine_init(mm, -1) != 0) std::abort();
    return mm;
  }();
  reset_sandbox();
  if (machine_set_host_dir(m, box().inside.c_str()) != 0) std::abort();
  // Input: operation bytes and two names separated by a zero byte.
  std::string text(reinterpret_cast<const char *>(data), size);
  size_t ops_end = text.find('\n');
  std::string ops = ops_end == std::string::npos ? text.substr(0, 1) : text.substr(0, ops_end);
  std::string rest = ops_end == std::string::npos ? text.substr(ops.size()) : text.substr(ops_end + 1);
  std::string first = rest.substr(0, rest.find('\0'));
  std::string second = rest.find('\0') == std::string::npos ? first : rest.substr(rest.find('\0') + 1);
  second = second.substr(0, second.find('\0'));
  if (first.size() > 400 || second.size() > 400 || ops.size() > 16) return 0;
  for (unsigned char op : ops) {
    switch (op % 7) {
      case 0: dos_open(m, first.c_str(), 0); break;
      case 1: dos_open(m, first.c_str(), 2); break;
      case 2: dos_open(m, first.c_str(), DOS_OPEN_CREATE); break;
      case 3: dos_delete(m, first.c_str()); break;
      case 4: dos_rename(m, first.c_str(), second.c_str()); break;
      case 5: dos_chdir(m, first.c_str()); break;
      case 6: dos_find_first(m, first.c_str(), 0x10); break;
    }
    check_open_files_inside(m);
    std::swap(first, second);
  }
  dos_close_all(m);
  check_outside_untouched();
  return 0;
}
