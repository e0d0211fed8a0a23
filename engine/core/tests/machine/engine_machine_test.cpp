// The engine's real 16-bit code inside our own emulated PC: the DOS test
// program with the machine's expanded memory, and KRA.EXE starting for real
// on a world the test program wrote, drawing its title board and leaving on
// Escape.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/pc/machine_api.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

void install(pc_test_machine &t, const char *from, const char *name) {
  std::filesystem::copy_file(from, t.path(name), std::filesystem::copy_options::overwrite_existing);
}

std::string last_line(const std::string &text) {
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  size_t nl = s.find_last_of('\n');
  std::string line = nl == std::string::npos ? s : s.substr(nl + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST(EngineOnMachine, CoreTestsPassWithExpandedMemory) {
  pc_test_machine t;
  install(t, ENGTEST_EXE, "ENGTEST.EXE");
  ASSERT_EQ(machine_load_program(t.m, "ENGTEST.EXE", ""), MACHINE_OK);
  ASSERT_TRUE(machine_run_until_stopped(t.m, 20000));
  std::string log = t.read_file("ENGTEST.TXT");
  EXPECT_NE(log.find("ems in use"), std::string::npos) << log;
  EXPECT_EQ(log.find("xms in use"), std::string::npos) << log;
  const std::string ok = " passed, 0 failed";
  std::string last = last_line(log);
  EXPECT_TRUE(last.size() > ok.size() && last.compare(last.size() - ok.size(), ok.size(), ok) == 0) << log;
  EXPECT_EQ(machine_exit_code(t.m), 0);
}

TEST(EngineOnMachine, KraStartsDrawsTheTitleBoardAndQuitsOnEscape) {
  pc_test_machine t;
  install(t, ENGTEST_EXE, "ENGTEST.EXE");
  ASSERT_EQ(machine_load_program(t.m, "ENGTEST.EXE", ""), MACHINE_OK);
  ASSERT_TRUE(machine_run_until_stopped(t.m, 20000));   // leaves DOSW.KRA behind
  ASSERT_TRUE(t.exists("DOSW.KRA"));
  install(t, KRA_EXE, "KRA.EXE");
  ASSERT_EQ(machine_load_program(t.m, "KRA.EXE", "DOSW"), MACHINE_OK);
  machine_run_ticks(t.m, 60);
  EXPECT_FALSE(machine_stopped(t.m));
  const uint8_t *s = machine_text_screen(t.m);
  auto cell = [&](int x, int y) { return s + (y * 80 + x) * 2; };
  // board 0 of that world: the yellow ring, a lion at (10, 10), the player
  EXPECT_EQ(cell(0, 0)[0], 178);
  EXPECT_EQ(cell(0, 0)[1], 0x0E);
  EXPECT_EQ(cell(9, 9)[0], 234);
  EXPECT_EQ(cell(9, 9)[1], 0x0C);
  EXPECT_EQ(cell(29, 11)[0], 2);
  machine_video_state v = machine_video(t.m);
  EXPECT_EQ(v.mode, 3);
  machine_key_type(t.m, 27, 0x01);
  machine_run_ticks(t.m, 30);
  EXPECT_TRUE(machine_stopped(t.m));
  EXPECT_EQ(machine_exit_code(t.m), 0);
}

}  // namespace
