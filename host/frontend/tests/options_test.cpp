// Option parsing and the values start-up derives from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/frontend/options.h"

// Runs options_parse on a private copy of args, whose strings supply the writable char pointers
// that argv needs. The closing null entry is not counted in argc. Standard error is captured
// around the call, so messages stay out of the test log; err, when given, is overwritten with this
// call's text and never appended to.
static options_result parse(std::vector<std::string> args, host_options *o, std::string *err = nullptr) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  options_result r = options_parse(int(args.size()), argv.data(), o);
  std::string e = testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = e;
  return r;
}

TEST(Options, ValuesAndDefaults) {
  host_options o;
  // Covers both flags without a value and options that take one, with -e given twice. The trailing
  // "more" must not replace W.KRA as the positional argument.
  std::vector<std::string> args = {"quon86", "-b", "-d", "-t", "-D", "2.5", "-M", "1000", "-V", "100",
                                   "-m", "640", "-e", "TOOL.EXE", "-e", "KRA.EXE x", "-l", "a.chr", "W.KRA", "more"};
  ASSERT_EQ(parse(args, &o), OPTIONS_RUN);
  EXPECT_FALSE(o.blink_enabled);
  EXPECT_TRUE(o.developer_mode);
  EXPECT_TRUE(o.testing_mode);
  EXPECT_EQ(o.note_delay_ms, 2.5);
  EXPECT_EQ(o.ext_memory_kb, 1000);
  EXPECT_EQ(o.start_volume, 100);
  EXPECT_EQ(o.memory_limit_kb, 640);
  ASSERT_EQ(o.exec_count, 2);
  EXPECT_STREQ(o.exec_commands[1], "KRA.EXE x");
  ASSERT_EQ(o.asset_count, 1);
  EXPECT_STREQ(o.positional, "W.KRA");

  // With only the program name, the fields show their defaults. Blinking starts on, so -b is what
  // turned it off above, and -1 marks a memory amount or note delay that was not given.
  host_options d;
  ASSERT_EQ(parse({"quon86"}, &d), OPTIONS_RUN);
  EXPECT_TRUE(d.blink_enabled);
  EXPECT_EQ(d.memory_limit_kb, -1);
  EXPECT_EQ(d.ext_memory_kb, -1);
  EXPECT_EQ(d.start_volume, 20);
  EXPECT_EQ(d.note_delay_ms, -1.0);
  EXPECT_EQ(d.positional, nullptr);
}

// Both ends, 64 and 1024, are accepted. A whole number outside them gives OPTIONS_FAILED with
// exactly one line, unlike malformed text, which gives OPTIONS_BAD plus the usage. That is why -64
// belongs here.
TEST(Options, MemoryRange) {
  struct {
    const char *value;
    bool ok;
  } cases[] = {{"64", true}, {"640", true}, {"1024", true}, {"63", false}, {"1025", false}, {"-64", false}};
  for (auto c : cases) {
    host_options o;
    std::string err;
    EXPECT_EQ(parse({"quon86", "-m", c.value}, &o, &err), c.ok ? OPTIONS_RUN : OPTIONS_FAILED) << c.value;
    EXPECT_EQ(err, c.ok ? "" : "Invalid memory amount specified!\n") << c.value;
  }
}

// A value that is not a whole number, or does not fit, is refused with the
// usage text after it; it never quietly becomes some other number.
TEST(Options, ValuesThatAreNotNumbersAreRefused) {
  // 4294967360 is 2^32 + 64, so cut to 32 bits it would pass as a valid 64. The leading space,
  // "nan" and "inf" are forms that the C library's strtol or strtod would accept.
  struct {
    const char *option, *value;
  } cases[] = {{"-m", "lots"},        {"-m", "4294967360"}, {"-m", "640k"}, {"-m", ""},
               {"-m", " 640"},        {"-V", "abc"},        {"-V", "50%"},  {"-V", "99999999999"},
               {"-M", "1e3"},         {"-M", "-16"},        {"-M", "0x10"}, {"-D", "fast"},
               {"-D", "nan"},         {"-D", "inf"},        {"-D", "2.5ms"}};
  for (auto c : cases) {
    host_options o;
    std::string err;
    EXPECT_EQ(parse({"quon86", c.option, c.value}, &o, &err), OPTIONS_BAD) << c.option << " " << c.value;
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the rest of the usage text open.
    EXPECT_EQ(err.rfind(std::string("Invalid value for ") + c.option + ": '" + c.value + "'\nUsage: quon86 ", 0), 0u)
        << err;
  }
  struct {
    // Signs are allowed where the option permits them: a volume of -5 parses here and becomes
    // level 0 later.
    const char *option, *value;
  } fine[] = {{"-V", "-5"}, {"-V", "+30"}, {"-M", "0"}, {"-M", "2147483647"}, {"-D", "-1"}, {"-D", ".25"}};
  for (auto c : fine) {
    host_options o;
    EXPECT_EQ(parse({"quon86", c.option, c.value}, &o), OPTIONS_RUN) << c.option << " " << c.value;
  }
}

