// Random recordings: pages, geometry (40/80 columns, glyph heights 1..16),
// palette changes, full-frame requests and blink settings chosen by the
// input, tick after tick. The sanitizers catch any access outside the page,
// the pixel buffer or the coder's tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/record/gif_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  std::vector<uint8_t> font(256 * 16);
  for (size_t i = 0; i < font.size(); i++) font[i] = uint8_t(i * 37 + (i >> 5));
  std::vector<uint8_t> page(TEXT_PAGE_BYTES);
  uint32_t colours[16];
  for (int i = 0; i < 16; i++) colours[i] = 0xFF000000u | uint32_t(i) * 0x111111u;
  gif_screen s{{page.data(), 80, font.data(), 8, 14}, colours, true, false, 267};

  int error = 0;
  gif_recorder *r = gif_recorder_open("fuzz-recording.gif", s, next() & 1, &error);
  if (!r) return 0;
  while (at < size) {
    const uint8_t op = next();
    switch (op % 8) {
      case 0: s.view.columns = next() & 1 ? 80 : 40; break;
      case 1: s.view.cell_height = 1 + next() % 16; break;
      case 2: colours[next() % 16] = 0xFF000000u | uint32_t(next()) << 8; break;
      case 3: r->full_frame = true; break;
      case 4:
        s.blink_enabled = next() & 1;
        s.blink_suppressed = next() & 1;
        s.blink_half_period_ms = int32_t(next()) * 4 - 8;
        break;
      default: {  // a run of cells
        size_t cell = (size_t(next()) << 8 | next()) % 2000, n = next() % 64;
        for (size_t i = 0; i < n && cell + i < 2000; i++) {
          page[2 * (cell + i)] = next();
          page[2 * (cell + i) + 1] = next();
        }
      }
    }
    for (int ticks = op >> 6; ticks >= 0; ticks--) gif_recorder_capture(r, s);
  }
  gif_recorder_close(r);
  return 0;
}
