/*
 * Checks the world and board coding from both sides. The layout tests fill records with
 * distinctive values, serialise them and compare bytes at fixed offsets; the run, header, script
 * and byte tests read an image back and require that writing it again gives identical bytes. The
 * damage cases spoil a good image and look for part of the expected error text. Most worlds come
 * from the fixtures, whose single board has one stat, the player, and serialises to 196 bytes, so
 * many offsets below can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/format/settings.h"
#include "tools/format/world_io.h"
#include "tools/format/tests/world_fixtures.h"

namespace {

// The expectation here is non-fatal because gtest's ASSERT macros need a function returning void.
// On failure the caller gets whatever bytes were produced, with the writer's reason in the test
// log.
std::vector<uint8_t> write_ok(const kra_world &w) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(kra_write(w, out, error)) << error;
  return out;
}

// `save` is passed on as the caller's claim that a saved-game block follows the boards; the bytes
// themselves are not consulted for it.
kra_world read_ok(const std::vector<uint8_t> &bytes, bool save = false) {
  kra_world w;
  std::string error;
  EXPECT_TRUE(kra_read(bytes.data(), bytes.size(), save, w, error)) << error;
  return w;
}

// Reads a little-endian word. The cast to int16_t makes the bytes FF FF compare equal to -1, which
// the marker, follower and stat count checks depend on. The caller must make sure that off + 1 is
// inside the vector.
int16_t word_at(const std::vector<uint8_t> &b, size_t off) {
  return static_cast<int16_t>(b[off] | (b[off + 1] << 8));
}

// Offset of board 0's serialised bytes in a written world.
constexpr size_t BOARD0 = KRA_HEADER_SIZE + 2;

// Neighbouring fields get different values, mostly with unequal high and low bytes, so a swapped
// byte order or a field shifted by one shows up as a mismatch.
TEST(WorldLayout, WorldInfoFieldsSitAtTheirHeaderOffsets) {
  kra_world w = fixture_world();
  w.info.ammo = 0x0102;
  w.info.keys[6] = 7;
  w.info.health = 0x0304;
  w.info.current_board = 0;
  w.info.player_char = 0x55;
  w.info.score = 0x0506;
  w.info.flags[9].set("LAST");
  w.info.board_time_sec = 0x0708;
  // This is only the header's own byte. The save block is governed by `w.is_save`, which stays
  // false here, so the file ends after its board.
  w.info.is_save = 1;
  w.info.death_ticks = 9;
  w.info.counters[113] = 0x0A0B;
  w.info.flag_bits[2] = 0x11223344;
  w.info.hidden_rows = 0x55667788;
  std::vector<uint8_t> b = write_ok(w);
  ASSERT_GE(b.size(), 512u);
  EXPECT_EQ(word_at(b, 0), -1);
  EXPECT_EQ(word_at(b, 2), 0);             // BoardCount
  const size_t i = 4;                      // WorldInfo starts here in the marker form
  EXPECT_EQ(word_at(b, i + 0), 0x0102);
  EXPECT_EQ(b[i + 10], 7);                 // Keys[7]
  EXPECT_EQ(word_at(b, i + 11), 0x0304);
  EXPECT_EQ(b[i + 22], 0x55);
  EXPECT_EQ(word_at(b, i + 23), 0x0506);
  EXPECT_EQ(b[i + 25], 7);                 // Name length ("FIXTURE")
  // Each flag takes 21 bytes, a length byte and 20 characters, so the tenth starts at 46 + 189 =
  // 235 within WorldInfo. The 4 is the length of "LAST".
  EXPECT_EQ(b[i + 46 + 9 * 21], 4);        // Flags[10]
  EXPECT_EQ(word_at(b, i + 256), 0x0708);
  EXPECT_EQ(b[i + 260], 1);
  EXPECT_EQ(b[i + 261], 9);
  EXPECT_EQ(word_at(b, i + 262 + 113 * 2), 0x0A0B);
  EXPECT_EQ(b[i + 490 + 8], 0x44);         // FlagBits[2], little-endian
  EXPECT_EQ(b[i + 502], 0x88);
  // WorldInfo ends at 4 + 506 = 510, which leaves two pad bytes before the boards start at 512.
  EXPECT_EQ(b[510], 0);
  EXPECT_EQ(b[511], 0);
}

// Offsets are built up in file order: board name, runs, board info, stat count, stats. The size of
// the run list depends on the tiles, so it is computed rather than fixed.
TEST(WorldLayout, BoardInfoAndStatFieldsSitAtTheirOffsets) {
  kra_world w = fixture_world();
  kra_board &bd = w.boards[0];
  bd.info.max_shots = 3;
  bd.info.neighbors = {1, 2, 3, 4};
  bd.info.message.set("Hi");
  bd.info.start_x = 30;
  bd.info.time_limit_sec = 0x0102;
  bd.info.tick_counter = 0x0304;
  bd.info.locals[6] = 0x0506;
  kra_stat &s = bd.stats[0];
  s.under = {0x21, 0x22};
  s.array_index = 0x0708;
  s.else_flag = 1;
  s.reserved = 0xAB;
  s.data_pos = 0x090A;
  s.obj_vars[3] = 0x0B0C;
  std::vector<uint8_t> b = write_ok(w);
  // name (51) + runs: empty cells before the player, the player, empty after
  size_t info = BOARD0 + 51 + kra_runs_canonical(bd).size() * 3;
  // The fixture's tiles take 8 runs of 3 bytes, so `info` is 514 + 51 + 24 = 589.
  EXPECT_EQ(b[info + 0], 3);
  EXPECT_EQ(b[info + 2], 1);
  EXPECT_EQ(b[info + 5], 4);
  EXPECT_EQ(b[info + 7], 2);               // Message length
  EXPECT_EQ(b[info + 66], 30);
  EXPECT_EQ(word_at(b, info + 68), 0x0102);
  EXPECT_EQ(word_at(b, info + 70), 0x0304);
  EXPECT_EQ(word_at(b, info + 72 + 12), 0x0506);
  size_t stat_count = info + KRA_BOARD_INFO_SIZE;
  // The stored count is the index of the last stat, so a board with one stat stores 0.
  EXPECT_EQ(word_at(b, stat_count), 0);
  size_t st = stat_count + 2;
  EXPECT_EQ(b[st + 0], 30);
  EXPECT_EQ(word_at(b, st + 6), 1);        // Cycle of the player
  EXPECT_EQ(word_at(b, st + 11), -1);      // Follower
  EXPECT_EQ(b[st + 15], 0x21);
  EXPECT_EQ(b[st + 16], 0x22);
  EXPECT_EQ(word_at(b, st + 17), 0x0708);
  EXPECT_EQ(b[st + 19], 1);
  EXPECT_EQ(b[st + 20], 0xAB);
  EXPECT_EQ(word_at(b, st + 21), 0x090A);
  EXPECT_EQ(word_at(b, st + 23), 0);       // DataLen
  EXPECT_EQ(word_at(b, st + 25 + 6), 0x0B0C);
  // Nothing may follow the only stat: 677 + 33 = 710 bytes for the whole file.
  EXPECT_EQ(b.size(), st + KRA_STAT_SIZE);
}

// The block's parts lie end to end: the version at 0, 89 flags of 21 bytes from 2, 72 config words
// from 1871, 48 palette words from 2015, 54 element records of 48 bytes from 2111 and 88 messages
// of 81 bytes from 4703, ending at 11831.
TEST(WorldLayout, SavedGameBlockFollowsTheBoards) {
  kra_world w = fixture_world();
  w.is_save = true;
  w.save = save_block_default();
  w.save.extra_flags[0].set("ELEVEN");
  w.save.config[71] = 0x1234;              // OTHER.HIGHSCORES, id 72
  w.save.palette[47] = 0x2A;
  w.save.elements[53].score_value = 0x0506;
  w.save.messages[87].set("end");
  std::vector<uint8_t> b = write_ok(w);
  std::vector<uint8_t> world_only = write_ok(fixture_world());
  // The block is purely additive: header and boards take the same space with or without it, so the
  // plain world's size is also the block's offset.
  ASSERT_EQ(b.size(), world_only.size() + KRA_SAVE_BLOCK_SIZE);
  size_t blk = world_only.size();
  EXPECT_EQ(word_at(b, blk), KRA_SAVE_VERSION);
  EXPECT_EQ(b[blk + 2], 6);
  EXPECT_EQ(word_at(b, blk + 1871 + 71 * 2), 0x1234);
  EXPECT_EQ(word_at(b, blk + 2015 + 47 * 2), 0x2A);
  EXPECT_EQ(b[blk + 2111 + 4 * 48], 2);    // PLAYER's character
  EXPECT_EQ(b[blk + 2111 + 4 * 48 + 22], 6);  // its name's length ("PLAYER")
  EXPECT_EQ(word_at(b, blk + 2111 + 53 * 48 + 46), 0x0506);
  EXPECT_EQ(b[blk + 4703 + 87 * 81], 3);
  EXPECT_EQ(b[blk + 4703], 15);            // "Bomb activated!"
  EXPECT_EQ(b[blk + 4703 + 1], 'B');
}

// Five full runs cover 5 × 255 = 1275 cells and the sixth takes the remaining 225.
TEST(WorldRuns, UniformBoardTakesSixRuns) {
  kra_board b;
  b.tiles.fill({KRA_EMPTY, 0});
  std::vector<uint8_t> runs = kra_runs_canonical(b);
  EXPECT_EQ(runs, (std::vector<uint8_t>{255, 255, 255, 255, 255, 225}));
}

// A board image with the given raw runs and no stats.
std::vector<uint8_t> board_image(const std::vector<std::array<uint8_t, 3>> &runs) {
  // 51 zero bytes make an empty board name: the length byte and 50 unused characters.
  std::vector<uint8_t> b(51, 0);
  for (const auto &r : runs) b.insert(b.end(), r.begin(), r.end());
  std::vector<uint8_t> rest(KRA_BOARD_INFO_SIZE, 0);
  b.insert(b.end(), rest.begin(), rest.end());
  b.push_back(0xFF);  // StatCount −1: no stats
  b.push_back(0xFF);
  return b;
}

// The canonical coding would split the first 256 cells into runs of 255 and 1. The stored counts
// therefore differ from it and must be kept in `runs` for the image to come back unchanged.
TEST(WorldRuns, CountZeroFillsTwoHundredFiftySixCellsAndIsKept) {
  // 0 (=256) + 255 × 4 + 224 = 1500
  std::vector<uint8_t> img = board_image({{0, 21, 0x0F}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {224, 0, 0}});
  kra_board b;
  std::string error;
  ASSERT_TRUE(kra_board_read(img.data(), img.size(), b, error)) << error;
  EXPECT_EQ(b.at(60, 4).element, 21);      // cell 240
  EXPECT_EQ(b.at(16, 5).element, 21);      // cell 255, the 256th
  EXPECT_EQ(b.at(17, 5).element, 0);
  EXPECT_TRUE(b.stats.empty());
  std::vector<uint8_t> out;
  ASSERT_TRUE(kra_board_write(b, out, error)) << error;
  EXPECT_EQ(out, img);
}

// The counts add up to 1545, so the last run starts at cell 1295 and reaches 45 cells too far. The
// canonical coding would begin with one run of 20 and end with 205.
TEST(WorldRuns, SplitRunsAndAnOverlongLastRunRoundTrip) {
  // two runs of the same tile where one would do, and a last run reaching
  // past the last cell (the reader stops at cell 1500)
  std::vector<uint8_t> img = board_image({{10, 22, 0x0E}, {10, 22, 0x0E}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0},
                                          {255, 0, 0}, {255, 0, 0}, {250, 0, 0}});
  kra_board b;
  std::string error;
  ASSERT_TRUE(kra_board_read(img.data(), img.size(), b, error)) << error;
  EXPECT_FALSE(b.runs.empty());
  std::vector<uint8_t> out;
  ASSERT_TRUE(kra_board_write(b, out, error)) << error;
  EXPECT_EQ(out, img);
}

TEST(WorldRuns, WriterRefusesRunsThatDoNotFitTheTiles) {
  kra_board b = fixture_board("x");
  std::string error;
  std::vector<uint8_t> out;
  // The player is cell 11 × 60 + 29 = 689, counted from 0, and the third run covers cells 510 to
  // 764.
  b.runs = {255, 255, 255, 255, 255, 225};  // but the player breaks the third run
  EXPECT_FALSE(kra_board_write(b, out, error));
  EXPECT_NE(error.find("different tiles"), std::string::npos) << error;
  b.runs = {255};
  b.tiles.fill({});
  EXPECT_FALSE(kra_board_write(b, out, error));
  EXPECT_NE(error.find("cover 255 of 1500"), std::string::npos) << error;
}

// Without the marker word WorldInfo moves up to offset 2 and ends at 508, so all four pad bytes
// are stored. Four boards give a stored count of 3.
TEST(WorldHeader, OldHeaderHasBoardCountFirstAndWorldInfoAtTwo) {
  kra_world w = fixture_world(4);
  w.old_header = true;
  w.header_pad = {1, 2, 3, 4};
  w.info.ammo = 77;
  std::vector<uint8_t> b = write_ok(w);
  EXPECT_EQ(word_at(b, 0), 3);
  EXPECT_EQ(word_at(b, 2), 77);
  EXPECT_EQ(b[508], 1);
  EXPECT_EQ(b[511], 4);
  kra_world back = read_ok(b);
  EXPECT_TRUE(back.old_header);
  EXPECT_EQ(back.boards.size(), 4u);
  EXPECT_EQ(back.info.ammo, 77);
  EXPECT_EQ(write_ok(back), b);
}

// Stat 2 points at the script of stat 1 through a data_len of -1. It must keep an empty `script`,
// since the writer refuses bytes that the length does not announce.
TEST(WorldScripts, SharedScriptIsWrittenAsNegativeLengthAndKept) {
  kra_world w = fixture_world();
  kra_board &b = w.boards[0];
  b.at(10, 10) = {KRA_OBJECT, 0x0E};
  b.at(11, 10) = {KRA_OBJECT, 0x0E};
  b.stats.push_back(fixture_object(10, 10, "@Twin\n#end\n"));
  kra_stat twin = fixture_object(11, 10, "");
  twin.data_len = -1;
  b.stats.push_back(twin);
  std::vector<uint8_t> bytes = write_ok(w);
  kra_world back = read_ok(bytes);
  ASSERT_EQ(back.boards[0].stats.size(), 3u);
  // "@Twin" and "#end" with a carriage return after each make 5 + 1 + 4 + 1 = 11 bytes.
  EXPECT_EQ(back.boards[0].stats[1].data_len, 11);
  EXPECT_EQ(back.boards[0].stats[2].data_len, -1);
  EXPECT_TRUE(back.boards[0].stats[2].script.empty());
  // the script's bytes appear once
  std::string all(bytes.begin(), bytes.end());
  EXPECT_EQ(all.find("@Twin"), all.rfind("@Twin"));
  EXPECT_EQ(write_ok(back), bytes);
}

// Each value sits where a reader that interprets the data could drop it. Strings have to travel as
// raw bytes, not through `text()` and `set()`, because `set()` clears what lies past the length.
TEST(WorldBytes, BytesPastStringsTheReservedByteAndTrailingBytesSurvive) {
  kra_world w = fixture_world();
  w.info.name.raw[15] = 'Z';        // past "FIXTURE"
  w.info.flags[0].raw = {};
  w.info.flags[0].raw[0] = 200;     // a length beyond the capacity
  w.boards[0].name.raw[50] = 0x7F;
  w.boards[0].stats[0].reserved = 0x5A;
  // These three bytes count towards the board's length word, while `w.trailing` lies outside every
  // board. That keeps the two apart when the file is read back.
  w.boards[0].trailing = {1, 2, 3};
  w.trailing = {9, 8};
  std::vector<uint8_t> bytes = write_ok(w);
  kra_world back = read_ok(bytes);
  EXPECT_EQ(back.info.name.raw[15], 'Z');
  EXPECT_EQ(back.info.flags[0].raw[0], 200);
  EXPECT_EQ(back.boards[0].stats[0].reserved, 0x5A);
  EXPECT_EQ(back.boards[0].trailing, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(back.trailing, (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(write_ok(back), bytes);
}

// One way of spoiling a good file image, with the reason the reader must give.
struct damage_case {
  const char *what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*damage)(std::vector<uint8_t> &);
  bool save;
  // Only a part of the error has to match; the reader may put a prefix such as the board number in
  // front.
  const char *message;
};

// The offsets assume the one-board fixture of 710 bytes: header to 511, length word at 512, board
// from 514 and the stat in the last 33 bytes. A change to the fixture's stats or scripts can move
// what these entries hit.
const damage_case DAMAGE[] = {
    {"short header", [](std::vector<uint8_t> &b) { b.resize(100); }, false, "shorter than the 512-byte header"},
    {"first word -2", [](std::vector<uint8_t> &b) { b[0] = 0xFE; }, false, "not a world file"},
    {"negative board count", [](std::vector<uint8_t> &b) { b[3] = 0x80; }, false, "board count -32768"},
    {"board length past the end", [](std::vector<uint8_t> &b) { b[513] = 0x7F; }, false, "more than the file holds"},
    {"missing board", [](std::vector<uint8_t> &b) { b[2] = 1; }, false, "file ends before board 1"},
    {"tiles past the board", [](std::vector<uint8_t> &b) { b[512] = 60; b[513] = 0; b.resize(512 + 2 + 60); }, false,
     "tiles end early"},
    {"stat count below -1", [](std::vector<uint8_t> &b) {
       // The stat count word sits just before the only stat. FE FF reads as -2, one below the
       // lowest value allowed.
       size_t sc = b.size() - KRA_STAT_SIZE - 2;
       b[sc] = 0xFE;
       b[sc + 1] = 0xFF;
     }, false, "stat count -2"},
    {"stat cut short", [](std::vector<uint8_t> &b) {
       // The length word is rewritten to 191 to match the shortened file. Otherwise the check of
       // board length against file size would fail first and the stat check would not be reached.
       b.resize(b.size() - 5);
       uint16_t len = static_cast<uint16_t>(b.size() - 514);
       b[512] = static_cast<uint8_t>(len);
       b[513] = static_cast<uint8_t>(len >> 8);
     }, false, "board ends inside stat 0"},
    {"script past the board", [](std::vector<uint8_t> &b) { b[b.size() - 10] = 0x40; }, false,
     "runs past the board's end"},
    {"saved game without its block", [](std::vector<uint8_t> &) {}, true, "saved-game block"},
};

// Each case starts from a freshly written image, so damage does not add up between entries.
TEST(WorldDamage, DamagedFilesGiveAReasonNotACrash) {
  for (const damage_case &d : DAMAGE) {
    std::vector<uint8_t> b = write_ok(fixture_world());
    d.damage(b);
    kra_world w;
    std::string error;
    EXPECT_FALSE(kra_read(b.data(), b.size(), d.save, w, error)) << d.what;
    EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
  }
}

// The world serialises without error, so the failure comes from opening a path whose directory is
// missing. The last two checks look at names only and touch no files.
TEST(WorldFiles, SaveFileLeavesNoPartialFileWhenWritingFails) {
  kra_world w = fixture_world();
  std::string error;
  EXPECT_FALSE(kra_save_file("/nonexistent-dir/X.KRA", w, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  EXPECT_TRUE(kra_path_is_save("a/b/GAME.sav"));
  EXPECT_FALSE(kra_path_is_save("GAME.KRA"));
}

}  // namespace
