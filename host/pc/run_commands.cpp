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
  machine_load(m, handle, args);
  dos_close(m, handle);
  return MACHINE_OK;
}

int machine_load_host_program(machine_state *m, const char *host_path, const char *args) {
  const char *base = std::strrchr(host_path, '/');
  int handle = dos_open_host_file(m, host_path, base != nullptr ? base + 1 : host_path);
  if (handle < 0) return MACHINE_MISSING_COMMAND;
  machine_load(m, handle, args);
  dos_close(m, handle);
  return MACHINE_OK;
}

int machine_run_commands(machine_state *m, const char *const *commands, int count, const char *world_path) {
  if (count <= 0) {
    if (machine_load_program(m, "kra.exe", world_path) == MACHINE_OK) return MACHINE_OK;
    if (machine_load_program(m, "superk.exe", world_path) == MACHINE_OK) return MACHINE_OK;
    return MACHINE_NO_PROGRAM;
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
    if (machine_load_program(m, program, args) != MACHINE_OK) {
      std::fprintf(stderr, "Could not load %s!\n", program);
      return MACHINE_MISSING_COMMAND;
    }
    // Earlier commands run to completion before the window and the timer
    // exist; virtual time gives them a timer all the same.
    if (!last) machine_run_until_stopped(m, INT64_MAX);
  }
  return MACHINE_OK;
}
