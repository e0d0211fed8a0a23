// The video adapter's registers and the game port's axis timers.
#include <gtest/gtest.h>

#include "host/pc/machine_api.h"
#include "host/pc/ports.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

TEST(VideoPorts, StatusReportsRetraceOnceAndTogglesDisplayEnable) {
  pc_test_machine t;
  machine_state *m = t.m;
  machine_vertical_retrace(m);  // the front end after a frame
  uint16_t reads[4];
  for (auto &r : reads) r = pc_port_in(m, 0x3DA);
  EXPECT_EQ(reads[0], 0x08);
  EXPECT_EQ(reads[1], 0x01);
  EXPECT_EQ(reads[2], 0x00);
  EXPECT_EQ(reads[3], 0x01);
  struct {
    uint16_t port;
    uint8_t value;
    uint16_t read_back;
  } registers[] = {{0x3D4, 0x0E, 0x0E}, {0x3D9, 0x05, 0x05}, {0x3D5, 0x12, 0}};
  for (const auto &r : registers) {
    pc_port_out(m, r.port, r.value);
    EXPECT_EQ(pc_port_in(m, r.port), r.read_back) << std::hex << r.port;
  }
  EXPECT_EQ(pc_port_in(m, 0x60), 0);  // no device: 0
}

TEST(GamePort, AxisTimersCountDownOnReadsAndTrackPending) {
  pc_test_machine t;
  machine_state *m = t.m;
  m->dev.joy_reload_x = 3;
  m->dev.joy_reload_y = 1;
  EXPECT_EQ(pc_port_in(m, 0x201), 0xF0);  // not triggered: buttons up, no axis bits
  pc_port_out(m, 0x201, 0);
  EXPECT_EQ(m->slice_holds, 2);
  EXPECT_EQ(pc_port_in(m, 0x201), 0xF3);
  EXPECT_EQ(m->slice_holds, 1);           // Y ran out
  pc_port_out(m, 0x201, 0);               // retrigger: only the stopped axis counts again
  EXPECT_EQ(m->slice_holds, 2);
  uint16_t seen[4];
  for (auto &s : seen) s = pc_port_in(m, 0x201);
  EXPECT_EQ(seen[0], 0xF3);
  EXPECT_EQ(seen[1], 0xF1);
  EXPECT_EQ(seen[2], 0xF1);
  EXPECT_EQ(seen[3], 0xF0);
  EXPECT_EQ(m->slice_holds, 0);
}

}  // namespace
