// Glyph-set installation, palette derivation and what both publish.
#include <gtest/gtest.h>

#include "host/pc/display.h"

// Exercises a display state on its own, without a machine: installing glyph sets, deriving
// colours, and handing changes to the frame loop. Each test starts from a newly created display
// whose pending changes have been taken, so what it later sees published is its own doing.
class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    // One test calls SetUp again for each case, so the previous display is released here first.
    display_destroy(d);
    d = display_create();
    ASSERT_NE(d, nullptr);
    display_changes drop;
    display_take_changes(d, &drop);
  }
  void TearDown() override { display_destroy(d); }
  display_state *d = nullptr;
};

TEST_F(Display, ResetGivesTheEgaColoursAndFont) {
  // Colours are 0xAARRGGBB. Colour 6 is brown, with its green halved to 0x55, not dark yellow.
  const uint32_t expected[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000,
                                 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF,
                                 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55,
                                 0xFFFFFFFF};
  for (int i = 0; i < 16; i++) EXPECT_EQ(d->display_colours[i], expected[i]) << "colour " << i;
  EXPECT_EQ(d->font_height, 14);
  EXPECT_EQ(d->cell_width, 8);
  EXPECT_EQ(d->cell_height, 14);
  EXPECT_TRUE(d->font_reset_on_mode_set);

  display_reset(d, false);  // a 40-column start: the 8x8 font at double height
  EXPECT_EQ(d->font_height, 16);
  for (int row = 0; row < 16; row++)
    EXPECT_EQ(d->font_data[0x01 * 16 + row], builtin_font_cga[0x01 * 8 + row / 2]);
}

TEST_F(Display, CharsetHeightCodes) {
  uint8_t bitmap[256 * 16];
  // Neighbouring bytes differ, so a shifted or wrongly doubled copy cannot match.
  for (int i = 0; i < 256 * 16; i++) bitmap[i] = uint8_t(i * 7);
  // A positive code is the glyph height; a negative one doubles each line, so -8 gives 16. Zero
  // and results above 16 lines (17, or -9 for 18) return -1 and keep the 14-line font.
  struct {
    int code;
    int result, height;
  } cases[] = {{16, 0, 16}, {1, 0, 1}, {-8, 0, 16}, {-1, 0, 2}, {0, -1, 14}, {17, -1, 14}, {-9, -1, 14}};
  for (auto c : cases) {
    // A new display for each case, so that a refused code is checked against the default height of
    // 14.
    SetUp();
    SCOPED_TRACE(c.code);
    EXPECT_EQ(video_set_charset(d, c.code, bitmap, false), c.result);
    EXPECT_EQ(d->font_height, c.height);
    EXPECT_EQ(d->cell_height, c.height);
    if (c.result == 0) {
      EXPECT_FALSE(d->font_reset_on_mode_set);
      for (int i = 0; i < 256 * c.height; i++)
        ASSERT_EQ(d->font_data[i], bitmap[c.code < 0 ? i / 2 : i]) << "byte " << i;
    }
  }
}

TEST_F(Display, PublishesChangesOnceToTheFrameLoop) {
  int hook_calls = 0;
  d->change_hook = [](void *ctx) { ++*static_cast<int *>(ctx); };
  d->change_ctx = &hook_calls;
  video_set_charset(d, -8, builtin_font_cga, true);
  d->palette_regs[1] = 63;
  video_refresh_palette(d);
  // Unhooked before the test ends, because hook_calls is a local that the display outlives.
  d->change_hook = nullptr;
  EXPECT_EQ(hook_calls, 2);
  EXPECT_TRUE(d->font_reset_on_mode_set);  // a built-in font keeps it

  display_changes got;
  display_take_changes(d, &got);
  EXPECT_TRUE(got.charset);
  EXPECT_EQ(got.width, 8);
  EXPECT_EQ(got.height, 16);
  EXPECT_EQ(got.font[0x02 * 16 + 5], builtin_font_cga[0x02 * 8 + 2]);
  EXPECT_TRUE(got.palette);
  EXPECT_EQ(got.colours[1], 0xFFFFFFFFu);
  // Taking the changes clears them, so a second take reports none.
  display_take_changes(d, &got);
  EXPECT_FALSE(got.charset);
  EXPECT_FALSE(got.palette);
}

TEST_F(Display, LockedCharsetIgnoresEveryChange) {
  // Ten lines matches neither built-in height (14, or 8 doubled to 16), so any replacement would
  // show in font_height.
  uint8_t mine[256 * 10] = {0xAA};
  ASSERT_EQ(video_set_charset(d, 10, mine, false), 0);
  d->charset_locked = true;
  EXPECT_EQ(video_set_charset(d, 14, builtin_font_ega, true), 0);
  EXPECT_EQ(video_set_charset(d, 99, builtin_font_ega, false), 0);  // even a bad height "succeeds"
  video_set_builtin_font(d, false);
  EXPECT_EQ(d->font_height, 10);
  EXPECT_EQ(d->font_data[0], 0xAA);
}
