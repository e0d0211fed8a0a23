// A GIF recording driven tick by tick from a synthetic screen, with what
// ImageMagick and gifsicle make of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/record/gif_recorder.h"
#include "test_support.h"

struct decoded_frame {
  int width, height, left, top, delay;  // delay in hundredths
  int transparent;                       // index, or -1
  int local_table;                       // entries, or 0 for none
  std::string disposal;
};

// Frame geometry and delays from ImageMagick, transparency, disposal and
// local colour tables from gifsicle.
std::vector<decoded_frame> decode_frames(const std::string &path);

// Every frame composited onto the screen (ImageMagick's coalesce), as RGB.
std::vector<std::vector<uint8_t>> composite_frames(const std::string &path, int width, int height);

class GifRecording : public ScratchDir {
 protected:
  void TearDown() override;

  gif_screen screen();
  void open(bool optimised);
  // Captures n ticks of the current screen.
  void capture(int n = 1);
  void close();

  // What the screen shows at tick t, as RGB.
  std::vector<uint8_t> shown_at(uint32_t t);

  std::vector<uint8_t> font = test_font(16);  // heights up to 16 share the glyphs
  std::vector<uint8_t> page = blank_page();
  uint32_t colours[16];
  int columns = 80, cell_height = 14;
  bool blink_enabled = true, blink_suppressed = false;
  int32_t blink_half = 267;

  gif_recorder *rec = nullptr;
  uint32_t tick = 0;
  std::vector<uint32_t> frame_ticks;  // the ticks that wrote a frame
  std::vector<std::vector<uint8_t>> frame_screens;  // what the screen showed then
  std::string path = "rec.gif";
};
