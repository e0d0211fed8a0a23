// Key names, key scripts and the screen text form of the headless runner.
#include <gtest/gtest.h>

#include <array>

#include "tools/runner/key_script.h"
#include "tools/runner/keys.h"
#include "tools/runner/screen_text.h"

namespace {

// One row of the table: a key name as a script writes it and the code it must give.
struct key_case {
  const char *name;
  uint16_t character, scancode;
  uint8_t shift;
};

// Names are tried in both letter cases. A character that needs Shift on the keyboard carries the
// flag without being told: ? and / share scan code 0x35 and differ in shift. Keys without a
// character, such as up, F10 and ALT+X, have character 0 and are known by scan code alone.
const key_case KEYS[] = {
    {"a", 'a', 0x1E, 0},           {"A", 'A', 0x1E, SHIFT_LEFT},       {"?", '?', 0x35, SHIFT_LEFT},
    {"/", '/', 0x35, 0},           {"ENTER", 13, 0x1C, 0},             {"esc", 27, 0x01, 0},
    {"up", 0, 0x48, 0},            {"SHIFT+UP", 0, 0x48, SHIFT_LEFT},  {"SHIFT+a", 'A', 0x1E, SHIFT_LEFT},
    {"CTRL+C", 3, 0x2E, SHIFT_CTRL}, {"ALT+X", 0, 0x2D, SHIFT_ALT},    {"F10", 0, 0x44, 0},
    {"SPACE", ' ', 0x39, 0},       {"|", '|', 0x2B, SHIFT_LEFT},
};

TEST(RunnerKeys, NamesGiveTheBiosCharacterScanCodeAndShiftFlags) {
  for (const key_case &k : KEYS) {
    key_code c;
    // ASSERT stops at a name that fails, since c would hold nothing worth comparing.
    ASSERT_TRUE(key_from_name(k.name, c)) << k.name;
    EXPECT_EQ(c.character, k.character) << k.name;
    EXPECT_EQ(c.scancode, k.scancode) << k.name;
    EXPECT_EQ(c.shift_state, k.shift) << k.name;
  }
  key_code c;
  // A modifier without a key, an empty name, a non-ASCII letter and F11 must all be refused.
  for (const char *bad : {"FOO", "SHIFT+", "", "é", "F11"}) EXPECT_FALSE(key_from_name(bad, c)) << bad;
}

TEST(RunnerKeys, HeldModifiersChangeTheKeyAsAKeyboardWould) {
  key_code x;
  ASSERT_TRUE(key_from_name("x", x));
  // Ctrl keeps the low five bits of the letter: x is 0x78, which gives 0x18.
  EXPECT_EQ(key_with_modifiers(x, SHIFT_CTRL).character, 0x18);
  EXPECT_EQ(key_with_modifiers(x, SHIFT_LEFT).character, 'X');
  // Alt takes the character away but leaves the scan code, so the key can still be told apart.
  EXPECT_EQ(key_with_modifiers(x, SHIFT_ALT).character, 0);
  EXPECT_EQ(key_with_modifiers(x, SHIFT_ALT).scancode, 0x2D);
}

TEST(RunnerScript, CommandsAndTheirArguments) {
  std::vector<script_command> cmds;
  std::string error;
  // One script with nearly every command, including comments after a command, a blank line and
  // modifiers in both letter cases.
  ASSERT_TRUE(key_script_parse("# start\n\n10 p  # play\n0 SHIFT+RIGHT\n2 \"Hi!\" # greet\nwait 5\nhold shift\nrelease SHIFT\n"
                               "screen title\npng title.v2\nexpect ../screens/x.txt\ncontains \"Pick a command\"\n"
                               "stop 100\n",
                               "s.keys", cmds, error))
      << error;
  ASSERT_EQ(cmds.size(), 11u);
  EXPECT_EQ(cmds[0].op, script_op::key);
  // The comment and the blank line before it give no command but still count as lines, so messages
  // can name the right one.
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[0].ticks, 10);
  EXPECT_EQ(cmds[0].key.character, 'p');
  EXPECT_EQ(cmds[1].key.shift_state, SHIFT_LEFT);
  EXPECT_EQ(cmds[2].op, script_op::type);
  EXPECT_EQ(cmds[2].text, "Hi!");
  EXPECT_EQ(cmds[3].op, script_op::wait);
  EXPECT_EQ(cmds[4].op, script_op::hold);
  // For hold and release the modifier is carried in the key's shift flags.
  EXPECT_EQ(cmds[5].key.shift_state, SHIFT_LEFT);
  EXPECT_EQ(cmds[7].text, "title.v2");
  // An expected file may lie outside the script's folder, unlike the output name of screen, which
  // the mistakes test below refuses with a path.
  EXPECT_EQ(cmds[8].text, "../screens/x.txt");
  EXPECT_EQ(cmds[9].text, "Pick a command");
  EXPECT_EQ(cmds[10].op, script_op::stop);
  EXPECT_EQ(cmds[10].ticks, 100);
}

