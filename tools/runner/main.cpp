// krarun: runs KRA.EXE with a world headlessly, in virtual time, driven by a
// key script; see runner.h and key_script.h.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/runner/runner.h"

namespace {

const char USAGE[] =
    "usage: krarun [options] WORLD.KRA SCRIPT\n"
    "Runs the engine with the world in the emulated PC, without a window and in\n"
    "virtual time, following the key script; exits 0 when every expectation of the\n"
    "script held, 1 when one failed, 2 for a wrong command line or script, 3 when\n"
    "the engine could not be started, 4 when the script's kill ended it.\n"
    "  -o DIR        write screen texts and pictures into DIR (default: .)\n"
    "  -x FILE       the engine to run (default: KRA.EXE beside krarun)\n"
    "  -u            write the files that 'expect' names instead of comparing\n"
    "  -q            skip the engine's start-up questions (a torvakra.cfg\n"
    "                with SKIPTOTITLE, unless the world brings its own)\n"
    "  -k            keep the run's C: folder (saved games, high scores) and say where\n"
    "  -s N          instructions per timer tick (default 250000)\n"
    "  -a PATH       also put this file or folder (with all it holds) into the\n"
    "                run's C: folder; repeatable\n"
    "  -c DIR        run in DIR as C: as it stands, WORLD being a file in it:\n"
    "                nothing is copied in (not even KRA.EXE) and nothing removed\n";

// The folder of the running program. The /proc link gives its real path on Linux even when it was
// started through PATH; where the link cannot be read, argv[0] is taken relative to the current
// folder.
std::string own_folder(const char *argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char **argv) {
  runner_options o;
  // Set before the options are read, so that -x simply replaces it.
  o.engine = own_folder(argv[0]) + "/KRA.EXE";
  int i = 1;
  // Options must come before the two file names. A lone "-" is not an option and ends the loop.
  for (; i < argc && argv[i][0] == '-' && argv[i][1]; i++) {
    std::string a = argv[i];
    // An option that lacks its value matches no branch below and ends in the usage text with
    // RUN_BAD_INPUT, as an unknown option does.
    bool has_value = i + 1 < argc;
    if (a == "-h" || a == "--help") {
      std::fputs(USAGE, stdout);
      return RUN_OK;
    } else if (a == "-u") {
      o.update = true;
    } else if (a == "-q") {
      o.quick_start = true;
    } else if (a == "-k") {
      o.keep = true;
    } else if (a == "-o" && has_value) {
      o.out_dir = argv[++i];
    } else if (a == "-a" && has_value) {
      o.extras.push_back(argv[++i]);
    } else if (a == "-c" && has_value) {
      o.c_dir = argv[++i];
    } else if (a == "-x" && has_value) {
      o.engine = argv[++i];
    } else if (a == "-s" && has_value) {
      char *end = nullptr;
      long long n = std::strtoll(argv[++i], &end, 10);
      // *end refuses trailing characters, as in "5000x". An empty value leaves *end at zero but
      // parses as 0, so the lower bound refuses it.
      if (*end || n < 1000) {
        std::fprintf(stderr, "krarun: -s takes a number of instructions, at least 1000\n");
        return RUN_BAD_INPUT;
      }
      o.insns_per_tick = n;
    } else {
      std::fputs(USAGE, stderr);
      return RUN_BAD_INPUT;
    }
  }
  // Exactly the world and the script must remain. For "krarun -q W S", argc is 4 and i is 2.
  if (argc - i != 2) {
    std::fputs(USAGE, stderr);
    return RUN_BAD_INPUT;
  }
  o.world = argv[i];
  o.script = argv[i + 1];
  // The runner's result is the exit status of the process.
  return runner_run(o);
}
