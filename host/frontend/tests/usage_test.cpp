/*
 * Prints the usage text into a temporary stream and checks its line count, a few exact lines, and
 * the name used when no program name is given.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/frontend/usage.h"

static std::string usage_of(const char *program) {
  std::FILE *f = std::tmpfile();
  usage_print(f, program);
  // The position after printing is the text's length, so it has to be taken before the rewind.
  std::string text(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  size_t got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  text.resize(got);
  return text;
}

TEST(Usage, HasTwentySixLinesAndNamesTheProgram) {
  std::string text = usage_of("./quon86");
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 26u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind("Usage: ./quon86 [arguments] [world file]\n", 0), 0u);
  EXPECT_NE(text.find(" *-l []  load asset - in \"type:format:filename\" form or\n"), std::string::npos);
  EXPECT_NE(text.find("         available types/formats: \n"), std::string::npos);
}

TEST(Usage, MissingOrEmptyProgramNameBecomesQuon) {
  EXPECT_EQ(usage_of(nullptr).rfind("Usage: quon [arguments]", 0), 0u);
  EXPECT_EQ(usage_of("").rfind("Usage: quon [arguments]", 0), 0u);
}