TEST(RunnerScript, CopyNamesAFileBesideTheScriptAndItsNameInTheRunsFolder) {
  std::vector<script_command> cmds;
  std::string error;
  ASSERT_TRUE(key_script_parse("copy files/second.obj CACHED.OBJ\n", "s.keys", cmds, error)) << error;
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].op, script_op::copy);
  EXPECT_EQ(cmds[0].text, "files/second.obj");
  // The name in the run's folder is kept apart from the source path, so a file can arrive under
  // another name.
  EXPECT_EQ(cmds[0].target, "CACHED.OBJ");
}

TEST(RunnerScript, MistakesNameTheLine) {
  // Each script pairs with the start of its message. A negative tick count is not read as a number
  // but as an unknown command, and the target of copy must be a bare name, with neither a path nor
  // quotes.
  const std::pair<const char *, const char *> cases[] = {
      {"wait\n", "s.keys:1: wait takes a number of timer ticks"},
      {"\n5 NOKEY\n", "s.keys:2: \"NOKEY\" is not a key name"},
      {"5\n", "s.keys:1: write: TICKS KEY"},
      {"-1 a\n", "s.keys:1: unknown command \"-1\""},
      {"screen ../../etc/passwd\n", "s.keys:1: screen takes a file name"},
      {"hold WINDOWS\n", "s.keys:1: hold takes SHIFT, CTRL or ALT"},
      {"contains Pick\n", "s.keys:1: contains takes a \"text\""},
      {"3 \"a\x01\"\n", "s.keys:1: no key types"},
      {"jump 3\n", "s.keys:1: unknown command \"jump\""},
      {"copy NEW.OBJ\n", "s.keys:1: copy takes a file and a name"},
      {"copy NEW.OBJ ../OLD.OBJ\n", "s.keys:1: copy takes a file and a name"},
      {"copy NEW.OBJ \"OLD.OBJ\"\n", "s.keys:1: copy takes a file and a name"},
  };
  for (const auto &[text, message] : cases) {
    std::vector<script_command> cmds;
    std::string error;
    EXPECT_FALSE(key_script_parse(text, "s.keys", cmds, error)) << text;
    // Looks for the message within the error, so the parser may add more text around it.
    EXPECT_NE(error.find(message), std::string::npos) << "got: " << error << "\nwanted: " << message;
  }
}

