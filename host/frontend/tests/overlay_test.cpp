// The settings overlay on a real machine: its layout in the text page, its
// keys, the settings it changes and the exact restore of the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/frontend/overlay.h"
#include "host/pc/machine_api.h"

namespace {

class Overlay : public ::testing::Test {
 protected:
  std::unique_ptr<machine_state> m{new machine_state};
  speaker_volume volume_level{0};  // the program's, which the overlay changes
  void SetUp() override {
    ASSERT_EQ(machine_init(m.get(), -1), 0);
    for (int i = 0; i < TEXT_PAGE_BYTES; i++) m->mem[TEXT_PAGE_LINEAR + i] = uint8_t(i * 7 + 3);
    volume_level = 12;
  }
  void TearDown() override {
    while (overlay_is_open(m.get())) press(27, 1);  // leave none open for the next test
    machine_release(m.get());
  }
  int columns() const { return machine_video(m.get()).columns; }
  uint8_t ch(int row, int col) const { return m->mem[TEXT_PAGE_LINEAR + (row * columns() + col) * 2]; }
  uint8_t attr(int row, int col) const { return m->mem[TEXT_PAGE_LINEAR + (row * columns() + col) * 2 + 1]; }
  std::string text(int row, int col, int n) const {
    std::string s;
    for (int i = 0; i < n; i++) s += char(ch(row, col + i));
    return s;
  }
  // One key, then one more pass that draws its outcome (a pass draws first
  // and then handles a key).
  void press(uint16_t character, uint16_t scancode) {
    machine_key_type(m.get(), character, scancode);
    overlay_step(m.get());
    overlay_step(m.get());
  }
};

TEST_F(Overlay, LayoutIn80And40Columns) {
  for (uint8_t mode : {3, 1}) {
    SCOPED_TRACE(mode);
    machine_set_video_mode(m.get(), mode);
    const int X = mode == 3 ? 22 : 2, M = X + 2, cols = mode == 3 ? 80 : 40;
    uint8_t before = attr(6, X + 36);
    ui_activate(m.get(), &volume_level);
    ASSERT_TRUE(overlay_is_open(m.get()));
    overlay_step(m.get());
    EXPECT_EQ(ch(5, X), 0xC9);
    EXPECT_EQ(ch(5, X + 35), 0xBB);
    EXPECT_EQ(ch(18, X), 0xC8);
    EXPECT_EQ(ch(18, X + 35), 0xBC);
    EXPECT_EQ(ch(5, X + 1), 0xCD);
    EXPECT_EQ(ch(17, X + 35), 0xBA);
    EXPECT_EQ(attr(5, X), 0x1F);
    EXPECT_EQ(ch(7, X + 5), 0);  // background
    EXPECT_EQ(attr(7, X + 5), 0x10);
    const std::string title = "quon " QUON_VERSION;
    EXPECT_EQ(text(6, (cols - int(title.size())) / 2, int(title.size())), title);
    EXPECT_EQ(attr(6, (cols - 10) / 2), 0x1E);
    EXPECT_EQ(text(9, (cols - 32) / 2, 32), "F9         turbo (hold)         ");
    EXPECT_EQ(text(14, M, 15), "> Volume: 20%  ");
    EXPECT_EQ(attr(14, M), 0x1F);
    EXPECT_EQ(attr(14, M + 2), 0x1E);
    EXPECT_EQ(attr(14, M + 10), 0x1F);
    EXPECT_EQ(text(15, M, 24), "  Player step sound: [x]");
    EXPECT_EQ(text(16, M, 23), "  Blinking allowed: [x]");
    EXPECT_EQ(text(17, M, 6), "  Exit");
    // The shadow keeps the characters and dims the colours.
    EXPECT_EQ(ch(6, X + 36), uint8_t((6 * cols + X + 36) * 2 * 7 + 3));
    uint8_t fg = before & 15;
    EXPECT_EQ(attr(6, X + 36), fg >= 9 ? fg - 8 : fg == 7 ? 8 : 0);
    press(27, 1);
    EXPECT_FALSE(overlay_is_open(m.get()));
    for (int i = 0; i < TEXT_PAGE_BYTES; i++)
      ASSERT_EQ(m->mem[TEXT_PAGE_LINEAR + i], uint8_t(i * 7 + 3)) << "byte " << i;
  }
}

TEST_F(Overlay, MenuKeys) {
  ui_activate(m.get(), &volume_level);
  press(0, 87);  // F11 itself arrives first and is ignored
  EXPECT_EQ(text(14, 24, 1), ">");
  struct {
    uint16_t character, scancode;
    int volume, cursor_row;
    const char *shown;  // row 14 from the menu column
  } steps[] = {
      {13, 28, 18, 14, "> Volume: 30%  "}, {77, 50, 24, 14, "> Volume: 40%  "},
      {0, 72, 24, 17, "  Volume: 40%  "},  // Up from Volume wraps to Exit
      {77, 50, 24, 17, "  Volume: 40%  "},  // "M" on Exit does not close
      {0, 80, 24, 14, "> Volume: 40%  "},  // Down from Exit wraps to Volume
  };
  for (auto &s : steps) {
    press(s.character, s.scancode);
    ASSERT_TRUE(overlay_is_open(m.get()));
    EXPECT_EQ(volume_level.load(), s.volume);
    EXPECT_EQ(ch(s.cursor_row, 24), '>');
    EXPECT_EQ(text(14, 24, 15), s.shown);
  }
  press(0, 80);  // Player step sound
  press(13, 28);
  EXPECT_FALSE(machine_step_sound(m.get()));
  EXPECT_EQ(text(15, 24, 24), "> Player step sound: [ ]");
  press(0, 80);  // Blinking allowed
  press(13, 28);
  EXPECT_TRUE(machine_video(m.get()).blink_suppressed);
  EXPECT_EQ(text(16, 24, 23), "> Blinking allowed: [ ]");
  press(0, 80);  // Exit
  press(13, 28);
  EXPECT_FALSE(overlay_is_open(m.get()));
}

TEST_F(Overlay, VolumeCycles) {
  struct {
    int start;
    const char *shown[3];
  } cases[] = {{60, {"100%", "0%  ", "10% "}}, {9, {"15% ", "25% ", "35% "}}};
  for (auto &c : cases) {
    volume_level = uint8_t(c.start);
    ui_activate(m.get(), &volume_level);
    overlay_step(m.get());
    for (const char *shown : c.shown) {
      EXPECT_EQ(text(14, 34, 4), shown) << c.start;
      press(13, 28);
    }
    press(27, 1);
  }
  volume_level = 57;
  ui_activate(m.get(), &volume_level);
  press(13, 28);
  EXPECT_EQ(volume_level.load(), 0);  // 57 is above 54: back to 0
}

TEST_F(Overlay, OpeningSilencesTheSpeaker) {
  speaker_event e[4];
  machine_take_speaker_events(m.get(), e, 4);
  ui_activate(m.get(), &volume_level);
  ASSERT_EQ(machine_take_speaker_events(m.get(), e, 4), 1);
  EXPECT_EQ(e[0].kind, SPEAKER_SILENCE);
}

}  // namespace
