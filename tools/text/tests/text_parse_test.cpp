// What hand-written world texts mean, and how mistakes in them are reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tools/format/elements.h"
#include "tools/format/settings.h"
#include "tools/format/world_io.h"
#include "tools/text/world_text.h"

namespace {

// A map block: the given rows, then empty rows up to 25.
std::string map_of(std::vector<std::string> rows) {
  std::string s = "  map\n";
  // Rows past 25 are dropped as well, so a map that is too tall has to be made by appending rows
  // to the result. The block is thus 26 lines long, which the line numbers in ERRORS count on.
  rows.resize(25);
  for (const std::string &r : rows) s += r + "\n";
  return s;
}

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; after a
// failure the caller goes on with whatever world was left. The path matters beyond error reports:
// it supplies a missing world name and the folder for script files.
kra_world parse_ok(const std::string &text, const std::string &path = "t.krt") {
  kra_world w;
  std::string error;
  EXPECT_TRUE(world_text_parse(text, path, w, error)) << error;
  return w;
}

// Hall is named as the start board before it is defined, so names must be resolved after all
// boards are read. The '@' comes from the world legend and the other signs from Hall's own. Map
// columns and rows count from 1: in the third row O stands at (3,3), the player at (5,3) and the
// second lion at (7,3).
const std::string TWO_BOARDS =
    "world\n"
    "  start-board = \"Hall\"\n"
    "  '@' = PLAYER\n"
    "board \"Title screen\"\n" +
    map_of({"@"}) +
    "board \"Hall\"\n"
    "  north = 0\n"
    "  'L' = LION RED p1=5\n"
    "  'O' = OBJECT YELLOW char='\xe2\x98\xba'\n"  // ☺
    "  'p' = PASSAGE WHITE on DKBLUE to=\"Title screen\"\n"
    "  'k' = KEY\n"
    "  'A' = WHITETEXT\n"
    "  '#' = NORMAL YELLOW on DKRED\n" +
    map_of({"#####", "#L  A", "# O @ L", "   k", "p"}) +
    "  text 10,10 BLUETEXT \"Hi!\"\n"
    "  stat 'O'\n"
    "    cycle = 3\n"
    "    script <<END\n"
    "@Guard\n"
    "#end\n"
    "END\n"
    "  stat 20,20\n"
    "    step = 1,-1\n"
    "    shares = 3,3\n";

TEST(TextMeaning, LegendMapAndStatsMakeTheBoard) {
  kra_world w = parse_ok(TWO_BOARDS);
  ASSERT_EQ(w.boards.size(), 2u);
  // No name is given, so it comes from the path: t.krt becomes T.
  EXPECT_EQ(w.info.name.text(), "T");
  EXPECT_EQ(w.info.current_board, 1);
  const kra_board &b = w.boards[1];
  EXPECT_EQ(b.info.neighbors[0], 0);  // "Title screen" is board 0
  // Background goes in the high four bits and foreground in the low four: DKRED is 4 and YELLOW is
  // 14, giving 0x4E.
  EXPECT_EQ(b.at(1, 1), (kra_tile{22, 0x4E}));
  EXPECT_EQ(b.at(2, 2).element, 41);
  EXPECT_EQ(b.at(2, 2).color, 0x0C);
  EXPECT_EQ(b.at(5, 2), (kra_tile{53, 'A'}));   // a text element shows its map character
  EXPECT_EQ(b.at(4, 4), (kra_tile{8, 0x0F}));   // no colour given: white
  EXPECT_EQ(b.at(60, 25), (kra_tile{0, 0}));    // short rows end in EMPTY
  // The text starts at column 10 with H, so column 11 holds the i.
  EXPECT_EQ(b.at(11, 10), (kra_tile{47, 'i'}));
  // stats: the player first, then the stats written out, then one for every
  // other cell that needs one, in reading order
  ASSERT_EQ(b.stats.size(), 6u);
  EXPECT_EQ(b.stats[0].x, 5);
  EXPECT_EQ(b.stats[0].y, 3);
  EXPECT_EQ(b.stats[0].cycle, 1);
  EXPECT_EQ(b.info.start_x, 5);
  const kra_stat &obj = b.stats[1];
  EXPECT_EQ(obj.x, 3);
  // The smiling face is character 1 in code page 437, and char= on an object is stored in p1.
  EXPECT_EQ(obj.p1, 1);
  EXPECT_EQ(obj.cycle, 3);
  EXPECT_EQ(std::string(obj.script.begin(), obj.script.end()), "@Guard\r#end\r");
  // Line ends are stored as single carriage returns: 7 bytes for the first line and 5 for the
  // second. The closing END is not part of the script.
  EXPECT_EQ(obj.data_len, 12);
  const kra_stat &sharer = b.stats[2];
  EXPECT_EQ(sharer.x, 20);
  EXPECT_EQ(sharer.step_x, 1);
  EXPECT_EQ(sharer.step_y, -1);
  // The position 3,3 is resolved to stat 1 and stored as its negated index.
  EXPECT_EQ(sharer.data_len, -1);
  EXPECT_EQ(sharer.cycle, 0);             // an EMPTY cell has no cycle of its own
  EXPECT_EQ(b.stats[3].x, 2);             // lion at (2, 2)
  // Both lions get p1 from the legend entry, which serves every cell drawn with that sign; the
  // cycle of 2 below is the lion's own default.
  EXPECT_EQ(b.stats[3].p1, 5);
  EXPECT_EQ(b.stats[3].cycle, 2);
  EXPECT_EQ(b.stats[3].follower, -1);
  EXPECT_EQ(b.stats[4].x, 7);             // lion at (7, 3)
  EXPECT_EQ(b.stats[5].y, 5);             // the passage
  // The passage's target is stored as a board number, and "Title screen" is board 0.
  EXPECT_EQ(b.stats[5].p3, 0);
  EXPECT_EQ(b.stats[5].cycle, 0);
}

// Stat numbers follow the order of writing, not the map: the head is 1, the segment at (3,3) is 2
// and the one at (2,3) is 3. The head names a follower that is written after it, so links can be
// resolved only once all stats of the board are known.
TEST(TextMeaning, StatsNameEachOtherByTheirCells) {
  // a centipede: the head leads, each segment follows the one before it
  kra_world w = parse_ok("board \"b\"\n  'H' = HEAD\n  'o' = SEGMENT\n  '@' = PLAYER\n" + map_of({"@", "", " ooH"}) +
                         "  stat 4,3\n    follower = 3,3\n  stat 3,3\n    leader = 4,3\n    follower = 2,3\n"
                         "  stat 2,3\n    leader = 3,3\n");
  const auto &st = w.boards[0].stats;
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[1].follower, 2);
  EXPECT_EQ(st[1].leader, -1);
  EXPECT_EQ(st[2].leader, 1);
  EXPECT_EQ(st[2].follower, 3);
  EXPECT_EQ(st[3].leader, 2);
  EXPECT_EQ(st[3].follower, -1);
  kra_world bad;
  std::string error;
  EXPECT_FALSE(world_text_parse("board \"b\"\n  stats = listed\n  stat 4,3\n    follower = 9,9\n", "t.krt", bad, error));
  EXPECT_NE(error.find("t.krt:4: no stat (other than the player) stands at that position"), std::string::npos) << error;
}

