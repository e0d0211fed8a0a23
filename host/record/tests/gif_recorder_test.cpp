// GIF recordings are decoded by ImageMagick (geometry, delays, composited
// pixels) and gifsicle (transparency, disposal, colour tables).
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gif_test_support.h"

namespace {

// Writes a short text with one attribute starting at a cell.
void put_text(std::vector<uint8_t> &page, int columns, int col, int row, const char *text, uint8_t attr) {
  // There is no wrapping here, so the text must fit in its row. The cast keeps characters such as
  // \xDB at 0xDB where char is signed.
  for (int i = 0; text[i]; i++) put_cell(page, columns, col + i, row, uint8_t(text[i]), attr);
}

// The parameter is true for optimised recordings, so one script checks both ways of writing
// frames.
class GifFrames : public GifRecording, public ::testing::WithParamInterface<bool> {};

// Scripted changes (isolated cells, far-apart cells with unchanged ones
// between, blinking, a palette change, 40 columns and back, a full-frame
// request, noise that overflows the LZW dictionary) followed by random
// ones: every decoded frame, composited, is the screen at its tick.
TEST_P(GifFrames, CompositedFramesEqualTheRecordedScreens) {
  const bool optimised = GetParam();
  put_text(page, 80, 2, 1, "LTLT LL", 0x1E);
  put_text(page, 80, 60, 20, "T\xDBL", 0x9C);  // blinking
  open(optimised);
  capture();
  // This is the last cell of the page, and the next step changes the first one, which covers both
  // ends of the bounding box.
  put_cell(page, 80, 79, 24, 'L', 0x4F);
  capture(3);
  put_cell(page, 80, 0, 0, 0xDB, 0x02);
  // Together with cell 0,0 this spans 51 columns and 13 rows, nearly all unchanged; in the
  // optimised mode those cells must let the earlier picture show through.
  put_cell(page, 80, 50, 12, 'T', 0x71);
  capture(5);
  colours[1] = 0xFF123456;
  colours[14] = 0xFFFEDCBA;
  rec->full_frame = true;  // as the palette operation requests
  capture();
  // The colours now differ from the global table, so in the optimised mode this partial frame
  // needs a reduced local table.
  put_text(page, 80, 10, 10, "LLLL", 0x1E);
  put_text(page, 80, 10, 11, "TT", 0x3D);
  capture(2);
  // No full frame is requested here: the recorder has to notice the new column count by itself.
  columns = 40;
  page = blank_page();
  put_text(page, 40, 5, 5, "L\xDBT", 0x5A);
  capture(2);
  put_cell(page, 40, 39, 24, 'L', 0x2E);
  capture();
  columns = 80;
  page = blank_page();
  put_text(page, 80, 30, 3, "TLT", 0xAB);
  capture();
  // Nothing on the page changes, so in the optimised mode this checks that a request alone leads
  // to a whole frame.
  rec->full_frame = true;
  capture();

  // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
  std::mt19937 rng(6);
  int clears = 0;
  for (int round = 0; round < 40; round++) {
    if (round % 10 == 3) {  // noise over the whole screen: many codes per frame
      // 4000 bytes are 80 by 25 cells of a character and an attribute. Rounds 3, 13, 23 and 33
      // take this branch.
      for (size_t i = 0; i < 4000; i += 2) {
        page[i] = uint8_t("LT \xDB"[rng() % 4]);
        page[i + 1] = uint8_t(rng());
      }
    } else {
      for (int n = int(rng() % 6); n > 0; n--)
        put_cell(page, 80, int(rng() % 80), int(rng() % 25), uint8_t("LT \xDB"[rng() % 4]), uint8_t(rng()));
    }
    if (round == 20) {
      colours[5] = 0xFF00FF00;
      rec->full_frame = true;
    }
    capture(int(rng() % 3) + 1);
    // The counter belongs to the last frame written and is added again after captures that write
    // none, so the sum only shows whether a reset happened.
    clears += rec->lzw.mid_image_clears;
  }
  capture(2);
  close();
  EXPECT_GT(clears, 0) << "no frame filled the LZW dictionary";

  // Only the unoptimised mode promises a frame for each tick; the optimised count depends on what
  // changed.
  if (!optimised) {
    EXPECT_EQ(frame_ticks.size(), size_t(tick));
  }
  std::vector<std::vector<uint8_t>> composed = composite_frames(path, 640, 350);
  // Stops the test on a mismatch, since the loop below indexes both lists with one counter.
  ASSERT_EQ(composed.size(), frame_screens.size());
  for (size_t i = 0; i < composed.size(); i++)
    EXPECT_TRUE(composed[i] == frame_screens[i]) << "frame " << i << " (tick " << frame_ticks[i] << ")";
}

INSTANTIATE_TEST_SUITE_P(Modes, GifFrames, ::testing::Values(true, false),
                         [](const auto &p) { return p.param ? "optimised" : "unoptimised"; });

// The tests below choose their own mode, so their fixture goes without the parameter.
class Gif : public GifRecording {};

TEST_F(Gif, SingleChangedCellFrameIn80And40Columns) {
  // Column 10 starts at pixel 10 * 8 = 80, or at 10 * 16 = 160 when 40 columns double the cell
  // width; row 3 starts at 3 * 14 = 42 in both.
  struct {
    int columns, left, width;
  } cases[] = {{80, 80, 8}, {40, 160, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.columns);
    path = "cell" + std::to_string(c.columns) + ".gif";
    columns = c.columns;
    page = blank_page();
    tick = 0;
    open(true);
    capture();
    put_cell(page, columns, 10, 3, 'L', 0x1E);
    capture();
    close();
    std::vector<decoded_frame> f = decode_frames(path);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].width, 640);
    EXPECT_EQ(f[0].transparent, -1);
    EXPECT_EQ(f[1].left, c.left);
    EXPECT_EQ(f[1].top, 42);
    EXPECT_EQ(f[1].width, c.width);
    EXPECT_EQ(f[1].height, 14);
    EXPECT_EQ(f[1].transparent, 16);
    EXPECT_EQ(f[1].disposal, "asis");
    // The colours equal the global table, so no local one is written.
    EXPECT_EQ(f[1].local_table, 0);
  }
}

