// The machine API's virtual-time runner with real DOS programs: ticks and
// halting, waiting for keys, key repeat, the game port, start-up commands,
// and determinism.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

void install(pc_test_machine &t, const char *program) {
  std::filesystem::copy_file(std::string(PC_TEST_PROGRAMS) + "/" + program, t.path(program),
                             std::filesystem::copy_options::overwrite_existing);
}

void load(pc_test_machine &t, const char *program, const char *tail = "") {
  install(t, program);
  ASSERT_EQ(machine_load_program(t.m, program, tail), MACHINE_OK);
}

TEST(MachineRun, HaltedProgramWakesAtEveryTickAndStops) {
  pc_test_machine t;
  load(t, "TICKS.COM", "2");  // ends after 8 ticks of its own handler
  EXPECT_EQ(machine_run_ticks(t.m, 5), 5);
  EXPECT_FALSE(machine_stopped(t.m));
  EXPECT_EQ(machine_run_ticks(t.m, 10), 3);
  EXPECT_TRUE(machine_stopped(t.m));
  EXPECT_EQ(machine_exit_code(t.m), 0);
  EXPECT_EQ(machine_text_screen(t.m)[0], 8);  // ticks its handler saw
  EXPECT_EQ(machine_text_screen(t.m)[2], 8);  // the BIOS tick count
  EXPECT_NEAR(t->clock_ms, 8 * TIMER_PERIOD_MS, 1e-6);
  EXPECT_EQ(mem_read16(t.m, 0x1C * 4 + 2), 0xF000);  // it put the vector back
  EXPECT_EQ(machine_run_ticks(t.m, 3), 0);           // a stopped program stays stopped
}

// A sleep ends at the next tick, as the real executor's does when the
// timer wakes it: one tick per one-second sleep.
TEST(MachineRun, SleepsEndAtTheNextTick) {
  pc_test_machine t;
  load(t, "SLEEPTICKS.COM", "3");
  EXPECT_TRUE(machine_run_until_stopped(t.m, 100));
  EXPECT_EQ(mem_read16(t.m, 0xB8000), 12);  // ticks
  EXPECT_EQ(mem_read16(t.m, 0xB8002), 12);  // sleeps
  EXPECT_EQ(t->dev.vclock.ticks, 12);
}

TEST(MachineRun, HaltWithInterruptsOffStaysHaltedThroughTicks) {
  pc_test_machine t;
  load(t, "HALTOFF.COM");
  EXPECT_EQ(machine_run_ticks(t.m, 5), 5);
  EXPECT_TRUE(t->halted);
  EXPECT_FALSE(machine_stopped(t.m));
  EXPECT_EQ(t->irq_count, 5);  // the timer's requests wait for IF
  EXPECT_TRUE(machine_halted_idle(t.m));
}

TEST(MachineRun, WaitingForAKeyIdlesAtTheServiceUntilOneIsPressed) {
  pc_test_machine t;
  load(t, "KEYS.COM");
  EXPECT_EQ(machine_run_ticks(t.m, 3), 3);
  EXPECT_EQ(t->sregs[SREG_CS], 0xF000);  // still inside INT 16h, nothing advanced
  EXPECT_EQ(t->ip, 0x1116);
  EXPECT_EQ(machine_text_screen(t.m)[0], 0);
  machine_key_type(t.m, 'a', 0x1E);
  machine_key_press(t.m, 0, 0x48);  // Up arrow, held
  machine_key_release(t.m, 0x48);
  machine_key_type(t.m, 27, 0x01);
  EXPECT_EQ(machine_run_ticks(t.m, 1), 0);  // reads all three and ends within the tick
  EXPECT_TRUE(machine_stopped(t.m));
  const uint8_t *s = machine_text_screen(t.m);
  const uint8_t expected[] = {'a', 0, 0x1E, 0, 0, 0, 0x48, 0, 27, 0, 0x01};
  EXPECT_EQ(std::memcmp(s, expected, sizeof expected), 0);
}

// A held key repeats at the first tick 500 ms or more after the press and
// then at the first tick 100 ms or more after each repeat; releasing it stops
// the repeats at once.
TEST(MachineRun, HeldKeyRepeatsOnTicksAfterDelayAndInterval) {
  pc_test_machine t;
  load(t, "KEYS.COM");
  machine_run_ticks(t.m, 1);
  machine_key_press(t.m, 'x', 0x2D);
  auto echoed = [&] {
    int n = 0;
    for (int i = 0; i < 4000 && machine_text_screen(t.m)[i] == 'x'; i += 4) n++;
    return n;
  };
  std::vector<int> seen;
  for (int tick = 1; tick <= 16; tick++) {
    machine_run_ticks(t.m, 1);
    seen.push_back(echoed());
  }
  // Pressed at 54 ms; repeats queued at ticks 11 (604 ms), 13, 15 and 17,
  // each read by the program during the tick after.
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4};
  EXPECT_EQ(seen, expected);
  machine_key_release(t.m, 0x2D);  // drops the repeat queued at tick 17
  machine_run_ticks(t.m, 6);
  EXPECT_EQ(echoed(), 4);
}

