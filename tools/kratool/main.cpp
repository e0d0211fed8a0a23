// kratool: the world toolkit's command line.
//   kratool build WORLD.krt [-o OUT]   text form → .KRA (or .SAV)
//   kratool dump FILE [-o OUT.krt]     .KRA or .SAV → text form
//   kratool elements [--markdown]      the element table for authors
//   kratool map WORLD [-o DIR]         pictures of every board and of how they connect
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/format/world_io.h"
#include "tools/kratool/commands.h"
#include "tools/text/world_text.h"

namespace {

const char USAGE[] =
    "usage: kratool build WORLD.krt [-o OUT.KRA]   compile a world text into a world file\n"
    "       kratool dump FILE.KRA|FILE.SAV [-o OUT.krt]   write a world or saved game as text\n"
    "       kratool elements [--markdown]   list every element with its number, look and fields\n"
    "       kratool map WORLD.KRA|WORLD.krt [-o DIR]   a PNG of every board and an overview of how\n"
    "                     they connect (WORLD-boardN.png, WORLD-overview.png; DIR: beside WORLD)\n"
    "Without -o, build writes next to its input (.KRA, or .SAV for a text with a saved-game\n"
    "section) and dump writes to standard output.\n";

std::string replace_extension(const std::string &path, const char *ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + ext;
}

// The engine refuses these; the toolkit writes them (tests of the engine
// need such files) but says so.
void warn_engine_limits(const kra_world &w) {
  if (w.boards.size() > KRA_ENGINE_MAX_BOARDS)
    std::fprintf(stderr, "kratool: warning: %zu boards; the engine loads at most %d\n", w.boards.size(),
                 KRA_ENGINE_MAX_BOARDS);
  std::vector<uint8_t> bytes;
  std::string error;
  for (size_t i = 0; i < w.boards.size(); i++) {
    const kra_board &b = w.boards[i];
    if (b.stats.size() > KRA_ENGINE_MAX_STATS)
      std::fprintf(stderr, "kratool: warning: board %zu has %zu stats; the engine holds at most %d\n", i,
                   b.stats.size(), KRA_ENGINE_MAX_STATS);
    bytes.clear();
    if (kra_board_write(b, bytes, error) && bytes.size() > KRA_ENGINE_MAX_BOARD_BYTES)
      std::fprintf(stderr, "kratool: warning: board %zu takes %zu bytes; the engine holds at most %d\n", i,
                   bytes.size(), KRA_ENGINE_MAX_BOARD_BYTES);
  }
}

int build(const std::string &in, std::string out) {
  kra_world world;
  std::string error;
  if (!world_text_load(in, world, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (out.empty()) out = replace_extension(in, world.is_save ? ".SAV" : ".KRA");
  warn_engine_limits(world);
  if (!kra_save_file(out, world, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int dump(const std::string &in, const std::string &out) {
  kra_world world;
  std::string error;
  if (!kra_load_file(in, world, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::string text = world_text_dump(world);
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!file_write_all(out, std::vector<uint8_t>(text.begin(), text.end()), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "elements"))
    return command_elements(std::vector<std::string>(argv + 2, argv + argc));
  if (argc >= 2 && !std::strcmp(argv[1], "map")) return command_map(std::vector<std::string>(argv + 2, argv + argc));
  std::string out;
  bool ok = argc == 3 || (argc == 5 && !std::strcmp(argv[3], "-o"));
  if (ok && argc == 5) out = argv[4];
  if (ok && !std::strcmp(argv[1], "build")) return build(argv[2], out);
  if (ok && !std::strcmp(argv[1], "dump")) return dump(argv[2], out);
  std::fputs(USAGE, stderr);
  return 2;
}
