// kratool: the world toolkit's command line.
//   kratool build WORLD.krt [-o OUT]   text form → .KRA (or .SAV)
//   kratool dump FILE [-o OUT.krt]     .KRA or .SAV → text form
//   kratool elements|settings|messages [--markdown]   the tables authors look things up in
//   kratool map WORLD [-o DIR]         pictures of every board and of how they connect
//   kratool play WORLD.krt [--watch]   build and open in quon86; --watch rebuilds on change
//   kratool check FILE...              what would make the engine refuse it
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/format/engine_rules.h"
#include "tools/format/world_io.h"
#include "tools/kratool/commands.h"
#include "tools/text/world_text.h"

namespace {

// Printed to standard output with status 0 for -h or --help, and to standard error with status 2
// when the words fit no command.
const char USAGE[] =
    "usage: kratool build [--allow-refused] WORLD.krt [-o OUT.KRA]   compile a world text into a world file\n"
    "       kratool dump FILE.KRA|FILE.SAV [-o OUT.krt]   write a world or saved game as text\n"
    "       kratool elements [--markdown]   list every element with its number, look and fields\n"
    "       kratool settings [--markdown]   list the OTHER. and THEME. keys of a .CFG file\n"
    "       kratool messages [--markdown]   list the message, sound and key keys of a .CFG file\n"
    "       kratool map WORLD.KRA|WORLD.krt [-o DIR]   a PNG of every board and an overview of how\n"
    "                     they connect (WORLD-boardN.png, WORLD-overview.png; DIR: beside WORLD)\n"
    "       kratool check FILE.KRA|FILE.SAV|FILE.krt...   say what would make the engine refuse a\n"
    "                     file, and warn of what an author did not mean\n"
    "       kratool play WORLD.krt [--watch]   build the world and open it in quon86; with --watch\n"
    "                     every change rebuilds it and Enter in this terminal reloads it\n"
    "Without -o, build writes next to its input (.KRA, or .SAV for a text with a saved-game\n"
    "section) and dump writes to standard output.  build writes no file that the engine\n"
    "would refuse, unless --allow-refused asks for one (files that test the refusals).\n"
    "check prints each problem as FILE: board N: ... and exits 1 when the engine would\n"
    "refuse the file; its warnings (a world name over 8 characters, a board without player, a passage without a passage\n"
    "of its colour at the other end, a label sent that no object has, a board nothing\n"
    "leads to) go to standard error as FILE:LINE: warning: ... and change no status.\n";

// A dot counts only when it comes after the last slash, so "my.dir/town" becomes "my.dir/town.KRA"
// and not "my.KRA", while "a/town.krt" becomes "a/town.KRA".
std::string replace_extension(const std::string &path, const char *ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return base + ext;
}

// Prints the engine's problems with a file image; true when there are any.
bool print_problems(const std::string &path, const std::vector<uint8_t> &bytes, bool saved_game,
                    const char *prefix) {
  // The image is judged in memory, which lets build decide before it touches the output file.
  std::vector<kra_problem> problems = kra_engine_problems(bytes.data(), bytes.size(), saved_game);
  for (const kra_problem &p : problems)
    std::fprintf(stderr, "%s%s: %s\n", prefix, path.c_str(), kra_problem_text(p).c_str());
  return !problems.empty();
}

// The world goes from text to kra_world to bytes, and the output file is opened last, so a failure
// in an earlier step leaves an existing file as it was. out is taken by value because an empty one
// is filled in here.
int build(const std::string &in, std::string out, bool allow_refused) {
  kra_world world;
  std::string error;
  if (!world_text_load(in, world, error, allow_refused)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The extension can be chosen only after loading, since the text itself says whether it is a
  // saved game.
  if (out.empty()) out = replace_extension(in, world.is_save ? ".SAV" : ".KRA");
  std::vector<uint8_t> bytes;
  if (!kra_write(world, bytes, error)) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  // print_problems stands first in the condition so that it runs in both modes. With allow_refused
  // its lines are marked as warnings and the file is still written.
  if (print_problems(out, bytes, world.is_save, allow_refused ? "kratool: warning: " : "kratool: ") &&
      !allow_refused) {
    std::fprintf(stderr, "kratool: %s not written: the engine would refuse it\n", out.c_str());
    return 1;
  }
  // The comma expression prints the error and then yields 1 as the exit status.
  return file_write_all(out, bytes, error) ? 0 : (std::fprintf(stderr, "%s\n", error.c_str()), 1);
}

// The engine's refusals on standard output (exit status 1), then the author
// warnings on standard error.  A world text is compiled first; its mistakes
// and warnings name its lines.
int check(const std::vector<std::string> &paths) {
  // One bad file sets this to 1 and the loop goes on, so a later good file does not clear it.
  int status = 0;
  for (const std::string &path : paths) {
    std::vector<uint8_t> bytes;
    std::string error, text;
    kra_world world;
    // The comparison is case-sensitive and needs at least one character before ".krt"; other names
    // are read as a compiled file.
    bool is_text = path.size() > 4 && path.compare(path.size() - 4, 4, ".krt") == 0;
    if (is_text) {
      std::vector<uint8_t> raw;
      // The steps run in order and stop at the first that fails, so error holds that step's
      // message. Compiling the text to bytes gives it the same engine check as a file read from
      // disk.
      if (!file_read_all(path, raw, error) || !world_text_parse(std::string(raw.begin(), raw.end()), path, world, error, true) ||
          !kra_write(world, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        status = 1;
        continue;
      }
      // The source is kept because print_author_warnings needs it to turn boards and cells into
      // line numbers.
      text.assign(raw.begin(), raw.end());
    } else if (!file_read_all(path, bytes, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      status = 1;
      continue;
    }
    // A text knows its own kind once parsed; for a compiled file the path decides.
    bool save = is_text ? world.is_save : kra_path_is_save(path);
    std::vector<kra_problem> problems = kra_engine_problems(bytes.data(), bytes.size(), save);
    for (const kra_problem &p : problems) std::printf("%s: %s\n", path.c_str(), kra_problem_text(p).c_str());
    // A file the engine would refuse gets no author warnings.
    if (!problems.empty()) {
      status = 1;
      continue;
    }
    // Problems of earlier files may still wait in the output buffer. Flushing here keeps them
    // ahead of this file's warnings when both streams go to one terminal.
    std::fflush(stdout);
    // A text has already filled world while it was parsed; a compiled file is decoded only now,
    // after its bytes have passed the engine check.
    if (is_text || kra_read(bytes.data(), bytes.size(), save, world, error))
      print_author_warnings(path, world, is_text ? &text : nullptr);
  }
  // Output that cannot be written, on a full disk for instance, turns the status into 1 even when
  // the files were good.
  return std::fflush(stdout) == 0 ? status : 1;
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
    // Written by length and without an added newline, so standard output gets the same bytes that
    // -o would put in a file.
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
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  // With no arguments begin() + 1 would lie past the end, so both iterators are then end() and
  // rest is empty.
  std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
  if (!args.empty() && args[0] == "elements") return command_elements(rest);
  if (!args.empty() && args[0] == "settings") return command_settings(rest);
  if (!args.empty() && args[0] == "messages") return command_messages(rest);
  if (!args.empty() && args[0] == "map") return command_map(rest);
  if (!args.empty() && args[0] == "play") return command_play(rest);
  // A bare "check" falls through to the usage text and status 2.
  if (args.size() >= 2 && args[0] == "check") return check(rest);
  bool allow_refused = args.size() >= 2 && args[0] == "build" && args[1] == "--allow-refused";
  // The flag is recognised only right after "build". Taking it out lets build and dump share the
  // length test below: "build --allow-refused a.krt -o b.KRA" shrinks from five words to four.
  if (allow_refused) args.erase(args.begin() + 1);
  std::string out;
  // Either a command and a file, or those followed by -o and an output path. When ok is true,
  // args[0] and args[1] exist.
  bool ok = args.size() == 2 || (args.size() == 4 && args[2] == "-o");
  if (ok && args.size() == 4) out = args[3];
  if (ok && args[0] == "build") return build(args[1], out, allow_refused);
  if (ok && args[0] == "dump") return dump(args[1], out);
  std::fputs(USAGE, stderr);
  return 2;
}
