// -l assets: file formats, type guessing, locks and every failure message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/frontend/assets.h"

// Gives each test a temporary folder and a fresh display. Tests write their input with file(),
// pass its path to load(), and then look at the display's fields and the text that load() caught.
class Assets : public ::testing::Test {
 protected:
  char dir[64] = "/tmp/assets_test.XXXXXX";
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters in place, so dir has to be a writable
    // array and holds the real path only from here on.
    ASSERT_NE(mkdtemp(dir), nullptr);
    reset_display();
  }
  // Also called inside a test to start over between cases. The first call, from SetUp, passes on
  // the null that the field starts with.
  void reset_display() {
    display_destroy(display);
    display = display_create();
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    display_destroy(display);
    std::string cmd = std::string("rm -rf ") + dir;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // A second call with the same name replaces the earlier contents, which CharsetSizes uses to run
  // its cases through one font.chr.
  std::string file(const char *name, const std::vector<uint8_t> &bytes) {
    std::string path = std::string(dir) + "/" + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  // Runs asset_load and returns what it printed on standard error.
  std::string load(const std::string &asset, int *result = nullptr) {
    // The capture spans the asset_load call alone, so an empty string means that the load itself
    // printed nothing.
    testing::internal::CaptureStderr();
    int r = asset_load(display, asset.c_str());
    if (result != nullptr) *result = r;
    return testing::internal::GetCapturedStderr();
  }
  display_state *display = nullptr;
};

static std::vector<uint8_t> bytes(size_t n, uint8_t fill) { return std::vector<uint8_t>(n, fill); }

// The height is the size divided by 256 glyphs: 3584 gives 14 and 4096 gives 16, while 4352 gives
// 17, one above the limit, and 1000 does not divide evenly. The chr2y format doubles the rows, so
// 2048 bytes (8 rows) become 16 and 2304 bytes (9 rows) would need 18 and fail.
TEST_F(Assets, CharsetSizes) {
  struct {
    const char *asset_type;  // "" for a guessed bare name
    size_t size;
    int height;  // 0: the load fails
  } cases[] = {
      {"", 3584, 14},           {"", 4096, 16},           {"", 4352, 0},
      {"", 1000, 0},            {"charset:chr:", 256, 1}, {"charset:chr2y:", 2048, 16},
      {"charset:chr2y:", 2304, 0}, {"charset:chr2y:", 256, 2},
  };
  for (auto c : cases) {
    // A failing case expects the built-in 14-row font to be untouched, so the font of the case
    // before it must be gone.
    reset_display();
    SCOPED_TRACE(std::string(c.asset_type) + std::to_string(c.size));
    std::string path = file("font.chr", bytes(c.size, 0x3C));
    int r;
    std::string err = load(c.asset_type + path, &r);
    if (c.height) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(err, "");
      EXPECT_EQ(display->font_height, c.height);
      EXPECT_EQ(display->font_data[0], 0x3C);
      // A font from a file must outlast the next mode set.
      EXPECT_FALSE(display->font_reset_on_mode_set);
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(err, "Could not load " + path + "!\n");
      EXPECT_EQ(display->font_height, 14);
      EXPECT_EQ(display->font_data[0x41 * 14 + 5], builtin_font_ega[0x41 * 14 + 5]);
    }
  }
}

TEST_F(Assets, PalScalesSixBitValuesOnlyWhenAllAreSixBit) {
  std::vector<uint8_t> pal = bytes(48, 0);
  pal[3 * 1 + 0] = 0x3F;  // colour 1: red 3F, green 20
  pal[3 * 1 + 1] = 0x20;
  // The upper-case extension has to be recognised too; the second half of the test uses a
  // lower-case one.
  std::string path = file("x.PAL", pal);
  EXPECT_EQ(load(path), "");
  EXPECT_EQ(display->display_colours[1], 0xFFFF8100u);  // 0x3F -> 255, 0x20 -> 129
  EXPECT_EQ(display->display_colours[7], 0xFF000000u);

  pal[47] = 0x40;  // one value above 3F: all are 8-bit as they stand
  path = file("X.pal", pal);
  EXPECT_EQ(load(path), "");
  EXPECT_EQ(display->display_colours[1], 0xFF3F2000u);
  EXPECT_EQ(display->display_colours[15], 0xFF000040u);
}

TEST_F(Assets, PalWritesThroughThePaletteRegisters) {
  // Two registers sharing one colour-table entry: the later colour wins.
  display->palette_regs[3] = 5;
  display->palette_regs[9] = 5;
  std::vector<uint8_t> pal = bytes(48, 0);
  pal[3 * 3 + 2] = 0x10;
  pal[3 * 9 + 2] = 0x30;
  EXPECT_EQ(load(file("p.pal", pal)), "");
  // Register 9's blue is 0x30, which scales to 194; register 3's 0x10 would have left 64 in the
  // shared entry.
  EXPECT_EQ(display->dac_table[5][2], 0x30 * 255 / 63);
  EXPECT_EQ(display->display_colours[3], display->display_colours[9]);
}

