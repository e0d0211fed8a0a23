// Screenshots are read back with libpng's own decoder and with ImageMagick,
// never with anything of ours.
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "host/record/record_file.h"
#include "host/record/screenshot.h"
#include "test_support.h"

namespace {

// The header fields are kept as stored in the file, while indexes are unpacked, row after row
// without padding, so pixel (x, y) is at y * width + x.
struct decoded_png {
  unsigned width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<uint32_t> palette;  // 0xFFRRGGBB
  std::vector<uint8_t> indexes;   // one byte per pixel
};

// Reads a palette PNG with libpng's low-level reader.
decoded_png read_palette_png(const std::string &path) {
  decoded_png out;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "no file " << path;
    return out;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so this branch releases the reader and the file
  // and returns an empty picture, whose zero sizes also fail the caller's checks.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng rejected " << path;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return decoded_png{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // The header fields are read before png_read_update_info, which would change a smaller bit depth
  // to the unpacked 8.
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  // These palette entries carry no alpha, so 0xFF is put on top to match the colour tables: red
  // 0x10, green 0x20, blue 0x30 becomes 0xFF102030.
  if (png_get_PLTE(png, info, &plte, &entries))
    for (int i = 0; i < entries; i++)
      out.palette.push_back(0xFF000000u | unsigned(plte[i].red) << 16 | unsigned(plte[i].green) << 8 | plte[i].blue);
  // Spreads pixels of fewer than 8 bits to one byte each; without it a 4-bit row of 640 pixels
  // would arrive as 320 bytes, two pixels in each.
  png_set_packing(png);
  png_read_update_info(png, info);
  out.indexes.resize(size_t(out.width) * out.height);
  for (unsigned y = 0; y < out.height; y++) png_read_row(png, &out.indexes[size_t(y) * out.width], nullptr);
  // Reads on to the end of the image, so damage after the pixel data is reported too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

// A palette with no two equal entries, so a wrong index cannot hide.
const uint32_t distinct_colours[16] = {
    0xFF010203, 0xFF102030, 0xFF203040, 0xFF304050, 0xFF405060, 0xFF506070, 0xFF607080, 0xFF708090,
    0xFF8090A0, 0xFF90A0B0, 0xFFA0B0C0, 0xFFB0C0D0, 0xFFC0D0E0, 0xFFD0E0F0, 0xFFE0F0FF, 0xFFF0FF0F,
};

class Screenshot : public ScratchDir {};

struct cell_case {
  const char *name;
  int columns, font_height, phase;
  uint8_t attr;
  int expect_fg, expect_bg;  // colour numbers of the 'L' cell's left and right halves
};

// One 'L' cell at column 3, row 2 over a blank screen: its left half is
// foreground, its right half background, each glyph pixel doubled in 40
// columns; blinking attributes follow the phase.
TEST_F(Screenshot, CellPixelsSizeAndPaletteReadBackWithLibpng) {
  // Attribute 0x1E is colour 14 on 1. 0x9E adds the top bit: with blinking on it still means 14 on
  // 1, and in the hidden phase the foreground takes the background's 1; with blinking off the bit
  // brightens the background, 1 + 8 = 9.
  const cell_case cases[] = {
      {"80 columns, 8x14", 80, 14, BLINK_PHASE_VISIBLE, 0x1E, 14, 1},
      {"8x16 font", 80, 16, BLINK_PHASE_VISIBLE, 0x1E, 14, 1},
      {"40 columns", 40, 14, BLINK_PHASE_VISIBLE, 0x1E, 14, 1},
      {"blink visible half", 80, 14, BLINK_PHASE_VISIBLE, 0x9E, 14, 1},
      {"blink hidden half", 80, 14, BLINK_PHASE_HIDDEN, 0x9E, 1, 1},
      {"blinking disabled: bright background", 80, 14, BLINK_PHASE_OFF, 0x9E, 14, 9},
  };
  for (const cell_case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> font = test_font(c.font_height), page = blank_page();
    put_cell(page, c.columns, 3, 2, 'L', c.attr);
    text_view v{page.data(), c.columns, font.data(), 8, c.font_height};
    ASSERT_EQ(screenshot_write_png("shot.png", v, c.phase, distinct_colours), 0);

    decoded_png png = read_palette_png("shot.png");
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 25u * unsigned(c.font_height));
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(png.palette[i], distinct_colours[i]) << "entry " << i;

    // In 40 columns cells are 16 pixels wide, so the 'L' starts at x 48: 48 to 55 are foreground
    // and 56 to 63 background. In 80 columns it covers x 24 to 31, split at 28.
    const int scale = c.columns == 40 ? 2 : 1, cell_w = 8 * scale;
    const int x0 = 3 * cell_w, y0 = 2 * c.font_height;
    // Mismatches are counted, giving one failure per case and not one for each of up to 256000
    // pixels.
    int wrong = 0;
    for (unsigned y = 0; y < png.height; y++)
      for (unsigned x = 0; x < png.width; x++) {
        int expect = 0;
        bool inside = int(x) >= x0 && int(x) < x0 + cell_w && int(y) >= y0 && int(y) < y0 + c.font_height;
        if (inside) expect = int(x) - x0 < 4 * scale ? c.expect_fg : c.expect_bg;
        wrong += png.indexes[y * png.width + x] != expect;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// ImageMagick sees the same picture: a page of every character and attribute
// converts to the RGB pixels the palette gives.
TEST_F(Screenshot, ImageMagickDecodesTheSameColours) {
  std::vector<uint8_t> font = test_font(14), page(TEXT_PAGE_BYTES);
  // Fills 80 x 25 cells. As 7 is odd, i * 7 modulo 256 runs through all 256 attributes, and with
  // blinking off the top bit selects bright backgrounds.
  for (size_t i = 0; i < 2000; i++) {
    page[2 * i] = uint8_t("LT \xDB"[i % 4]);
    page[2 * i + 1] = uint8_t(i * 7);
  }
  text_view v{page.data(), 80, font.data(), 8, 14};
  ASSERT_EQ(screenshot_write_png("every.png", v, BLINK_PHASE_OFF, ega_colours), 0);
  EXPECT_EQ(run_output("identify -format '%w %h %m' every.png"), "640 350 PNG");
  // One index per pixel; to_rgb turns them into the 672000 bytes that ImageMagick should write.
  std::vector<uint8_t> expect(640 * 350);
  raster_page(expect.data(), v, BLINK_PHASE_OFF);
  run_output("convert every.png -depth 8 rgb:every.rgb");
  EXPECT_TRUE(read_file("every.rgb") == to_rgb(expect, ega_colours));
}

// A save takes the lowest free number: with screen0.png removed the third goes there and not to
// screen2.png.
TEST_F(Screenshot, NamesCountUpAndReuseAFreedNumber) {
  std::vector<uint8_t> font = test_font(14), page = blank_page();
  text_view v{page.data(), 80, font.data(), 8, 14};
  ASSERT_EQ(screenshot_save(v, BLINK_PHASE_OFF, ega_colours), 0);
  ASSERT_EQ(screenshot_save(v, BLINK_PHASE_OFF, ega_colours), 0);
  EXPECT_TRUE(file_exists("screen0.png") && file_exists("screen1.png"));
  ASSERT_EQ(unlink("screen0.png"), 0);
  ASSERT_EQ(screenshot_save(v, BLINK_PHASE_OFF, ega_colours), 0);
  EXPECT_EQ(run_output("identify -format '%w %h ' screen0.png screen1.png"), "640 350 640 350 ");
  EXPECT_FALSE(file_exists("screen2.png"));
}

TEST_F(Screenshot, AllTenThousandNamesTakenPrintsAndWritesNothing) {
  // Empty files are enough, as a name counts as taken once it exists; 9999 is the last number
  // tried.
  for (int n = 0; n < 10000; n++) std::fclose(std::fopen(("screen" + std::to_string(n) + ".png").c_str(), "wb"));
  std::vector<uint8_t> font = test_font(14), page = blank_page();
  text_view v{page.data(), 80, font.data(), 8, 14};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(screenshot_save(v, BLINK_PHASE_OFF, ega_colours), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could not generate filename to write to!\n");
  EXPECT_FALSE(file_exists("screen10000.png"));
}

// A name that does not exist for reading but cannot be created either: a
// dangling link into a missing directory.
TEST_F(Screenshot, UncreatableFileIsReported) {
  ASSERT_EQ(symlink("missing-dir/x.png", "screen0.png"), 0);
  std::vector<uint8_t> font = test_font(14), page = blank_page();
  text_view v{page.data(), 80, font.data(), 8, 14};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(screenshot_save(v, BLINK_PHASE_OFF, ega_colours), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could not open file 'screen0.png' for writing!\n");
}

// The expected phase is the parity of t / half: 266 / 267 = 0 is visible, 267 to 533 give 1 and
// are hidden, 534 gives 2. At t = 400 a half period of 267 would hide the text, so the first two
// rows show that disabling or suppressing wins; a half period of zero or less stays visible. The
// largest t gives 16086019, odd and so hidden, which holds only if t is treated as unsigned.
TEST(BlinkPhase, HiddenInTheSecondHalfOfEachPeriod) {
  struct {
    bool enabled, suppressed;
    int32_t half;
    uint32_t t;
    int phase;
  } cases[] = {
      {false, false, 267, 400, BLINK_PHASE_OFF},     {true, true, 267, 400, BLINK_PHASE_VISIBLE},
      {true, false, 0, 400, BLINK_PHASE_VISIBLE},    {true, false, -5, 400, BLINK_PHASE_VISIBLE},
      {true, false, 267, 0, BLINK_PHASE_VISIBLE},    {true, false, 267, 266, BLINK_PHASE_VISIBLE},
      {true, false, 267, 267, BLINK_PHASE_HIDDEN},   {true, false, 267, 533, BLINK_PHASE_HIDDEN},
      {true, false, 267, 534, BLINK_PHASE_VISIBLE},  {true, false, 267, 0xFFFFFFFFu, BLINK_PHASE_HIDDEN},
  };
  for (const auto &c : cases)
    EXPECT_EQ(blink_phase_at(c.enabled, c.suppressed, c.half, c.t), c.phase) << c.half << " at " << c.t;
}

}  // namespace