TEST(MachineRun, GamePortMeasurementIsNeverCutByATick) {
  for (int reload : {0xFF, 40}) {
    pc_test_machine t;
    load(t, "JOYSTICK.COM");
    machine_set_speed(t.m, 1000);  // a tick every 1000 instructions: well inside the measurement
    t->dev.joy_reload_x = uint8_t(reload);
    static bool cut;
    cut = false;
    machine_set_tick_hook(t.m, [](machine_state *m, void *) { cut = cut || m->slice_holds != 0; }, nullptr);
    machine_run_until_stopped(t.m, 100);
    EXPECT_TRUE(machine_stopped(t.m));
    EXPECT_EQ(mem_read16(t.m, 0xB8000), reload);
    EXPECT_FALSE(cut);
  }
}

TEST(MachineRun, HaltingWhileAxisTimersRunStillGetsTicks) {
  pc_test_machine t;
  load(t, "JOYHALT.COM");
  EXPECT_EQ(machine_run_ticks(t.m, 5), 2);
  EXPECT_TRUE(machine_stopped(t.m));
  EXPECT_EQ(t->slice_holds, 2);
}

TEST(MachineRun, StartUpCommandsRunEarlierProgramsToCompletion) {
  pc_test_machine t;
  install(t, "HELLO.COM");
  install(t, "KEYS.COM");
  std::string out;
  machine_set_stdout_hook(t.m, [](void *ctx, int, const char *b, int n) { static_cast<std::string *>(ctx)->append(b, size_t(n)); }, &out);
  const char *commands[] = {"hello.com", "KEYS.COM"};
  ASSERT_EQ(machine_run_commands(t.m, commands, 2, "WORLD.KRA"), MACHINE_OK);
  EXPECT_EQ(out, "Hello from DOS\r\n");
  EXPECT_EQ(t.read_file("HELLO.TXT"), "written");
  EXPECT_EQ(machine_exit_code(t.m), -1);  // KEYS.COM is loaded, not run
  EXPECT_FALSE(machine_stopped(t.m));
  EXPECT_EQ(t->mem[0x1080], 10);  // the world path is the last command's tail
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(t->mem + 0x1081), 10), " WORLD.KRA");

  const char *tailed[] = {"HELLO.COM", "KEYS.COM own tail"};
  ASSERT_EQ(machine_run_commands(t.m, tailed, 2, "WORLD.KRA"), MACHINE_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(t->mem + 0x1081), 9), " own tail");

  const char *missing[] = {"HELLO.COM", "NONE.EXE"};
  EXPECT_EQ(machine_run_commands(t.m, missing, 2, ""), MACHINE_MISSING_COMMAND);
  EXPECT_EQ(machine_run_commands(t.m, nullptr, 0, "W.KRA"), MACHINE_NO_PROGRAM);
  install(t, "HELLO.COM");
  std::filesystem::rename(t.path("HELLO.COM"), t.path("SuperK.exe"));
  EXPECT_EQ(machine_run_commands(t.m, nullptr, 0, "W.KRA"), MACHINE_OK);  // the second choice
  EXPECT_EQ(t->mem[0x1080], 6);
}

// The run-time's Sound and NoSound reach the speaker stream: two tones, then silence.
TEST(MachineRun, RunTimeSoundBecomesSpeakerEvents) {
  pc_test_machine t;
  std::filesystem::copy_file(std::string(PC_TEST_FIXTURES) + "/RTLCRT.EXE", t.path("RTLCRT.EXE"));
  ASSERT_EQ(machine_load_program(t.m, "RTLCRT.EXE", ""), MACHINE_OK);
  EXPECT_TRUE(machine_run_until_stopped(t.m, 1000));
  speaker_event e[8];
  ASSERT_EQ(machine_take_speaker_events(t.m, e, 8), 3);
  EXPECT_EQ(e[0].kind, SPEAKER_TONE);
  EXPECT_NEAR(e[0].frequency, 1193182.0 / (1193046 / 440), 1e-6);  // the run-time's own clock constant
  EXPECT_EQ(e[1].kind, SPEAKER_TONE);
  EXPECT_NEAR(e[1].frequency, 1193182.0 / (1193046 / 880), 1e-6);
  EXPECT_EQ(e[2].kind, SPEAKER_SILENCE);
  // Each tone lasted its Delay(20): the next event comes a tick or less later.
  EXPECT_GE(e[1].time_ms, e[0].time_ms);
  EXPECT_LE(e[2].time_ms - e[0].time_ms, 2 * TIMER_PERIOD_MS);
}

// The same program and inputs give the same machine on every run.
TEST(MachineRun, RunsAreDeterministic) {
  std::vector<uint8_t> screens[2];
  double clocks[2];
  for (auto &screen : screens) {
    pc_test_machine t;
    load(t, "KEYS.COM");
    for (int i = 0; i < 30; i++) {
      if (i % 7 == 0) machine_key_type(t.m, uint16_t('a' + i), uint16_t(0x10 + i));
      if (i == 20) machine_key_press(t.m, 'r', 0x13);
      machine_run_ticks(t.m, 1);
    }
    const uint8_t *s = machine_text_screen(t.m);
    screen.assign(s, s + 4000);
    clocks[&screen - screens] = t->clock_ms;
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(clocks[0], clocks[1]);
}

}  // namespace
