// The shared rasteriser: colours per pixel, blink phases, 40 columns.
#include <gtest/gtest.h>

#include <vector>

#include "host/frontend/text_raster.h"

TEST(BlinkPhase, FromSettingsAndClock) {
  EXPECT_EQ(blink_phase(false, false, 267, 0), 0);
  EXPECT_EQ(blink_phase(true, true, 267, 300), 1);
  EXPECT_EQ(blink_phase(true, false, 0, 300), 1);
  EXPECT_EQ(blink_phase(true, false, 267, 266), 1);
  EXPECT_EQ(blink_phase(true, false, 267, 267), 2);
  EXPECT_EQ(blink_phase(true, false, 267, 533), 2);
  EXPECT_EQ(blink_phase(true, false, 267, 534), 1);
}

TEST(BlinkAttribute, Phases) {
  EXPECT_EQ(blink_attribute(0x8E, 0), 0x8E);  // yellow on dark grey
  EXPECT_EQ(blink_attribute(0x8E, 1), 0x0E);  // yellow on black
  EXPECT_EQ(blink_attribute(0x8E, 2), 0x00);  // hidden: black on black
  EXPECT_EQ(blink_attribute(0xF1, 2), 0x77);
  EXPECT_EQ(blink_attribute(0x71, 2), 0x71);  // no blink bit, no change
}

struct raster_fixture {
  uint8_t font[256 * 4] = {};
  uint8_t page[4000] = {};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 25 * 4, 0xEE);
  raster_fixture() { font[1 * 4 + 0] = 0x81; }  // glyph 1: its top row's outer pixels
  uint8_t at(int x, int y) const { return pixels[y * 640 + x]; }
};

TEST(TextRasterise, EightyColumns) {
  raster_fixture f;
  f.page[0] = 1, f.page[1] = 0x1E;                      // cell (0,0)
  f.page[(24 * 80 + 79) * 2] = 1, f.page[(24 * 80 + 79) * 2 + 1] = 0xC5;  // last cell, blinking
  text_rasterise(f.page, true, 0, f.font, 4, f.pixels.data());
  EXPECT_EQ(f.at(0, 0), 0xE);
  EXPECT_EQ(f.at(1, 0), 0x1);
  EXPECT_EQ(f.at(7, 0), 0xE);
  EXPECT_EQ(f.at(0, 1), 0x1);
  EXPECT_EQ(f.at(8, 0), 0x0);
  EXPECT_EQ(f.at(632, 96), 0x5);
  EXPECT_EQ(f.at(633, 96), 0xC);  // bright background with blinking off
  EXPECT_EQ(f.at(639, 99), 0xC);
  text_rasterise(f.page, true, 2, f.font, 4, f.pixels.data());
  EXPECT_EQ(f.at(632, 96), 0x4);  // hidden: all background
  EXPECT_EQ(f.at(0, 0), 0xE);     // not blinking, unchanged
}

TEST(TextRasterise, FortyColumnsAreDoubleWidthWithShortRows) {
  raster_fixture f;
  f.page[(1 * 40 + 39) * 2] = 1, f.page[(1 * 40 + 39) * 2 + 1] = 0x2F;  // row 1, last column
  text_rasterise(f.page, false, 1, f.font, 4, f.pixels.data());
  EXPECT_EQ(f.at(624, 4), 0xF);
  EXPECT_EQ(f.at(625, 4), 0xF);
  EXPECT_EQ(f.at(626, 4), 0x2);
  EXPECT_EQ(f.at(637, 4), 0x2);
  EXPECT_EQ(f.at(638, 4), 0xF);
  EXPECT_EQ(f.at(639, 4), 0xF);
  EXPECT_EQ(f.at(639, 3), 0x0);
  for (uint8_t p : f.pixels) ASSERT_NE(p, 0xEE);  // every pixel written
}