TEST(Options, SixteenRepeatsAndNoMore) {
  for (const char *flag : {"-e", "-l"}) {
    std::vector<std::string> args = {"quon86"};
    for (int i = 0; i < 16; i++) args.insert(args.end(), {flag, "X" + std::to_string(i)});
    host_options o;
    EXPECT_EQ(parse(args, &o), OPTIONS_RUN) << flag;
    // The list still holds the sixteen accepted pairs, so this one is the seventeenth.
    args.insert(args.end(), {flag, "X16"});
    host_options p;
    std::string err;
    EXPECT_EQ(parse(args, &p, &err), OPTIONS_FAILED) << flag;
    EXPECT_EQ(err, std::string("Too many ") + flag + " commands!\n");
  }
}

TEST(Options, HelpVersionAndRefusedOptions) {
  host_options o;
  std::string err;
  EXPECT_EQ(parse({"./q", "-h"}, &o, &err), OPTIONS_DONE);
  EXPECT_EQ(err.rfind("Usage: ./q [arguments] [world file]\n", 0), 0u);
  // --help and --version answer on standard output, where a pager or a
  // manual page generator reads them.
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"./q", "--help"}, &o, &err), OPTIONS_DONE);
  EXPECT_EQ(parse({"./q", "--version"}, &o, &err), OPTIONS_DONE);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Usage: ./q [arguments] [world file]\n", 0), 0u);
  EXPECT_NE(out.find("\nquon86 " QUON_VERSION "\n"), std::string::npos) << out;
  // Each parse replaces err, so this speaks for the --version call alone.
  EXPECT_EQ(err, "");
  // An unknown short option, an unknown long one, and -m with its value missing.
  for (std::vector<std::string> args : {std::vector<std::string>{"./q", "-x"}, {"./q", "--nope"}, {"./q", "-m"}}) {
    EXPECT_EQ(parse(args, &o, &err), OPTIONS_BAD) << args[1];
    EXPECT_NE(err.find("Could not parse options! Try ./q -h for help.\nUsage: ./q "), std::string::npos) << err;
  }
  // An empty program name cannot be quoted in the hint, so the wording changes.
  EXPECT_EQ(parse({"", "-V"}, &o, &err), OPTIONS_BAD);
  EXPECT_NE(err.find("Could not parse options! Try running with -h for help.\n"), std::string::npos);
}

TEST(Options, VolumeLevel) {
  struct {
    int start, level;
  } cases[] = {{100, 60}, {0, 0}, {20, 12}, {15, 9}, {200, 120}, {-5, 0}, {212, 127}, {1000000000, 127}};
  for (auto c : cases) EXPECT_EQ(options_volume_level(c.start), c.level) << c.start;
}

// The name loses its directory, with either slash, and its last extension only, so a.b.c becomes
// a.b. The name quon86 in either case, or an empty one, yields no candidates.
TEST(Options, WorldFromProgramName) {
  struct {
    const char *program;
    int count;
    const char *first;
  } cases[] = {{"GAME.EXE", 2, "GAME.kra"},           {"/usr/games/town", 2, "town.kra"},
               {"C:\\GAMES\\TOWN.EXE", 2, "TOWN.kra"}, {"./build/quon86", 0, ""},
               {"QUON86.EXE", 0, ""},                 {"a.b.c", 2, "a.b.kra"},
               {"", 0, ""}};
  for (auto c : cases) {
    // The five extra bytes hold a four-character extension and the terminating null.
    char out[2][WORLD_PATH_MAX + 5];
    ASSERT_EQ(options_world_candidates(c.program, out), c.count) << c.program;
    if (c.count) {
      EXPECT_STREQ(out[0], c.first);
      // The second candidate has the same stem: GAME.kra without its last four characters is GAME,
      // giving GAME.ska.
      EXPECT_EQ(std::string(out[1]), std::string(c.first).substr(0, std::string(c.first).size() - 4) + ".ska");
    }
  }
  char out[2][WORLD_PATH_MAX + 5];
  // A 300-character name is cut to 256 before the extension is added, so .kra survives whole.
  std::string long_name(300, 'w');
  ASSERT_EQ(options_world_candidates(long_name.c_str(), out), 2);
  EXPECT_EQ(std::string(out[0]), std::string(256, 'w') + ".kra");
}
