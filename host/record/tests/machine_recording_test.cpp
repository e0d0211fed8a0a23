// The recorders on a machine record with the machine's own display: built-in
// glyphs, EGA colours, palette changes published by the display module.
#include <cstring>
#include <memory>
#include <string>

#include "gif_test_support.h"
#include "host/pc/machine_api.h"
#include "host/record/machine_recording.h"
#include "host/record/screenshot.h"

namespace {

class MachineRecording : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    m = std::make_unique<machine_state>();
    ASSERT_EQ(machine_init(m.get(), -1), 0);  // mode 3, blinking every 267 ms
    write(0, 0, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x1F);
    write(0, 1, "\xBA quon86   \xBA", 0x1F);
    write(0, 2, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x1F);
    write(14, 1, "\x02 Hello, world! \x03\x04\x05\x06 \xB0\xB1\xB2\xDB", 0x4E);
    write(14, 2, "blinking", 0x8E);
  }
  void TearDown() override {
    machine_release(m.get());
    ScratchDir::TearDown();
  }
  void write(int col, int row, const char *text, uint8_t attr) {
    const int columns = machine_video(m.get()).columns;
    for (int i = 0; text[i]; i++) {
      m->mem[0xB8000 + row * 2 * columns + 2 * (col + i)] = uint8_t(text[i]);
      m->mem[0xB8000 + row * 2 * columns + 2 * (col + i) + 1] = attr;
    }
  }
  std::unique_ptr<machine_state> m;
  gif_recording gif{};  // the recording the program keeps beside the machine
};

TEST_F(MachineRecording, ScreenshotUsesTheBuiltInFontAndColours) {
  ASSERT_EQ(screenshot_take(m.get(), 0), 0);
  EXPECT_EQ(run_output("identify -format '%w %h %k' screen0.png"), "640 350 5");
  // Bright yellow text on red, as the EGA palette has them.
  std::string histogram = run_output("convert screen0.png -format %c histogram:info:-");
  EXPECT_NE(histogram.find("#FFFF55"), std::string::npos) << histogram;
  EXPECT_NE(histogram.find("#AA0000"), std::string::npos);

  // In the hidden half of the blink period the blinking word is gone.
  ASSERT_EQ(screenshot_take(m.get(), 300), 0);
  const std::string word = " -crop 64x14+112+28 -format %k info:";
  EXPECT_EQ(run_output("convert screen0.png" + word), "2");
  EXPECT_EQ(run_output("convert screen1.png" + word), "1");
}

TEST_F(MachineRecording, FortyColumnScreenshotIsStill640Wide) {
  machine_set_video_mode(m.get(), 1);
  display_reset(machine_display(m.get()), false);
  write(0, 0, "\x02 forty columns", 0x1E);
  ASSERT_EQ(screenshot_take(m.get(), 0), 0);
  EXPECT_EQ(run_output("identify -format '%w %h' screen0.png"), "640 400");
}

// A palette change published by the display state makes the next frame full
// and gives it the new colours.
TEST_F(MachineRecording, PaletteChangeDuringAGifRecordingForcesAFullFrame) {
  ::testing::internal::CaptureStderr();
  gif_toggle_machine(&gif, m.get(), false);
  gif_capture_machine(&gif, m.get());
  write(0, 24, "x", 0x07);
  gif_capture_machine(&gif, m.get());
  machine_display(m.get())->palette_regs[14] = 4;  // yellow becomes red
  video_refresh_palette(machine_display(m.get()));
  gif_capture_machine(&gif, m.get());
  gif_toggle_machine(&gif, m.get(), false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "GIF writing started [screen0.gif, optimized].\nGIF writing stopped.\n");
  std::vector<decoded_frame> f = decode_frames("screen0.gif");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1].width * f[1].height, 8 * 14);
  EXPECT_EQ(f[2].width, 640);
  EXPECT_EQ(f[2].height, 350);
  EXPECT_EQ(f[2].local_table, 32);
  run_output("convert screen0.gif -coalesce -alpha off screen0-%d.png");
  std::string last = run_output("convert screen0-2.png -format %c histogram:info:-");
  EXPECT_EQ(last.find("#FFFF55"), std::string::npos) << last;
}

}  // namespace
