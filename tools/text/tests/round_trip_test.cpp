// Every world the reader accepts must come back byte for byte from its text
// dump; the dump of the rebuilt world must be the same text again.
#include <gtest/gtest.h>

#include "tools/format/settings.h"
#include "tools/format/tests/world_fixtures.h"
#include "tools/format/world_io.h"
#include "tools/text/world_text.h"

namespace {

// The ordinary case: the passage's stat stands on the same cell (5,5) as its tile, and its p3 of 2
// leads to the board named Cave.
kra_world plain() {
  kra_world w = fixture_world(3);
  w.boards[1].name.set("Hall");
  w.boards[2].name.set("Cave");
  w.boards[1].info.neighbors = {2, 0, 0, 1};
  w.boards[2].info.is_dark = 1;
  w.boards[1].at(1, 1) = {22, 0x0E};
  w.boards[1].at(5, 5) = {KRA_PASSAGE, 0x1F};
  kra_stat passage = element_stat_template(KRA_PASSAGE);
  passage.x = passage.y = 5;
  passage.p3 = 2;
  w.boards[1].stats.push_back(passage);
  w.info.current_board = 1;
  return w;
}

kra_world old_header() {
  kra_world w = fixture_world(2);
  w.old_header = true;
  w.header_pad = {0, 7, 0, 9};
  return w;
}

// Byte 0 of a raw string is its length, so a byte past the text, such as raw[20] behind the six
// letters of GOTKEY, is no part of the text yet still belongs to the file. The dump has to carry
// it or the rebuilt bytes differ. Raw writes come after set, so nothing set does can undo them.
kra_world string_leftovers() {
  kra_world w = fixture_world(2);
  w.info.name.raw[18] = 'q';
  w.info.flags[3].set("GOTKEY");
  w.info.flags[3].raw[20] = 1;
  w.info.flags[4].raw[0] = 21;  // longer than a flag can be
  w.boards[0].name.raw[50] = 0xB0;
  // A length of 99 in a name that holds at most 50 characters must come back as 99, not clamped.
  w.boards[1].name.raw[0] = 99;
  w.boards[1].info.message.set("Welcome");
  w.boards[1].info.message.raw[58] = 'x';
  w.boards[0].stats[0].reserved = 0xEE;
  w.boards[0].stats[0].else_flag = 1;
  return w;
}

kra_world odd_runs() {
  kra_world w = fixture_world();
  w.boards[0].tiles.fill({KRA_EMPTY, 0});
  // (30,12) is cell (12 - 1) * 60 + 29 = 689, which the first five counts below must reach: 256 +
  // 200 + 100 + 100 + 33 = 689. All ten add up to 1708 for 1500 cells.
  w.boards[0].at(30, 12) = {KRA_PLAYER, 0x1F};
  // cells 0..688 empty, 689 the player, the rest empty: split runs, a 0
  // (256) count, and a last run that reaches past the board's end
  w.boards[0].runs = {0, 200, 100, 100, 33, 1, 0, 0, 0, 250};
  return w;
}

kra_world scripts() {
  kra_world w = fixture_world();
  kra_board &b = w.boards[0];
  const char *texts[] = {
      "@Talker\n#end\n:touch\nHello!\n\n\nBye\n",  // empty lines
      "no final carriage return",
      "END\nEND1\n  END  \n",                       // lines that look like the end tag
      "a \\x41 is not an A\n\\\\x\n",               // backslashes that look like escapes
      "trailing blanks   \n   leading blanks\n",
  };
  uint8_t x = 2;
  for (const char *t : texts) {
    b.at(x, 2) = {KRA_OBJECT, 0x0E};
    b.stats.push_back(fixture_object(x, 2, t));
    x += 2;
  }
  kra_stat raw = fixture_object(x, 2, "");
  raw.script = {1, 9, 10, 0, 127, 0xB0, 0xDB, 0xFF, 13, 13, 0x80, '\\', 'x', '4', '1'};
  // The object was made with an empty script, so its length has to be set to match the 15 bytes.
  raw.data_len = static_cast<int16_t>(raw.script.size());
  b.stats.push_back(raw);
  kra_stat shared = fixture_object(20, 20, "");
  // A negative data_len names the stat whose script is shared, so -1 means stat 1.
  shared.data_len = -1;
  b.stats.push_back(shared);
  kra_stat dangling = fixture_object(21, 20, "");
  dangling.data_len = -200;  // points at no stat: kept as it is
  b.stats.push_back(dangling);
  kra_stat off_board = fixture_object(0, 0, "");
  off_board.step_x = -1;
  off_board.cycle = 0;
  b.stats.push_back(off_board);
  kra_stat far = fixture_object(255, 255, "");
  far.follower = 3;
  far.leader = -7;
  far.obj_vars = {1, -2, 300, -32768};
  far.under = {200, 0x41};
  far.data_pos = -1;
  far.array_index = 5;
  b.stats.push_back(far);
  return w;
}

kra_world every_tile_differs() {
  kra_world w = fixture_world();
  kra_board &b = w.boards[0];
  // Neighbouring cells differ in element, so no two can join in one run. Cells 256 apart share an
  // element but not a colour: cell 0 gets {0, 0} and cell 256 gets {0, 41}. Colours stay below 5 *
  // 37 + 7 = 192, so they fit a byte.
  for (int i = 0; i < KRA_CELLS; i++) b.tiles[static_cast<size_t>(i)] = {static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256 * 37 + i % 7)};
  b.stats[0].x = 5;
  b.stats[0].y = 5;
  return w;
}

