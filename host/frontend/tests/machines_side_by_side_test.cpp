// Machines built side by side in one process each keep their own display:
// LOOK.COM loads its own glyphs into one and changes colour 1 differently in
// the others, one of which has a character set from an -l asset. Each
// machine's F12 screenshot (decoded by libpng) shows its own glyphs and
// colours, and each publishes its own changes for a frame loop to take.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/frontend/assets.h"
#include "host/pc/machine_api.h"
#include "host/record/machine_recording.h"

namespace {

struct picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

picture read_png(const std::string &path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture{};
  }
  p.width = int(image.width);
  p.height = int(image.height);
  return p;
}

// Row `row` of glyph c as each machine shows it.
uint8_t builtin_row(int c, int row) { return builtin_font_ega[c * 14 + row]; }
uint8_t program_row(int c, int row) { return uint8_t(c + 0x11 * (row / 2)); }  // LOOK.COM's 8 lines, doubled
uint8_t asset_row(int c, int row) { return uint8_t(c * 3 + 0x25 * row); }     // the 10-line asset below

constexpr int ASSET_ROWS = 10;
constexpr uint32_t YELLOW = 0xFFFF55;  // colour 14, which nobody changes

struct machine_case {
  const char *what;
  const char *tail;  // LOOK.COM's command tail
  bool asset_font;   // a character set loaded with -l before the program runs
  int cell_height;
  uint8_t (*glyph_row)(int c, int row);
  uint32_t colour_1;  // 0xRRGGBB, as the program left it
};

class MachinesSideBySide : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir), nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    ASSERT_EQ(chdir(dir), 0);  // where the screenshots go
  }
  void TearDown() override {
    for (auto &m : machines) machine_release(m.get());
    ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    if (!HasFailure()) EXPECT_EQ(std::system(("rm -rf " + std::string(dir)).c_str()), 0);
  }
  char dir[64] = "/tmp/machines_side_by_side.XXXXXX";
  std::string old_cwd;
  std::vector<std::unique_ptr<machine_state>> machines;
};

TEST_F(MachinesSideBySide, EachShowsItsOwnGlyphsAndColours) {
  const machine_case cases[] = {
      {"built-in font, colour 1 green", "P", false, 14, builtin_row, 0x00AA00},
      {"the program's own font, colour 1 red", "F", false, 16, program_row, 0xFF0000},
      {"an asset's font, colour 1 green", "P", true, ASSET_ROWS, asset_row, 0x00AA00},
  };
  std::FILE *f = std::fopen("font.chr", "wb");
  ASSERT_NE(f, nullptr);
  for (int c = 0; c < 256; c++)
    for (int row = 0; row < ASSET_ROWS; row++) std::fputc(asset_row(c, row), f);
  std::fclose(f);

  // Every machine is built before any runs, and all live to the end.
  for (const machine_case &c : cases) {
    machines.push_back(std::make_unique<machine_state>());
    ASSERT_EQ(machine_init(machines.back().get(), -1), 0) << c.what;
    ASSERT_EQ(machine_set_host_dir(machines.back().get(), LOOK_DIR), 0);
  }
  for (size_t i = 0; i < machines.size(); i++)
    if (cases[i].asset_font) ASSERT_EQ(asset_load(machine_display(machines[i].get()), "charset:chr:font.chr"), 0);
  for (size_t i = 0; i < machines.size(); i++) {
    ASSERT_EQ(machine_load_program(machines[i].get(), "LOOK.COM", cases[i].tail), MACHINE_OK);
    ASSERT_TRUE(machine_run_until_stopped(machines[i].get(), 10)) << cases[i].what;
  }
  for (auto &m : machines) ASSERT_EQ(screenshot_take(m.get(), 0), 0);

  for (size_t i = 0; i < machines.size(); i++) {
    const machine_case &c = cases[i];
    SCOPED_TRACE(c.what);
    picture p = read_png("screen" + std::to_string(i) + ".png");
    ASSERT_EQ(p.width, 640);  // else it did not decode
    EXPECT_EQ(p.height, 25 * c.cell_height);
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < c.cell_height; y++)
      for (int x = 0; x < 16; x++) {  // the cells "A" and "B"
        const bool set = (c.glyph_row('A' + x / 8, y) >> (7 - x % 8)) & 1;
        if (p.at(x, y) != (set ? YELLOW : c.colour_1) && wrong++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first_x << "," << first_y;

    // What a frame loop on this machine would take to its renderer.
    display_changes changes;
    display_take_changes(machine_display(machines[i].get()), &changes);
    EXPECT_TRUE(changes.charset);
    EXPECT_EQ(changes.height, c.cell_height);
    EXPECT_EQ(changes.font['B' * c.cell_height + 3], c.glyph_row('B', 3));
    EXPECT_TRUE(changes.palette);
    EXPECT_EQ(changes.colours[1], 0xFF000000u | c.colour_1);
  }
}

}  // namespace