// An 80 by 25 page of 2 bytes per cell, 4000 in all, that starts as blanks in attribute 0x07.
struct page {
  std::array<uint8_t, 4000> cells{};
  page() {
    for (int i = 0; i < 2000; i++) {
      cells[size_t(i) * 2] = ' ';
      cells[size_t(i) * 2 + 1] = 0x07;
    }
  }
  // Row and column count from 0. The string ends at its zero byte, so tests that need a 0 on the
  // screen write into cells directly.
  void put(int row, int col, const char *s, uint8_t attr) {
    for (int i = 0; s[i]; i++) {
      cells[size_t((row * 80 + col + i) * 2)] = uint8_t(s[i]);
      cells[size_t((row * 80 + col + i) * 2 + 1)] = attr;
    }
  }
  // The image only points into cells, so the page must outlive it. Cursor row 4 and column 9 come
  // out as 5,10 in the header.
  screen_image image() const { return {cells.data(), 80, 3, 4, 9, true, true}; }
};

TEST(RunnerScreen, TextFormShowsCharactersAndBothColourNibbles) {
  page p;
  p.put(0, 0, "Hi", 0x1F);
  // Fills the last two cells of row 1, which shows that the frame follows column 80 directly.
  // Attribute 0x8E must give E in the foreground grid and 8 in the background grid.
  p.put(1, 78, "\xB0\xDB", 0x8E);
  p.cells[size_t(2 * 160)] = 0;  // byte 0 draws as a blank
  std::string t = screen_text(p.image());
  EXPECT_EQ(t.substr(0, t.find('\n')), "# screen 80x25 mode 3 cursor 5,10 hidden blink");
  EXPECT_NE(t.find("\n|Hi" + std::string(78, ' ') + "|\n"), std::string::npos);
  EXPECT_NE(t.find("\n|" + std::string(78, ' ') + "\u2591\u2588|\n"), std::string::npos);
  EXPECT_NE(t.find("foreground\n|FF" + std::string(78, '7') + "|\n|" + std::string(78, '7') + "EE|"), std::string::npos);
  EXPECT_NE(t.find("background\n|11" + std::string(78, '0') + "|\n|" + std::string(78, '0') + "88|"), std::string::npos);
  EXPECT_EQ(t.find('\0'), std::string::npos);
}

TEST(RunnerScreen, ExpectedScreensCompareOnlyThePartsTheyHave) {
  page p;
  p.put(3, 10, "Score", 0x1E);
  std::string actual = screen_text(p.image());
  std::string difference;
  EXPECT_TRUE(screen_text_matches(actual, actual, difference));
  // Cuts from the text heading up to the foreground heading, leaving the characters without header
  // or colours.
  std::string text_only = actual.substr(actual.find("text\n"), actual.find("foreground\n") - actual.find("text\n"));
  EXPECT_TRUE(screen_text_matches(actual, text_only, difference)) << difference;

  page q = p;
  // 0x1C and 0x1E share background 1, so the foreground is the first part that differs; row 3 is
  // reported as row 4.
  q.put(3, 10, "S", 0x1C);  // same text, other colour
  EXPECT_TRUE(screen_text_matches(screen_text(q.image()), text_only, difference));
  EXPECT_FALSE(screen_text_matches(screen_text(q.image()), actual, difference));
  EXPECT_EQ(difference.substr(0, difference.find('\n')), "foreground row 4 differs");
  q.put(7, 0, "x", 0x07);
  EXPECT_FALSE(screen_text_matches(screen_text(q.image()), text_only, difference));
  EXPECT_EQ(difference.substr(0, difference.find('\n')), "text row 8 differs");
  // A text with no known part must fail and not pass for want of anything to compare.
  EXPECT_FALSE(screen_text_matches(actual, "nothing here\n", difference));
}

TEST(RunnerScreen, ContainsLooksWithinOneRow) {
  page p;
  p.put(5, 70, "Pick a", 0x1F);
  p.put(6, 0, "command", 0x1F);
  // Column 76 directly follows the last letter of the text put at column 70.
  p.cells[size_t((5 * 80 + 76) * 2)] = 0;
  EXPECT_TRUE(screen_contains(p.image(), "Pick a "));  // the 0 byte counts as a blank
  EXPECT_FALSE(screen_contains(p.image(), "Pick a command"));
  EXPECT_TRUE(screen_contains(p.image(), "command"));
}

}  // namespace