TEST_F(Gif, HeaderHasLoopingScreenOfEightyCellsAndThirtyTwoColourTable) {
  // With 40 columns the logical screen must still be 640 wide, 40 cells of 16 pixels.
  columns = 40;
  open(true);
  capture();
  close();
  std::string info = run_output("gifsicle --info --color-info " + path);
  EXPECT_NE(info.find("logical screen 640x350"), std::string::npos) << info;
  EXPECT_NE(info.find("global color table [32]"), std::string::npos);
  EXPECT_NE(info.find("loop count 65535"), std::string::npos);
  EXPECT_NE(info.find(" 14: #FFFF55"), std::string::npos);
  EXPECT_NE(info.find(" 16: #000000"), std::string::npos);  // the transparent colour is black
  std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  // The colour table starts at byte 13, after the 6-byte signature and the 7-byte screen
  // descriptor. Skipping 16 colours and the black entry 16 leaves the 45 readable characters.
  EXPECT_EQ(std::string(bytes.begin() + 13 + 16 * 3 + 3, bytes.begin() + 13 + 32 * 3),
            "Support broken thumbnailers - 48 byte filler.");
}

// Changes at ticks 0, 1, 4, 7 and 17, then three more ticks: 3 ticks give
// 16.5 hundredths, written as 16 with the half carried into the next delay.
TEST_F(Gif, DelaysCarryTheHalfHundredth) {
  open(true);
  const int change_at[] = {0, 1, 4, 7, 17};
  for (int t = 0; t < 21; t++) {
    for (int c : change_at)
      if (t == c) put_cell(page, 80, t, 0, 'L', 0x1F);
    capture();
  }
  close();
  std::vector<decoded_frame> f = decode_frames(path);
  ASSERT_EQ(f.size(), 5u);
  // In half hundredths: ticks 0 and 1 both count for the first frame, 22 giving 11; then 33 gives
  // 16 and carries 1, 34 gives 17, 110 gives 55, and the close writes 33 as 16.
  const int expect[] = {11, 16, 17, 55, 16};
  for (int i = 0; i < 5; i++) EXPECT_EQ(f[i].delay, expect[i]) << "frame " << i;
}