TEST(TextMeaning, CommentsMayFollowValues) {
  // The same sign has to work as a comment, a legend key, a quoted value, a map cell and part of a
  // string. Only outside quotes and map rows may it start a comment.
  kra_world w = parse_ok("world  # the world\n  name = \"A #1 world\"   # its name\n  '#' = SOLID  # walls\n"
                         "board \"b\"  # a board\n  max-shots = 3 # few\n  stats = listed # only these\n  stat 1,1 # here\n    p1 = '#'  # a hash\n" +
                         map_of({"#"}) + "  text 2,1 WHITETEXT \"x # y\"\n");
  EXPECT_EQ(w.info.name.text(), "A #1 world");
  EXPECT_EQ(w.boards[0].at(1, 1).element, 21);
  EXPECT_EQ(w.boards[0].info.max_shots, 3);
  ASSERT_EQ(w.boards[0].stats.size(), 1u);
  EXPECT_EQ(w.boards[0].stats[0].p1, '#');
  // The string starts at column 2, so x, a blank and the hash land on columns 2, 3 and 4.
  EXPECT_EQ(w.boards[0].at(4, 1), (kra_tile{53, '#'}));
}

TEST(TextMeaning, ListedStatsAreExactlyTheOnesWritten) {
  // The map has two lions but only the one at (3,1) is written, so the other gets no stat. No
  // PLAYER cell is needed either: the first listed stat becomes stat 0 and sets start_x.
  kra_world w = parse_ok("board \"b\"\n  stats = listed\n  'L' = LION\n" + map_of({"L L"}) + "  stat 3,1\n");
  ASSERT_EQ(w.boards[0].stats.size(), 1u);
  EXPECT_EQ(w.boards[0].stats[0].x, 3);
  EXPECT_EQ(w.boards[0].info.start_x, 3);
  kra_world none = parse_ok("board \"b\"\n  stats = listed\n");
  EXPECT_TRUE(none.boards[0].stats.empty());  // StatCount −1
}

