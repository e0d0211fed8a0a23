// The author warnings tell commands from labels by a list of their own; it
// must know every command the engine registers (engine/script), or a new
// command would be reported as a label that no object has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tools/check/author_warnings.h"

TEST(CommandWords, EveryCommandTheEngineRegistersIsKnown) {
  std::regex registered(R"(CommandRegister\('([A-Z]+)')");
  int seen = 0;
  for (const auto &e : std::filesystem::directory_iterator(ENGINE_SCRIPT_DIR)) {
    if (e.path().extension() != ".pas") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (std::sregex_iterator m(s.begin(), s.end(), registered), end; m != end; ++m, ++seen)
      EXPECT_TRUE(script_command_word((*m)[1])) << (*m)[1] << " (" << e.path().filename() << ") is a command the "
                                                << "toolkit's warnings do not know";
  }
  EXPECT_GT(seen, 0) << "no CommandRegister calls found in " << ENGINE_SCRIPT_DIR;
}
