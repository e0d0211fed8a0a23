// The headless runner: KRA.EXE with a world in the emulated PC, without a
// window and in virtual time, fed by a key script that also says when to
// write, compare or search the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int {
  RUN_OK = 0,
  RUN_FAILED = 1,     // an expectation of the script did not hold
  RUN_BAD_INPUT = 2,  // the command line or the script is wrong
  RUN_NO_START = 3,   // the machine or the engine could not be started
  RUN_KILLED = 4,     // the script's kill ended the run
};

struct runner_options {
  std::string world;
  std::string script;
  std::string engine;          // the DOS program to run as KRA.EXE
  std::string out_dir = ".";   // where screen and png files go
  bool update = false;         // expect writes the expected files instead of comparing
  bool keep = false;           // keep the run's C: folder and say where it is
  bool quick_start = false;    // skip the engine's start-up questions
  int64_t insns_per_tick = 0;  // 0: the machine's default
  std::vector<std::string> extras;  // more files or folders for the run's C:
  std::string c_dir;           // run in this folder as C: as it stands (nothing copied or removed)
};

int runner_run(const runner_options &o);