// Colours tell which legend was used: GREEN is 10 from the world, RED is 12 from board b's own
// entry. With no start-board line, this world of two boards starts on board 1.
TEST(TextMeaning, WorldLegendServesEveryBoardAndBoardsOverrideIt) {
  kra_world w = parse_ok("world\n  '#' = SOLID GREEN\nboard \"a\"\n" + map_of({"#"}) + "board \"b\"\n  '#' = SOLID RED\n" +
                         map_of({"#"}));
  EXPECT_EQ(w.boards[0].at(1, 1).color, 10);
  EXPECT_EQ(w.boards[1].at(1, 1).color, 12);
  EXPECT_EQ(w.info.current_board, 1);
}

TEST(TextMeaning, ScriptFilesAndUnterminatedScripts) {
  struct temp_dir {  // removed however the test ends
    std::string path;
    temp_dir() {
      std::string t = (std::filesystem::temp_directory_path() / "kra_text_test_XXXXXX").string();
      // mkdtemp writes the final name into the buffer it is given, so path is set only after it
      // succeeds; an empty path tells the destructor there is nothing to remove.
      if (mkdtemp(t.data())) path = t;
    }
    ~temp_dir() {
      std::error_code ec;
      // The error_code overload reports a failed removal without throwing, which a destructor must
      // not do.
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } temp;
  ASSERT_FALSE(temp.path.empty());
  const std::string &dir = temp.path;
  {
    // The inner block closes the stream, so the text is on disk before the parser opens it. Binary
    // mode keeps the mixed line ends exactly as written.
    std::ofstream f(dir + "/GUARD.OBJ", std::ios::binary);
    f << "@Guard\r\n#end\n:touch\nStop!";
  }
  // The script file is named without a folder and found beside the world file, which is why the
  // path handed over lies in dir.
  kra_world w = parse_ok("board \"b\"\n  stats = listed\n  'O' = OBJECT\n" + map_of({"O"}) +
                             "  stat 'O'\n    script-file = \"GUARD.OBJ\"\n  stat 2,1\n    script noeol <<X\nab\ncd\nX\n",
                         dir + "/w.krt");
  const auto &st = w.boards[0].stats;
  ASSERT_EQ(st.size(), 2u);
  // Both kinds of line end become one carriage return, and the last line gets one although the
  // file ends without it. The noeol script below keeps its last line open.
  EXPECT_EQ(std::string(st[0].script.begin(), st[0].script.end()), "@Guard\r#end\r:touch\rStop!\r");
  EXPECT_EQ(std::string(st[1].script.begin(), st[1].script.end()), "ab\rcd");
}

TEST(TextMeaning, SavedGameSectionStartsFromTheEngineDefaults) {
  // The section overrides only what it names. A -tail line sets raw bytes behind the text, here
  // the 01 after an empty string, and an element line changes just the listed fields, so the lion
  // keeps its character 234.
  kra_world w = parse_ok("board \"b\"\nsaved-game\n  OTHER.MAXSTATS = 100\n  KEYS.PAUSE.BIND = \"\"\n"
                         "  KEYS.PAUSE.BIND-tail = 01\n  element LION = pushable=0 name=\"CAT\"\n");
  ASSERT_TRUE(w.is_save);
  EXPECT_EQ(w.save.version, KRA_SAVE_VERSION);
  EXPECT_EQ(w.save.config[8], 100);
  EXPECT_EQ(w.save.config[0], 1);                  // OTHER.ALTCHAR keeps its default
  EXPECT_EQ(w.save.messages[78].raw[0], 0);
  EXPECT_EQ(w.save.messages[78].raw[1], 1);
  EXPECT_EQ(w.save.messages[0].text(), "Bomb activated!");
  EXPECT_EQ(w.save.elements[41].pushable, 0);
  EXPECT_EQ(w.save.elements[41].name.text(), "CAT");
  EXPECT_EQ(w.save.elements[41].character, 234);
  EXPECT_EQ(w.save.palette[5], 42);
}

// Files that test a reader's refusals: patches and cuts damage what the
// writer laid out, the board's length word follows its cut.
TEST(TextDamage, PatchesAndCutsBreakTheWrittenBytesOnPurpose) {
  // A positive cut keeps that many bytes from the start and a negative one drops that many from
  // the end. Offsets count from the start of the record, so the board patch at 1 lands just behind
  // the name's length byte.
  kra_world w = parse_ok("world\n  patch = 0 FE FF\n  patch = 6 07\n  cut = -3\n"
                         "board \"a\"\n  cut = 57\n"
                         "board \"b\"\n  stats = listed\n  patch = 1 41\n  cut = -1\n  stat 30,12\n");
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(kra_write(w, bytes, error)) << error;
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[6], 0x07);                     // inside WorldInfo
  size_t a = KRA_HEADER_SIZE;
  // The length word is stored low byte first. 57 is the 51-byte name plus two runs of three bytes
  // each; the first run's count of 255 is checked next.
  ASSERT_EQ(bytes[a] | bytes[a + 1] << 8, 57);   // the name and two runs
  EXPECT_EQ(bytes[a + 2 + 51], 255);
  size_t b = a + 2 + 57;
  // An empty board's 1500 cells take five runs of 255 and one of 225, so six runs of three bytes
  // make the 18.
  size_t full_b = 51 + 18 + KRA_BOARD_INFO_SIZE + 2 + KRA_STAT_SIZE;
  ASSERT_EQ(bytes[b] | bytes[b + 1] << 8, static_cast<int>(full_b - 1));
  EXPECT_EQ(bytes[b + 2 + 1], 'A');              // the name's first character
  // The world's cut comes off after the boards are laid out: board b's length word still counts
  // the last three bytes that are gone.
  EXPECT_EQ(bytes.size(), b + 2 + full_b - 1 - 3);
  kra_world back;
  EXPECT_FALSE(kra_read(bytes.data(), bytes.size(), false, back, error));

  // Zero is a real cut, not the same as none: it leaves just the board's two-byte length word.
  kra_world none = parse_ok("board \"a\"\n  cut = 0\n");
  ASSERT_TRUE(kra_write(none, bytes, error)) << error;
  EXPECT_EQ(bytes.size(), KRA_HEADER_SIZE + 2u);  // a board of no bytes at all
}

