// Loading programs by name and running the start-up commands.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/pc/dos_files.h"
#include "host/pc/machine_api.h"

namespace {

constexpr int MAX_COMMANDS = 16;
constexpr size_t COMMAND_MAX = 512;

}  // namespace

int machine_load_program(machine_state *m, const char *dos_name, const char *args) {
  int handle = dos_open(m, dos_name, 0);
  if (handle < 0) return MACHINE_MISSING_COMMAND;
  int loaded = machine_load(m, handle, args);
  dos_close(m, handle);
  return loaded;
}

int machine_load_host_program(machine_state *m, const char *host_path, const char *args) {
  const char *base = std::strrchr(host_path, '/');
  int handle = dos_open_host_file(m, host_path, base != nullptr ? base + 1 : host_path);
  if (handle < 0) return MACHINE_MISSING_COMMAND;
  int loaded = machine_load(m, handle, args);
  dos_close(m, handle);
  return loaded;
}

namespace {

// Loads a start-up program; one that opens but holds nothing to run is named.
int load_start_program(machine_state *m, const char *dos_name, const char *args) {
  int loaded = machine_load_program(m, dos_name, args);
  if (loaded == MACHINE_BAD_PROGRAM) std::fprintf(stderr, "%s holds no program!\n", dos_name);
  return loaded;
}

}  // namespace

int machine_run_commands(machine_state *m, const char *const *commands, int count, const char *world_path) {
  if (count <= 0) {
    // superk.exe only stands in for a kra.exe that is not there.
    int loaded = load_start_program(m, "KRA.EXE", world_path);
    if (loaded != MACHINE_MISSING_COMMAND) return loaded;
    loaded = load_start_program(m, "SUPERK.EXE", world_path);
    return loaded == MACHINE_MISSING_COMMAND ? MACHINE_NO_PROGRAM : loaded;
  }
  if (count > MAX_COMMANDS) count = MAX_COMMANDS;
  for (int i = 0; i < count; i++) {
    bool last = i == count - 1;
    char program[COMMAND_MAX];
    std::snprintf(program, sizeof program, "%s", commands[i]);
    char *space = std::strchr(program, ' ');
    const char *args = last ? world_path : "";
    if (space) {
      *space = 0;
      args = space + 1;
      std::fprintf(stderr, "'%s'\n", args);
    }
    int loaded = load_start_program(m, program, args);
    if (loaded == MACHINE_MISSING_COMMAND) std::fprintf(stderr, "Could not load %s!\n", program);
    if (loaded != MACHINE_OK) return loaded;
    // Earlier commands run to completion before the window and the timer
    // exist; virtual time gives them a timer all the same.
    if (!last) machine_run_until_stopped(m, INT64_MAX);
  }
  return MACHINE_OK;
}