TEST_F(Assets, PldFillsTheWholeColourTable) {
  std::vector<uint8_t> pld(192);
  // With the top two bits masked off, byte 191 is 63 and scales to 255. Had they been kept, the
  // results below would not match.
  for (int i = 0; i < 192; i++) pld[i] = uint8_t(0xC0 | (i % 64));  // high bits ignored
  EXPECT_EQ(load("palette:pld:" + file("t.pld", pld)), "");
  EXPECT_EQ(display->dac_table[63][2], (191 % 64) * 255 / 63);
  // Colour 15 reads the last table entry, bytes 189 to 191: 61, 62 and 63 scale to 246, 250 and
  // 255.
  EXPECT_EQ(display->display_colours[15], 0xFF000000u | ((189 % 64) * 255 / 63) << 16 |
                                               ((190 % 64) * 255 / 63) << 8 | ((191 % 64) * 255 / 63));
  int r;
  // One byte short of 64 entries of three bytes is refused.
  EXPECT_EQ(load("palette:pld:" + file("short.pld", bytes(191, 0)), &r),
            "Could not load " + std::string(dir) + "/short.pld!\n");
  EXPECT_EQ(r, -1);
}

// The font and the palette lock separately: the palette still loads after the font is locked. A
// locked-out asset reports success, so a caller cannot tell from the result that nothing changed.
TEST_F(Assets, LocksHoldAgainstLaterAssets) {
  std::string a = file("a.chr", bytes(256 * 8, 0xAA)), b = file("b.chr", bytes(256 * 8, 0xBB));
  EXPECT_EQ(load("!" + a), "");
  EXPECT_EQ(load(b), "");  // accepted, changes nothing
  video_set_builtin_font(display, true);  // as a later mode set would
  EXPECT_EQ(display->font_data[0], 0xAA);
  EXPECT_EQ(display->font_height, 8);

  std::string pal = file("first.pal", bytes(48, 0x3F));
  EXPECT_EQ(load("!palette:pal:" + pal), "");
  EXPECT_EQ(load(file("second.pld", bytes(192, 0))), "");
  // White comes from the first file's 0x3F bytes; the second file, all zero, would have made this
  // black.
  EXPECT_EQ(display->display_colours[4], 0xFFFFFFFFu);
  // The program's own palette services still work.
  display->dac_table[display->palette_regs[4]][0] = 0;
  video_refresh_palette(display);
  // Red is now 0 while green and blue stay full, so the lock does not stop direct changes to the
  // colour table.
  EXPECT_EQ(display->display_colours[4], 0xFF00FFFFu);
}

TEST_F(Assets, DefaultFontsNeverLockAndOtherNamesDoNothing) {
  // The leading "!" has no effect here, as the unlocked flag below shows; otherwise the next
  // default font could not replace this one.
  EXPECT_EQ(load("!charset:default:cga"), "");
  EXPECT_EQ(display->font_height, 16);
  EXPECT_FALSE(display->charset_locked);
  EXPECT_FALSE(display->font_reset_on_mode_set);
  EXPECT_EQ(load("charset:default:ega"), "");
  EXPECT_EQ(display->font_height, 14);
  // This name prints nothing and the height stays at the 14 rows that the ega font set.
  EXPECT_EQ(load("charset:default:vga"), "");
  EXPECT_EQ(display->font_height, 14);
}

TEST_F(Assets, FailureMessages) {
  std::string d = dir;
  file("empty.chr", {});
  // As a chr font these 256 bytes would be valid, one row per glyph, so the failures with this
  // file come from the format or type named in the asset.
  file("odd.txt", bytes(256, 0));
  struct {
    std::string asset, message;
  } cases[] = {
      {"ab", "Could not guess type of ab!\n"},
      {"font.fnt", "Could not guess type of font.fnt!\n"},
      {d + "/none.chr", "Could not open " + d + "/none.chr!\n"},
      {d + "/empty.chr", "Could not read " + d + "/empty.chr!\n"},
      {"charset:chr:" + d, "Could not read " + d + "!\n"},  // a directory
      {"charset:" + d + "/odd.txt", "Could not load " + d + "/odd.txt!\n"},  // no format
      {"picture:png:" + d + "/odd.txt", "Could not load " + d + "/odd.txt!\n"},
      {"averyveryverylongtype:chr:" + d + "/odd.txt", "Could not load " + d + "/odd.txt!\n"},
  };
  for (auto &c : cases) {
    int r;
    EXPECT_EQ(load(c.asset, &r), c.message);
    EXPECT_EQ(r, -1);
  }
  // None of the failed loads may have touched the font.
  EXPECT_EQ(display->font_height, 14);
}
