// quon86's command line: "quon86 [arguments] [world file]" with the option
// string "dD:be:hl:m:M:tV:" plus --help and --version, and the values
// start-up derives from it.
#pragma once

constexpr int MAX_COMMANDS = 16;  // each of -e and -l
constexpr int WORLD_PATH_MAX = 256;

struct host_options {
  const char *exec_commands[MAX_COMMANDS];
  int exec_count = 0;
  const char *asset_specs[MAX_COMMANDS];
  int asset_count = 0;
  int memory_limit_kb = -1;  // -1: not given
  int ext_memory_kb = -1;
  bool blink_enabled = true;
  bool developer_mode = false;
  bool testing_mode = false;
  int start_volume = 20;
  bool volume_given = false;        // -V was given: it wins over the saved setting
  double note_delay_ms = -1.0;      // -1: not given
  const char *positional = nullptr;  // the first argument after the options
};

enum options_result : int {
  OPTIONS_RUN,     // go on starting
  OPTIONS_DONE,    // -h, --help or --version printed what was asked: exit 0
  OPTIONS_FAILED,  // a start-up failure (too many -e or -l, -m out of range): exit 1
  OPTIONS_BAD,     // a refused option or value, reported with the usage text: exit 2
};

// Parses argv with getopt; messages go to standard error (--help and
// --version write to standard output). The start-up failure line that
// follows OPTIONS_FAILED is the caller's.
options_result options_parse(int argc, char **argv, host_options *o);

// The speaker volume level of -V: 6/10 of it, 0 for negative values, at most 127.
int options_volume_level(int start_volume);

// The world named by the program's own name ("GAME.EXE" tries GAME.kra, then
// GAME.ska; "quon86" none): writes up to two candidates, returns their number.
int options_world_candidates(const char *program, char out[2][WORLD_PATH_MAX + 5]);
