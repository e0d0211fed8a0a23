/*
 * Reads the command line into host_options, and derives the start volume level and the names of
 * worlds to try. Numbers must fill their whole argument, so "12k" is refused rather than read as
 * 12. OPTIONS_BAD means that the usage text was already printed, while OPTIONS_FAILED leaves the
 * closing line to the caller.
 */
#include "host/frontend/options.h"

#include <getopt.h>
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/frontend/usage.h"

namespace {

// The whole text as a decimal integer that fits a 32-bit int.
bool parse_int(const char *text, int *out) {
  // strtoll would skip leading blanks and read an empty text as 0, which would pass the end check
  // below.
  if (text[0] == '\0' || std::strchr(" \t\n", text[0]) != nullptr) return false;
  char *end;
  // strtoll sets errno only on failure, so an old ERANGE would refuse a good number.
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int(v);
  return true;
}

// The whole text as a finite number, fractions allowed.
bool parse_number(const char *text, double *out) {
  if (text[0] == '\0' || std::strchr(" \t\n", text[0]) != nullptr) return false;
  char *end;
  double v = std::strtod(text, &end);
  // strtod accepts "inf" and "nan", and turns 1e999 into infinity; all three are refused here.
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Without a program name the hint reads "Try running with -h for help."
const char *shown_name(const char *program) {
  return program != nullptr && program[0] != '\0' ? program : "running with";
}

options_result refuse(const char *program) {
  std::fprintf(stderr, "Could not parse options! Try %s -h for help.\n", shown_name(program));
  usage_print(stderr, program);
  return OPTIONS_BAD;
}

options_result bad_value(const char *program, char option, const char *text) {
  std::fprintf(stderr, "Invalid value for -%c: '%s'\n", option, text);
  usage_print(stderr, program);
  return OPTIONS_BAD;
}

// 'H' keeps --help apart from -h: the long form prints to stdout, the short one to stderr.
const option long_options[] = {
    {"help", no_argument, nullptr, 'H'},
    {"version", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

// Only fields whose options are given get written, so the caller must hand in an o that already
// holds the defaults. Text arguments are kept as pointers into argv, not copied.
options_result options_parse(int argc, char **argv, host_options *o) {
  const char *program = argc > 0 ? argv[0] : nullptr;
  optind = 0;  // 0, not 1: glibc then also forgets where a previous scan stopped
  int opt;
  while ((opt = getopt_long(argc, argv, "dD:be:hl:m:M:tV:", long_options, nullptr)) != -1) {
    switch (opt) {
      case 'b': o->blink_enabled = false; break;
      case 'd': o->developer_mode = true; break;
      case 'D':
        if (!parse_number(optarg, &o->note_delay_ms)) return bad_value(program, 'D', optarg);
        break;
      case 'e':
        // Tested before the store, so the count stops at MAX_COMMANDS and one more -e ends the
        // start.
        if (o->exec_count == MAX_COMMANDS) {
          std::fprintf(stderr, "Too many -e commands!\n");
          return OPTIONS_FAILED;
        }
        o->exec_commands[o->exec_count++] = optarg;
        break;
      case 'h': usage_print(stderr, program); return OPTIONS_DONE;
      case 'H':
        usage_print(stdout, program);
        std::fflush(stdout);
        return OPTIONS_DONE;
      case 'v':
        std::printf("quon86 %s\n", QUON_VERSION);
        std::fflush(stdout);
        return OPTIONS_DONE;
      case 'l':
        if (o->asset_count == MAX_COMMANDS) {
          std::fprintf(stderr, "Too many -l commands!\n");
          return OPTIONS_FAILED;
        }
        o->asset_specs[o->asset_count++] = optarg;
        break;
      case 'm':
        if (!parse_int(optarg, &o->memory_limit_kb)) return bad_value(program, 'm', optarg);
        // Both limits are themselves allowed.
        if (o->memory_limit_kb < 64 || o->memory_limit_kb > 1024) {
          std::fprintf(stderr, "Invalid memory amount specified!\n");
          return OPTIONS_FAILED;
        }
        break;
      case 'M':
        if (!parse_int(optarg, &o->ext_memory_kb)) return bad_value(program, 'M', optarg);
        if (o->ext_memory_kb < 0) return bad_value(program, 'M', optarg);
        break;
      case 't': o->testing_mode = true; break;
      case 'V':
        if (!parse_int(optarg, &o->start_volume)) return bad_value(program, 'V', optarg);
        o->volume_given = true;
        break;
      default: return refuse(program);
    }
  }
  // getopt_long in glibc moves plain arguments behind the options, so a world may stand before
  // them; those after the first are ignored.
  if (optind < argc) o->positional = argv[optind];
  return OPTIONS_RUN;
}

int options_volume_level(int start_volume) {
  if (start_volume < 0) return 0;
  // 50 gives 30, and from 212 up the result is 127. The wider type keeps the multiplication from
  // overflowing for a large int.
  long long level = (long long)start_volume * 6 / 10;
  return level > 127 ? 127 : int(level);
}

// A program started as /opt/game.exe yields game.kra, then game.ska; the folder is dropped. A
// backslash counts as a separator only when the path has no slash.
int options_world_candidates(const char *program, char out[2][WORLD_PATH_MAX + 5]) {
  if (program == nullptr || program[0] == '\0') return 0;
  const char *base = std::strrchr(program, '/');
  if (base == nullptr) base = std::strrchr(program, '\\');
  base = base != nullptr ? base + 1 : program;
  char name[WORLD_PATH_MAX + 1];
  // Cutting the name to WORLD_PATH_MAX characters leaves room in out for the four-character
  // extension and the terminator.
  std::snprintf(name, sizeof name, "%s", base);
  char *dot = std::strrchr(name, '.');
  if (dot != nullptr) *dot = '\0';
  // Under its own name, in whatever case, the program implies no world.
  if (strcasecmp(name, "quon86") == 0) return 0;
  std::snprintf(out[0], sizeof out[0], "%s.kra", name);
  std::snprintf(out[1], sizeof out[1], "%s.ska", name);
  return 2;
}
