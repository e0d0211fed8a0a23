// Glyph-set installation, palette derivation and what both publish.
#include <gtest/gtest.h>

#include "host/frontend/display.h"

// Starts each test from a blank global display with the 80-column defaults. The tests share
// g_display, so without this a lock or palette from one would leak into the next.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    g_display = display_state{};
    display_reset(true);
    display_changes drop;
    // The reset publishes changes of its own; taking them here leaves the queue empty, so a test
    // sees just what it caused.
    display_take_changes(&drop);
  }
};

TEST_F(Display, ResetGivesTheEgaColoursAndFont) {
  const uint32_t expected[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000,
                                 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF,
                                 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55,
                                 0xFFFFFFFF};
  for (int i = 0; i < 16; i++) EXPECT_EQ(g_display.display_colours[i], expected[i]) << "colour " << i;
  EXPECT_EQ(g_display.font_height, 14);
  EXPECT_EQ(g_display.cell_width, 8);
  EXPECT_EQ(g_display.cell_height, 14);
  EXPECT_TRUE(g_display.font_reset_on_mode_set);

  display_reset(false);  // a 40-column start: the 8x8 font at double height
  EXPECT_EQ(g_display.font_height, 16);
  // Each of the 8 rows is shown twice: rows 4 and 5 of the tall glyph both come from row 2.
  for (int row = 0; row < 16; row++)
    EXPECT_EQ(g_display.font_data[0x01 * 16 + row], builtin_font_cga[0x01 * 8 + row / 2]);
}

// A positive code is the height itself, and a negative one doubles the rows: -8 gives 16, while -9
// would give 18 and is refused. A refused code leaves the 14-row font in place.
TEST_F(Display, CharsetHeightCodes) {
  uint8_t bitmap[256 * 16];
  // Neighbouring bytes differ by 7, so a copy that is off by one row shows up.
  for (int i = 0; i < 256 * 16; i++) bitmap[i] = uint8_t(i * 7);
  struct {
    int code;
    int result, height;
  } cases[] = {{16, 0, 16}, {1, 0, 1}, {-8, 0, 16}, {-1, 0, 2}, {0, -1, 14}, {17, -1, 14}, {-9, -1, 14}};
  for (auto c : cases) {
    // Restores the 14 rows that the refused cases expect to find.
    SetUp();
    SCOPED_TRACE(c.code);
    EXPECT_EQ(video_set_charset(c.code, bitmap, false), c.result);
    EXPECT_EQ(g_display.font_height, c.height);
    EXPECT_EQ(g_display.cell_height, c.height);
    if (c.result == 0) {
      EXPECT_FALSE(g_display.font_reset_on_mode_set);
      for (int i = 0; i < 256 * c.height; i++)
        ASSERT_EQ(g_display.font_data[i], bitmap[c.code < 0 ? i / 2 : i]) << "byte " << i;
    }
  }
}

TEST_F(Display, PublishesChangesOnceToTheFrameLoop) {
  // Static, so that the lambda can count without a capture. It is zeroed separately because a
  // static keeps its value if the test runs again.
  static int hook_calls;
  hook_calls = 0;
  display_change_hook = [] { hook_calls++; };
  video_set_charset(-8, builtin_font_cga, true);
  g_display.palette_regs[1] = 63;
  video_refresh_palette();
  display_change_hook = nullptr;
  EXPECT_EQ(hook_calls, 2);
  EXPECT_TRUE(g_display.font_reset_on_mode_set);  // a built-in font keeps it

  display_changes got;
  display_take_changes(&got);
  EXPECT_TRUE(got.charset);
  EXPECT_EQ(got.width, 8);
  EXPECT_EQ(got.height, 16);
  EXPECT_EQ(got.font[0x02 * 16 + 5], builtin_font_cga[0x02 * 8 + 2]);
  EXPECT_TRUE(got.palette);
  // Register 1 now points at table entry 63, which is white.
  EXPECT_EQ(got.colours[1], 0xFFFFFFFFu);
  // Taking the changes clears them, so a second take with nothing new reports neither kind.
  display_take_changes(&got);
  EXPECT_FALSE(got.charset);
  EXPECT_FALSE(got.palette);
}

TEST_F(Display, LockedCharsetIgnoresEveryChange) {
  uint8_t mine[256 * 10] = {0xAA};
  // The font has to go in before the lock is set, or it would be ignored as well.
  ASSERT_EQ(video_set_charset(10, mine, false), 0);
  g_display.charset_locked = true;
  EXPECT_EQ(video_set_charset(14, builtin_font_ega, true), 0);
  EXPECT_EQ(video_set_charset(99, builtin_font_ega, false), 0);  // even a bad height "succeeds"
  video_set_builtin_font(false);
  EXPECT_EQ(g_display.font_height, 10);
  EXPECT_EQ(g_display.font_data[0], 0xAA);
}
