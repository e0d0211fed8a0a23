// What the front end does to the machine through its door: the audio
// device's turn at the speaker stream, the video mode, and the files it
// looks for and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pc/bios_data.h"
#include "host/pc/machine_api.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

// A stand-in for the device's synthesis: sees what is pending, plays up to
// `played_to_ms` and drops every event but the last, as the synthesis does
// once they are done (the last one is the speaker's current state).
struct fake_device {
  double played_to_ms = 0;
  std::vector<speaker_event> seen;
  static double render(void *ctx, speaker_event *events, int *count) {
    auto *d = static_cast<fake_device *>(ctx);
    d->seen.assign(events, events + *count);
    if (*count > 1) {
      events[0] = events[*count - 1];
      *count = 1;
    }
    return d->played_to_ms;
  }
  // The times of what one buffer gets after a silence at tick_ms.
  std::vector<double> after_silence_at(machine_state *m, double tick_ms) {
    machine_set_speaker_clock(m, tick_ms);
    machine_speaker_silence(m);
    machine_audio_render(m, render, this);
    std::vector<double> times;
    for (const speaker_event &e : seen) times.push_back(e.time_ms);
    return times;
  }
};

// A silence cannot take effect before what the device already played: the
// cursor a render returns times it; starting the device forgets the cursor.
TEST(MachineAudio, RenderGetsThePendingEventsAndItsCursorTimesTheNextSilence) {
  pc_test_machine t;
  machine_state *m = t.m;
  fake_device device;
  device.played_to_ms = 5000.5;
  EXPECT_EQ(device.after_silence_at(m, 1000), (std::vector<double>{1000}));
  EXPECT_EQ(device.seen[0].kind, SPEAKER_SILENCE);
  EXPECT_EQ(device.after_silence_at(m, 1200), (std::vector<double>{1000, 5000}));  // not before the played audio
  machine_audio_start(m, 3.0);
  EXPECT_EQ(device.after_silence_at(m, 1300), (std::vector<double>{5000, 1300}));
  EXPECT_EQ(machine_note_delay(m), 3.0);
  machine_audio_start(m, -1);  // no delay asked: the one set stays
  EXPECT_EQ(machine_note_delay(m), 3.0);
}

TEST(MachineVideo, SettingTheModeMovesColumnsAndBiosDataAndKeepsThePage) {
  pc_test_machine t;
  machine_state *m = t.m;
  m->mem[TEXT_PAGE_LINEAR] = 'Q';
  m->regs[REG_AX] = 0x1234;
  struct {
    uint8_t mode;
    int columns;
  } cases[] = {{1, 40}, {0, 40}, {3, 80}, {2, 80}};
  for (const auto &c : cases) {
    machine_set_video_mode(m, c.mode);
    EXPECT_EQ(machine_video(m).mode, c.mode);
    EXPECT_EQ(machine_video(m).columns, c.columns) << int(c.mode);
    EXPECT_EQ(mem_read8(m, BIOS_VIDEO_MODE), c.mode);
    EXPECT_EQ(mem_read16(m, BIOS_SCREEN_COLUMNS), c.columns);
  }
  EXPECT_EQ(m->mem[TEXT_PAGE_LINEAR], 'Q');
  EXPECT_EQ(m->regs[REG_AX], 0x1234);  // the program's registers are its own
}

void count_origin(void *ctx, const char *) { ++*static_cast<int *>(ctx); }

int open_files(const machine_state *m) {
  int listed = 0;
  EXPECT_EQ(machine_list_open_files(m, count_origin, &listed), listed);
  return listed;
}

// Looking for the world leaves nothing open; the end of a run closes what
// the program left open.
TEST(MachineFiles, LookingForANameLeavesNothingOpenAndClosingEndsEveryFile) {
  pc_test_machine t;
  machine_state *m = t.m;
  t.write_file("TOWN.KRA", "world");
  t.make_dir("SAVES");
  struct {
    const char *name;
    bool exists;
  } cases[] = {{"TOWN.KRA", true}, {"town.kra", true}, {"C:\\TOWN.KRA", true}, {"CITY.KRA", false},
               {"SAVES", false}, {"..\\TOWN.KRA", false}};
  for (const auto &c : cases) EXPECT_EQ(machine_file_exists(m, c.name), c.exists) << c.name;
  EXPECT_EQ(open_files(m), 0);
  t.put_string(TEST_DATA_SEG, 0, "TOWN.KRA");
  m->sregs[SREG_DS] = TEST_DATA_SEG;
  m->regs[REG_DX] = 0;
  for (int i = 0; i < 2; i++) {
    t.dos(0x3D00);  // the program opens the world, twice
    ASSERT_FALSE(t.carry());
  }
  EXPECT_EQ(open_files(m), 2);
  machine_close_files(m);
  EXPECT_EQ(open_files(m), 0);
  EXPECT_TRUE(machine_file_exists(m, "TOWN.KRA"));  // the table starts again
}

TEST(MachineFiles, DosNamesOfHostEntries) {
  pc_test_machine t;
  t.write_file("My World.kra", "");
  t.write_file("TOWN.KRA", "");
  struct {
    const char *host;
    const char *dos;  // null: DOS cannot name it
  } cases[] = {{"My World.kra", "MYWORL~1.KRA"}, {"TOWN.KRA", "TOWN.KRA"}, {"Missing World.kra", nullptr}};
  for (const auto &c : cases) {
    char name[MACHINE_DOS_NAME_MAX + 1] = "unchanged";
    EXPECT_EQ(machine_dos_name_of_entry(t.dir.c_str(), c.host, name), c.dos != nullptr) << c.host;
    EXPECT_STREQ(name, c.dos ? c.dos : "unchanged") << c.host;
  }
}

}  // namespace