// A screen that never changes: one full frame, then every 5819 ticks a fully
// transparent one-cell frame before the 16-bit delay would overflow.
TEST_F(Gif, StillScreenWritesKeepAliveFrames) {
  put_text(page, 80, 0, 0, "LT", 0x1E);
  open(true);
  // The keep-alive frames fall on ticks 5818, 11637 and 17456, the last of which is the final
  // capture.
  capture(3 * 5819);
  close();
  std::vector<decoded_frame> f = decode_frames(path);
  ASSERT_EQ(f.size(), 4u);
  // 5819 ticks make 64009 half hundredths, written as 32004 with 1 carried; the next 64010 give
  // 32005. The last frame has only a carried 1 when the file is closed, which is written as 0.
  const int expect_delay[] = {32004, 32005, 32004, 0};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[i].delay, expect_delay[i]);
    if (i == 0) continue;
    EXPECT_EQ(f[i].width, 8);
    EXPECT_EQ(f[i].height, 14);
    EXPECT_EQ(f[i].left, 0);
    EXPECT_EQ(f[i].top, 0);
  }
  // Fully transparent: the brightest alpha value of the frame is zero.
  EXPECT_EQ(run_output("convert " + path + "[1] -alpha extract -format '%[fx:maxima]' info:"), "0");
  std::vector<std::vector<uint8_t>> composed = composite_frames(path, 640, 350);
  ASSERT_EQ(composed.size(), 4u);
  // The keep-alive frames change no pixel, so the last composite still equals the first screen.
  EXPECT_TRUE(composed[3] == frame_screens[0]);
}

// After a palette change the frame is full with a 32-entry local table; later
// partial frames carry tables reduced to the colours they use.
TEST_F(Gif, PartialFramesAfterAPaletteChangeCarryReducedTables) {
  blink_enabled = false;  // backgrounds 8-15 count as colours of their own
  open(true);
  capture();
  colours[3] = 0xFF112233;
  // The first partial frame must come after a full one in the new colours, or older cells would
  // keep the old shade of colour 3.
  rec->full_frame = true;
  capture();
  // The table size follows from bit_width(used + 1): 6 gives 3 bits and 8 entries, 7 gives 4 bits
  // and 16, 15 gives 5 bits and 32. The pairs sit on both sides of each step.
  struct {
    int used, entries;
  } cases[] = {{1, 8}, {6, 8}, {7, 16}, {14, 16}, {15, 32}, {16, 32}};
  int row = 0;
  for (const auto &c : cases) {
    // Cells whose foreground and background cover colours 0..used-1.
    for (int i = 0; i < c.used; i += 2) {
      // With an odd count the last cell uses one colour for both, so no colour beyond the count
      // slips in.
      int fg = i, bg = i + 1 < c.used ? i + 1 : i;
      put_cell(page, 80, i, row, 'L', uint8_t(bg << 4 | fg));
    }
    // Each case has a row to itself, so its frame holds just the cells written for it.
    row++;
    capture();
  }
  close();
  std::vector<decoded_frame> f = decode_frames(path);
  ASSERT_EQ(f.size(), 2u + std::size(cases));
  EXPECT_EQ(f[0].local_table, 0);
  EXPECT_EQ(f[1].local_table, 32);
  EXPECT_EQ(f[1].width, 640);
  EXPECT_EQ(f[1].transparent, -1);
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(cases[i].used);
    EXPECT_EQ(f[2 + i].local_table, cases[i].entries);
    // The colours are renumbered from 0 without gaps, so the transparent entry comes right after
    // them, at index used.
    EXPECT_EQ(f[2 + i].transparent, cases[i].used);
  }
  std::vector<std::vector<uint8_t>> composed = composite_frames(path, 640, 350);
  ASSERT_EQ(composed.size(), frame_screens.size());
  for (size_t i = 0; i < composed.size(); i++) EXPECT_TRUE(composed[i] == frame_screens[i]) << "frame " << i;
}

