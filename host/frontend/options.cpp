#include "host/frontend/options.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/frontend/usage.h"

options_result options_parse(int argc, char **argv, host_options *o) {
  const char *program = argc > 0 ? argv[0] : nullptr;
  optind = 1;
  int opt;
  while ((opt = getopt(argc, argv, "dD:be:hl:m:M:tV:")) != -1) {
    switch (opt) {
      case 'b': o->blink_enabled = false; break;
      case 'd': o->developer_mode = true; break;
      case 'D': o->note_delay_ms = std::atof(optarg); break;
      case 'e':
        if (o->exec_count == MAX_COMMANDS) {
          std::fprintf(stderr, "Too many -e commands!\n");
          return OPTIONS_FAILED;
        }
        o->exec_commands[o->exec_count++] = optarg;
        break;
      case 'h': usage_print(stderr, program); return OPTIONS_DONE;
      case 'l':
        if (o->asset_count == MAX_COMMANDS) {
          std::fprintf(stderr, "Too many -l commands!\n");
          return OPTIONS_FAILED;
        }
        o->asset_specs[o->asset_count++] = optarg;
        break;
      case 'm':
        o->memory_limit_kb = std::atoi(optarg);
        if (o->memory_limit_kb < 64 || o->memory_limit_kb > 1024) {
          std::fprintf(stderr, "Invalid memory amount specified!\n");
          return OPTIONS_FAILED;
        }
        break;
      case 'M': o->ext_memory_kb = std::atoi(optarg); break;
      case 't': o->testing_mode = true; break;
      case 'V': o->start_volume = std::atoi(optarg); break;
      default:
        std::fprintf(stderr, "Could not parse options! Try %s -h for help.\n",
                     program != nullptr && program[0] != '\0' ? program : "running with");
        return OPTIONS_DONE;
    }
  }
  if (optind < argc) o->positional = argv[optind];
  return OPTIONS_RUN;
}

int options_volume_level(int start_volume) {
  if (start_volume < 0) return 0;
  long long level = (long long)start_volume * 6 / 10;
  return level > 127 ? 127 : int(level);
}

int options_world_candidates(const char *program, char out[2][WORLD_PATH_MAX + 5]) {
  if (program == nullptr || program[0] == '\0') return 0;
  const char *base = std::strrchr(program, '/');
  if (base == nullptr) base = std::strrchr(program, '\\');
  base = base != nullptr ? base + 1 : program;
  char name[WORLD_PATH_MAX + 1];
  std::snprintf(name, sizeof name, "%s", base);
  char *dot = std::strrchr(name, '.');
  if (dot != nullptr) *dot = '\0';
  if (strcasecmp(name, "quon86") == 0) return 0;
  std::snprintf(out[0], sizeof out[0], "%s.kra", name);
  std::snprintf(out[1], sizeof out[1], "%s.ska", name);
  return 2;
}
