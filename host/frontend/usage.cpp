/*
 * Holds the help text as a table of lines and writes it to a stream, with the program's name put
 * into the first line.
 */
#include "host/frontend/usage.h"

// Entry 0 is a printf format with one %s and has to stay first. The others are written as they
// stand, so a percent sign in them would need no doubling. Each entry carries its own newline, and
// the usage test expects 26 of them in all.
static const char *const usage_lines[] = {
    "Usage: %s [arguments] [world file]\n",
    "\n",
    "Arguments ([] - parameter; * - may specify multiple times):\n",
    "  -b     disable blinking, enable bright backgrounds\n",
    "  -d     developer mode: more debug for engine/fork developers\n",
    "  -D []  set per-note delay, in milliseconds (supports fractions)\n",
    " *-e []  execute command - repeat to run multiple commands\n",
    "         by default, KRA.EXE or SUPERK.EXE is executed\n",
    "  -h     show help (also --help; --version shows the version)\n",
    " *-l []  load asset - in \"type:format:filename\" form or\n",
    "         \"filename\" form to attempt a guess\n",
    "         available types/formats: \n",
    "         - charset:\n",
    "             - chr     (Ferrix-like; 8x[height], 256 chars)\n",
    "             - chr2y   (as above, but doubled in height)\n",
    "             - default (builtin font; ega or cga)\n",
    "         - palette:\n",
    "             - pal (Ferrix-like; 16 colors ranged 00-3F)\n",
    "             - pld (Toshiba UPAL; 64 EGA colors ranged 00-3F)\n",
    "         if type prefixed with !, lock value\n",
    "  -m []  set memory limit, in KB (64-1024)\n",
    "  -M []  set extended memory limit, in KB (0-262144, more is 262144)\n",
    "  -t     enable world testing mode (skip K, C, ENTER)\n",
    "  -V []  set starting volume (0-100, louder up to 212)\n",
    "\n",
    "See the README.md that comes with quon86 for more information.\n",
};

void usage_print(std::FILE *out, const char *program) {
  // The null test has to come first, since the other one reads the first character.
  if (program == nullptr || program[0] == '\0') program = "quon";
  std::fprintf(out, usage_lines[0], program);
  // Starts at 1 because entry 0 is already out. The bound comes from the array itself, so an added
  // line is printed without a change here.
  for (size_t i = 1; i < sizeof usage_lines / sizeof usage_lines[0]; i++)
    std::fputs(usage_lines[i], out);
}