TEST_F(Gif, BlinkingCellWritesAFrameAtEachPhaseFlip) {
  // The half period is divided by 55 and rounded down: 267 gives 4 ticks and 110 gives 2. The
  // other three cases never flip, so only the first full frame is written.
  struct {
    const char *name;
    bool enabled, suppressed;
    int32_t half;
    std::vector<uint32_t> ticks;
  } cases[] = {
      {"default 267 ms: every 4 ticks", true, false, 267, {0, 4, 8, 12}},
      {"110 ms: every 2 ticks", true, false, 110, {0, 2, 4, 6, 8, 10, 12, 14}},
      {"54 ms is too fast to show", true, false, 54, {0}},
      {"suppressed", true, true, 267, {0}},
      {"disabled: bright background", false, false, 267, {0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    path = "blink.gif";
    page = blank_page();
    put_cell(page, 80, 5, 5, 'L', 0x9E);
    blink_enabled = c.enabled;
    blink_suppressed = c.suppressed;
    blink_half = c.half;
    // The loop reuses one fixture, so the tick count and the recorded lists start afresh for each
    // case; otherwise the phases and expected ticks would be shifted.
    tick = 0;
    frame_ticks.clear();
    frame_screens.clear();
    open(true);
    capture(15);
    close();
    EXPECT_EQ(frame_ticks, c.ticks);
    std::vector<decoded_frame> f = decode_frames(path);
    ASSERT_EQ(f.size(), c.ticks.size());
    // After the first full frame, each flip may redraw only the one blinking cell.
    for (size_t i = 1; i < f.size(); i++) EXPECT_EQ(f[i].width * f[i].height, 8 * 14);
    std::vector<std::vector<uint8_t>> composed = composite_frames(path, 640, 350);
    ASSERT_EQ(composed.size(), frame_screens.size());
    for (size_t i = 0; i < composed.size(); i++) EXPECT_TRUE(composed[i] == frame_screens[i]) << "frame " << i;
  }
}

// The logical screen keeps its size; later frames carry the new glyph height.
TEST_F(Gif, GlyphHeightChangeGivesAFullFrameOfTheNewSize) {
  open(true);
  capture();
  // 25 rows of 16 pixels make a 400-pixel picture, taller than the 350 fixed in the header by the
  // first geometry.
  cell_height = 16;
  capture();
  put_cell(page, 80, 1, 1, 'L', 0x1E);
  capture();
  close();
  EXPECT_EQ(run_output("identify -format '%W %H|' " + path), "640 350|640 350|640 350|");
  std::vector<decoded_frame> f = decode_frames(path);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1].width, 640);
  EXPECT_EQ(f[1].height, 400);
  EXPECT_EQ(f[1].transparent, -1);
  // Later partial frames are placed with the new height, so row 1 starts at pixel 16, not 14.
  EXPECT_EQ(f[2].top, 16);
  EXPECT_EQ(f[2].height, 16);
}

TEST_F(Gif, UnoptimisedWritesOpaqueFullFramesEveryTick) {
  open(false);
  capture(2);
  // No full frame is requested; the recorder finds the difference from the global table by itself
  // and adds a 32-entry local one.
  colours[2] = 0xFF010101;
  capture();
  close();
  std::vector<decoded_frame> f = decode_frames(path);
  ASSERT_EQ(f.size(), 3u);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[i].width, 640);
    EXPECT_EQ(f[i].height, 350);
    EXPECT_EQ(f[i].transparent, -1);
    // The first frame collects two ticks, 22 half hundredths or 11. The second gets 11, written as
    // 5 with 1 carried, and that 1 alone becomes 0 at the close.
    EXPECT_EQ(f[i].delay, i == 0 ? 11 : i == 1 ? 5 : 0);
    EXPECT_EQ(f[i].local_table, i == 2 ? 32 : 0);
  }
}

// The application's recording: names, modes, messages and full-frame requests.
TEST_F(Gif, HotKeyStartsAndStopsWithMessages) {
  std::memcpy(colours, ega_colours, sizeof colours);
  gif_recording g{};
  ::testing::internal::CaptureStderr();
  gif_toggle(&g, screen(), false);
  EXPECT_TRUE(gif_active(&g));
  gif_capture_frame(&g, screen());
  // The screen is unchanged, so without this request the second capture would write nothing and
  // screen0.gif would hold one frame.
  gif_request_full_frame(&g);
  gif_capture_frame(&g, screen());
  gif_toggle(&g, screen(), false);
  EXPECT_FALSE(gif_active(&g));
  // screen0.gif now exists, so this start must move on to screen1.gif. The names expected below
  // also need a directory that begins without such files.
  gif_toggle(&g, screen(), true);
  gif_capture_frame(&g, screen());
  gif_toggle(&g, screen(), true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "GIF writing started [screen0.gif, optimized].\n"
            "GIF writing stopped.\n"
            "GIF writing started [screen1.gif, unoptimized].\n"
            "GIF writing stopped.\n");
  EXPECT_EQ(run_output("identify -format '%w %h|' screen0.gif"), "640 350|640 350|");
  EXPECT_EQ(run_output("identify -format '%w %h|' screen1.gif"), "640 350|");
}

TEST_F(Gif, AllTenThousandNamesTaken) {
  // Empty files are enough, because picking a name only tests whether the file opens.
  for (int n = 0; n < 10000; n++) std::fclose(std::fopen(("screen" + std::to_string(n) + ".gif").c_str(), "wb"));
  std::memcpy(colours, ega_colours, sizeof colours);
  gif_recording g{};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gif_start(&g, screen(), false), -1);
  // The start returns as soon as no name is found, so its own messages must not follow this one.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could not generate filename to write to!\n");
  EXPECT_FALSE(gif_active(&g));
}

}  // namespace
