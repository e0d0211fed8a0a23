/*
 * Drives a GIF recording one tick at a time and reads the finished file back through ImageMagick
 * and gifsicle. capture passes the current page, font and colours to the recorder and, for ticks
 * that added a frame, keeps the tick number and the picture shown_at expects. Tests can compare
 * these with the results of decode_frames and composite_frames. open must come before capture, and
 * close before the file is decoded.
 */
#include "gif_test_support.h"

#include <cstring>
#include <sstream>

std::vector<decoded_frame> decode_frames(const std::string &path) {
  std::vector<decoded_frame> frames;
  std::istringstream im(run_output("identify -format '%w %h %X %Y %T\\n' " + path));
  decoded_frame f{};
  while (im >> f.width >> f.height >> f.left >> f.top >> f.delay) {
    f.transparent = -1;
    f.local_table = 0;
    frames.push_back(f);
  }
  // gifsicle: "+ image #N WxH [at X,Y] [transparent T]", then "local color
  // table [N]" and "disposal D delay S" lines for that image.
  std::istringstream gs(run_output("gifsicle --info " + path));
  std::string line;
  int index = -1;
  while (std::getline(gs, line)) {
    if (line.find("+ image #") != std::string::npos) {
      // Both tools list frames in file order, so this index pairs gifsicle's images with
      // ImageMagick's entries; surplus images only move it on, for the count check at the end.
      index++;
      size_t t = line.find("transparent ");
      if (index < int(frames.size()) && t != std::string::npos) frames[index].transparent = std::stoi(line.substr(t + 12));
    } else if (index >= 0 && index < int(frames.size())) {
      size_t l = line.find("local color table [");
      if (l != std::string::npos) frames[index].local_table = std::stoi(line.substr(l + 19));
      size_t d = line.find("disposal ");
      if (d != std::string::npos) frames[index].disposal = line.substr(d + 9, line.find(' ', d + 9) - d - 9);
    }
  }
  if (index + 1 != int(frames.size())) ADD_FAILURE() << "gifsicle and ImageMagick disagree on the frame count";
  return frames;
}

std::vector<std::vector<uint8_t>> composite_frames(const std::string &path, int width, int height) {
  run_output("convert " + path + " -coalesce -alpha off -depth 8 rgb:" + path + ".rgb");
  std::vector<uint8_t> all = read_file(path + ".rgb");
  const size_t size = size_t(width) * size_t(height) * 3;
  std::vector<std::vector<uint8_t>> frames;
  // A trailing partial frame is left out here and caught by the remainder check; 640x350 takes
  // 672000 bytes a frame.
  for (size_t at = 0; at + size <= all.size(); at += size) frames.emplace_back(all.begin() + long(at), all.begin() + long(at + size));
  EXPECT_EQ(all.size() % size, 0u);
  return frames;
}

void GifRecording::TearDown() {
  if (rec) close();
  ScratchDir::TearDown();
}

gif_screen GifRecording::screen() {
  return gif_screen{{page.data(), columns, font.data(), 8, cell_height}, colours, blink_enabled, blink_suppressed,
                    blink_half};
}

void GifRecording::open(bool optimised) {
  std::memcpy(colours, ega_colours, sizeof colours);
  int error = 0;
  rec = gif_recorder_open(path.c_str(), screen(), optimised, &error);
  ASSERT_NE(rec, nullptr);
}

void GifRecording::capture(int n) {
  for (int i = 0; i < n; i++) {
    // A changed pending_delay_pos is taken as the sign that this tick wrote a frame.
    const long before = rec->pending_delay_pos;
    gif_recorder_capture(rec, screen());
    if (rec->pending_delay_pos != before) {
      frame_ticks.push_back(tick);
      frame_screens.push_back(shown_at(tick));
    }
    tick++;
  }
}

void GifRecording::close() {
  gif_recorder_close(rec);
  rec = nullptr;
}

std::vector<uint8_t> GifRecording::shown_at(uint32_t t) {
  // Blinking characters are hidden in every odd run of half-period / 55 ticks.
  int phase = BLINK_PHASE_OFF;
  // A half period of 267 gives 267 / 55 = 4, so ticks 0 to 3 are visible and 4 to 7 hidden; below
  // 55 the quotient would be 0, hence the > 54 test before the division.
  if (blink_enabled)
    phase = !blink_suppressed && blink_half > 54 && (t / uint32_t(blink_half / 55)) % 2 ? BLINK_PHASE_HIDDEN
                                                                                        : BLINK_PHASE_VISIBLE;
  text_view v{page.data(), columns, font.data(), 8, cell_height};
  std::vector<uint8_t> pixels(size_t(text_picture_width(v)) * size_t(text_picture_height(v)));
  raster_page(pixels.data(), v, phase);
  return to_rgb(pixels, colours);
}