// Every mistake an author can make in a world text, with the exact report.
struct error_case {
  std::string text;
  // Compared as a whole, so rewording a message in the parser means changing it here too. Mistakes
  // that belong to no single line carry only the file name.
  const char *message;  // "t.krt:LINE: message"
};

const std::string B = "board \"b\"\n";

// Line numbers are part of the check. A map with the wrong height is reported at its first row:
// board line, legend line and map line put that at 4. Sizes known only after writing are reported
// at the board's line: a patch of two bytes at 156 needs offsets 156 and 157, but 157 bytes end at
// 156. The world's 671 bytes are the header, a two-byte length word and those 157.
const error_case ERRORS[] = {
    {B + "  'x' = LION\n" + map_of({"xy"}), "t.krt:4: 'y' (column 2) is not in the legend"},
    {B + map_of({std::string(61, ' ')}), "t.krt:3: the map row is longer than 60 characters"},
    {B + "  map\n\n\n", "t.krt:3: board 0: the map has 2 rows; a board has 25"},
    {B + "  'x' = DRAGON\n", "t.krt:2: \"DRAGON\" is not an element name or number (kratool elements lists them)"},
    {B + "  'x' = LION MAUVE\n", "t.krt:2: \"MAUVE\" is not a colour (a colour name or a number 0..255)"},
    {B + "  max-shots = 300\n", "t.krt:2: max-shots: 300 is outside 0..255"},
    {B + "  colour = 3\n", "t.krt:2: unknown board setting \"colour\""},
    {B + "  stat 1,1\n    speed = 3\n", "t.krt:3: unknown stat field \"speed\""},
    {B + "  'O' = OBJECT\n" + map_of({"OO"}) + "  stat 'O'\n",
     "t.krt:29: 'O' appears 2 times on the map; place this stat by its position: stat x,y"},
    {B + "  north = \"Nowhere\"\n", "t.krt:2: no board is named \"Nowhere\""},
    {B + "board \"b\"\nboard \"c\"\n  west = \"b\"\n", "t.krt:4: two boards are named \"b\": use the board's number"},
    {B + "  stat 1,1\n    script <<END\n#end\n", "t.krt:3: the script has no closing line \"END\""},
    {B + "  message = \"5 \xe2\x82\xac\"\n", "t.krt:2: \"\xe2\x82\xac\" is not a code page 437 character (write it as \\xHH)"},
    {B + "  'x' = LION\n  'x' = TIGER\n", "t.krt:3: 'x' is already in this legend (line 2)"},
    {"ammo = 5\n", "t.krt:1: this line comes before any section (world, board or saved-game)"},
    {"board \"" + std::string(51, 'n') + "\"\n", "t.krt:1: a board name holds at most 50 characters"},
    {"world\n  name = \"W\"\n", "t.krt: a world needs at least one board"},
    {B + "  stats = listed\n  stat 1,1\n    shares = 2\n    script <<E\nE\n", "t.krt:4: a stat has its own script or shares one, not both"},
    {B + "  runs = 255 255\n", "t.krt:2: the runs cover 510 of 1500 cells"},
    {B + "  message = \"" + std::string(59, 'm') + "\"\n", "t.krt:2: the text has 59 characters; it holds at most 58"},
    {B + "  this line is wrong\n", "t.krt:2: cannot read this line (expected key = value)"},
    {"world\n  '#' = SOLID\n  ammo = lots\n" + B, "t.krt:3: ammo: \"lots\" is not a number"},
    {B + "saved-game\n  OTHER.NOTHING = 1\n", "t.krt:3: unknown saved-game setting \"OTHER.NOTHING\""},
    {B + "  'L' = LION\n" + map_of({"L"}), "t.krt:1: the board has stats but no PLAYER cell for stat 0 (or write stats = listed)"},
    {B + "board \"c\"\n  south = \"b\"\n", "t.krt:3: south: board 0 cannot be a neighbour (0 means none)"},
    {B + "  cut = 200\n", "t.krt:1: the cut (200) is longer than the 157 bytes written"},
    {B + "  cut = 1\n  cut = 2\n", "t.krt:3: this record is already cut"},
    {B + "  patch = 156 00 00\n", "t.krt:1: a patch at offset 156 reaches past the 157 bytes written"},
    {B + "  patch = 12\n", "t.krt:2: write a patch as: patch = OFFSET HH HH \xe2\x80\xa6 (the bytes in hexadecimal)"},
    {B + "  patch = 1 XY\n", "t.krt:2: expected bytes in hexadecimal (two digits each)"},
    {"world\n  cut = -5000\n" + B, "t.krt: the cut (-5000) is longer than the 671 bytes written"},
    // Mistakes that used to pass unnoticed or be reported far from their cause.
    {B + "  '#' = NORMAL\n" + map_of({"#"}) + "##\n##\n#\n#\n#\n  stat 1,1\n",
     "t.krt:4: board 0: the map has 30 rows; a board has 25"},
    {"board \"a\"\n" + map_of({}) + B + "  '#' = NORMAL\n  map\n#\n#\n  stat 1,1\n    p1 = 3\n",
     "t.krt:31: board 1: the map has 2 rows; a board has 25"},
    {B + "  '@' = PLAYER\n  map\n@\n\n", "t.krt:4: board 0: the map has 2 rows; a board has 25"},
    {B + "  'L' = LION cycel=3\n", "t.krt:2: unknown stat field \"cycel\" (did you mean cycle?)"},
    {B + "  'L' = LION p4=3\n", "t.krt:2: unknown stat field \"p4\" (did you mean p1?)"},
    {B + "  nroth = 1\n", "t.krt:2: unknown board setting \"nroth\" (did you mean north?)"},
    {B + "  'k' = KYE\n", "t.krt:2: \"KYE\" is not an element name or number (did you mean KEY?)"},
    {B + "  'p' = PASSAGE to=7\n", "t.krt:2: to: there is no board 7 (the world has only board 0)"},
    {B + "board \"c\"\n  west = 2\n", "t.krt:3: west: there is no board 2 (the world has boards 0..1)"},
    {B + "  'O' = OBJECT char=300\n",
     "t.krt:2: char: 300 is not a character; write one in single quotes, such as '\xe2\x98\xba', or a number 0..255"},
    {B + "  'O' = OBJECT char='ab'\n",
     "t.krt:2: char: 'ab' is not a character; write one in single quotes, such as '\xe2\x98\xba', or a number 0..255"},
    {B + "  'g' = GEM 300\n", "t.krt:2: \"300\" is not a colour (a colour name or a number 0..255)"},
    {B + "  'g' = GEM YELLOW on 20\n", "t.krt:2: \"20\" is not a colour (a colour name or a number 0..15)"},
    {B + "  'w' = WHITETEXT 'ab'\n", "t.krt:2: a text element takes one character: 'c' or a number 0..255"},
    {B + "  stats = listed\n  stat 30,12\n  stat 5,5\n    shares = 7\n",
     "t.krt:5: shares: there is no stat 7 (this board has stats 0..1)"},
    {B + "  stats = listed\n  stat 30,12\n  stat 5,5\n    script <<E\nAB\nE\n  stat 6,5\n    shares = 1\n"
         "  stat 7,5\n    shares = 6,5\n",
     "t.krt:11: shares: stat 2 shares its script itself; share the stat that has it"},
};

TEST(TextErrors, MistakesNameTheFileAndLine) {
  // Both checks are EXPECT, so one wrong case does not hide the rest, and the input is printed to
  // tell which case failed.
  for (const error_case &e : ERRORS) {
    kra_world w;
    std::string error;
    EXPECT_FALSE(world_text_parse(e.text, "t.krt", w, error)) << e.text;
    EXPECT_EQ(error, e.message) << e.text;
  }
}

}  // namespace