kra_world references() {
  kra_world w = fixture_world(4);
  w.boards[1].name.set("Twin");
  w.boards[2].name.set("Twin");
  w.boards[3].name.set("");
  // Neighbour 200 lies far past the last board, and the two Twins cannot be told apart by name, so
  // a reference to them has to survive as a number.
  w.boards[3].info.neighbors = {1, 2, 200, 3};
  w.info.current_board = -5;
  return w;
}

kra_world no_stats() {
  kra_world w = fixture_world();
  w.boards[0].stats.clear();
  // A parsed board takes start_x from stat 0; with no stats left, the dump must state this value
  // itself.
  w.boards[0].info.start_x = 30;
  return w;
}

kra_world every_world_field() {
  kra_world w = fixture_world();
  kra_world_info &i = w.info;
  i.ammo = -3;
  i.gems = 7;
  i.keys = {1, 2, 3, 4, 5, 6, 255};
  i.health = 0;
  i.torches = 4;
  i.torch_ticks = 99;
  i.energizer_ticks = 12;
  i.player_color = 0x9F;
  i.player_char = 2;
  i.score = 32767;
  for (size_t f = 0; f < i.flags.size(); f++) i.flags[f].set("F" + std::to_string(f));
  i.board_time_sec = 1;
  i.board_time_hsec = 2;
  // This is the field inside the world info; w.is_save, which saved_game sets, is a separate flag
  // and stays untouched here.
  i.is_save = 1;
  i.death_ticks = 3;
  i.counters[0] = 1;
  i.counters[113] = -1;
  i.flag_bits = {0xFFFFFFFF, 1, 0x80000000};
  i.hidden_rows = 0x00FFFF00;
  kra_board_info &b = w.boards[0].info;
  b.max_shots = 0;
  b.reenter_when_zapped = 1;
  b.time_limit_sec = -1;
  b.tick_counter = 421;
  b.locals = {1, 2, 3, 4, 5, 6, -7};
  b.start_x = 1;
  b.start_y = 2;
  return w;
}

kra_world saved_game() {
  kra_world w = fixture_world(2);
  w.is_save = true;
  w.save = save_block_default();
  w.save.version = 1234;
  w.save.extra_flags[0].set("ELEVEN");
  w.save.extra_flags[88].raw[5] = 3;
  w.save.config[8] = 100;   // OTHER.MAXSTATS
  w.save.config[22] = 7;    // first base palette entry
  w.save.palette[0] = 63;
  kra_element_def &lion = w.save.elements[41];
  lion.pushable = 0;
  lion.tick_handler = 0xDEADBEEF;
  lion.name.set("CAT");
  lion.name.raw[20] = 'x';
  w.save.elements[0].name.raw[0] = 30;
  w.save.messages[78].set("");     // KEYS.PAUSE.BIND cleared: length 0, code 1 behind it
  w.save.messages[78].raw[1] = 1;
  w.save.messages[0].set("Boom \"now\"");
  w.trailing = {0xAA};
  return w;
}

// Board 1 is the last board, so its three extra bytes and the world's four follow one another; the
// board's length word decides which belong to it.
kra_world trailing_bytes() {
  kra_world w = fixture_world(2);
  w.boards[1].trailing = {0, 0, 5};
  w.trailing = {1, 2, 3, 4};
  return w;
}

struct fixture {
  const char *name;
  kra_world (*make)();
};

// A fixture runs only if it is listed here; the name appears in the failure trace.
const fixture FIXTURES[] = {
    {"plain", plain},
    {"old header", old_header},
    {"string leftovers", string_leftovers},
    {"odd runs", odd_runs},
    {"scripts", scripts},
    {"every tile differs", every_tile_differs},
    {"board references", references},
    {"no stats", no_stats},
    {"every world field", every_world_field},
    {"saved game", saved_game},
    {"trailing bytes", trailing_bytes},
};

// The dump is made from the world read back, not from the one the fixture built, so it describes
// what the file holds. A failed ASSERT ends the whole test and skips the later fixtures, while a
// failed EXPECT lets them run.
TEST(TextRoundTrip, DumpThenBuildGivesTheSameBytes) {
  for (const fixture &f : FIXTURES) {
    SCOPED_TRACE(f.name);
    kra_world w = f.make();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(kra_write(w, bytes, error)) << error;
    kra_world read;
    ASSERT_TRUE(kra_read(bytes.data(), bytes.size(), w.is_save, read, error)) << error;
    std::string text = world_text_dump(read);
    kra_world parsed;
    // Every file the reader takes has a dump that builds again, refused shares included.
  ASSERT_TRUE(world_text_parse(text, "fixture.krt", parsed, error, true)) << error << "\n" << text;
    std::vector<uint8_t> again;
    ASSERT_TRUE(kra_write(parsed, again, error)) << error;
    EXPECT_EQ(again, bytes) << text;
    EXPECT_EQ(world_text_dump(parsed), text);
  }
}

}  // namespace
