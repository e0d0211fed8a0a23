/*
 * Builds an ordered list of places where the engine file may lie and hands the machine each
 * readable one, until a load ends in anything but MACHINE_MISSING_COMMAND.
 */
#include "host/frontend/engine_search.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "host/pc/machine_api.h"

namespace {

constexpr const char *ENGINE_FILE = "KRA.EXE";

std::string executable_dir() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminator, which is why one byte was held back above; an empty result
  // tells the caller to leave out both places beside the executable.
  if (n <= 0) return "";
  path[n] = '\0';
  std::string p(path);
  return p.substr(0, p.rfind('/'));
}

void add_unique(std::vector<std::string> *out, const std::string &file) {
  for (const std::string &f : *out)
    if (f == file) return;
  out->push_back(file);
}

}  // namespace

std::vector<std::string> engine_search_files() {
  std::vector<std::string> files;
  std::string dir = executable_dir();
  if (!dir.empty()) {
    add_unique(&files, dir + "/" + ENGINE_FILE);
    add_unique(&files, dir + "/" + QUON_DATA_DIR_FROM_BIN + "/" + ENGINE_FILE);
  }
  add_unique(&files, std::string(QUON_DATA_DIR) + "/" + ENGINE_FILE);
  return files;
}

int engine_load_from_search_path(machine_state *m, const char *world_path) {
  for (const std::string &file : engine_search_files()) {
    if (access(file.c_str(), R_OK) != 0) continue;
    int loaded = machine_load_host_program(m, file.c_str(), world_path);
    // A damaged engine is reported, not passed over for another one.
    if (loaded == MACHINE_BAD_PROGRAM) std::fprintf(stderr, "%s holds no program!\n", file.c_str());
    // Only a missing command moves on to the next file; MACHINE_BAD_PROGRAM goes back to the
    // caller like a success does.
    if (loaded != MACHINE_MISSING_COMMAND) return loaded;
  }
  return MACHINE_NO_PROGRAM;
}
