// The engine's real 16-bit code inside our own emulated PC: the DOS test
// program over the toolkit's test worlds with the machine's expanded memory,
// the world and saved game it writes read back by the toolkit, and KRA.EXE
// starting for real on that world, drawing its title board and leaving
// through the menu's quit question.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"
#include "tools/format/world_io.h"
#include "tools/text/world_text.h"

namespace {

// A machine of the test's own whose drive C: is a private temporary folder.
struct engine_machine {
  std::unique_ptr<machine_state> machine{new machine_state()};
  machine_state *m = machine.get();
  std::string dir;
  engine_machine() {
    char tmpl[] = "/tmp/engine-machine.XXXXXX";
    if (mkdtemp(tmpl) != nullptr) dir = tmpl;
    EXPECT_FALSE(dir.empty());
    EXPECT_EQ(machine_init(m, -1), 0);
    EXPECT_EQ(machine_set_host_dir(m, dir.c_str()), 0);
    machine_set_time(m, 0, 0);
  }
  ~engine_machine() {
    machine_release(m);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  engine_machine(const engine_machine &) = delete;
  engine_machine &operator=(const engine_machine &) = delete;
  std::string path(const std::string &name) const { return dir + "/" + name; }
  std::string read_file(const std::string &name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

void install(engine_machine &t, const char *from, const char *name) {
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

// ENGTEST.EXE run to its end beside the test worlds; its log.
std::string run_engtest(engine_machine &t) {
  install(t, ENGTEST_EXE, "ENGTEST.EXE");
  for (const auto &f : std::filesystem::directory_iterator(ENGTEST_FIXTURES))
    install(t, f.path().c_str(), f.path().filename().c_str());
  std::filesystem::create_directory(t.path("KEEP.$K$"));  // in the way of a save (TestFailedSave)
  EXPECT_EQ(machine_load_program(t.m, "ENGTEST.EXE", ""), MACHINE_OK);
  EXPECT_TRUE(machine_run_until_stopped(t.m, 20000));
  return t.read_file("ENGTEST.TXT");
}

TEST(EngineOnMachine, CoreTestsPassWithExpandedMemory) {
  engine_machine t;
  std::string log = run_engtest(t);
  EXPECT_NE(log.find("ems in use"), std::string::npos) << log;
  EXPECT_EQ(log.find("xms in use"), std::string::npos) << log;
  const std::string ok = " passed, 0 failed";
  std::string last = last_line(log);
  EXPECT_TRUE(last.size() > ok.size() && last.compare(last.size() - ok.size(), ok.size(), ok) == 0) << log;
  EXPECT_EQ(machine_exit_code(t.m), 0);
}

// What the 16-bit engine wrote, read by the toolkit: the boards, stats and
// shared script it was given, and a dump that builds back to the same bytes.
TEST(EngineOnMachine, WorldAndSavedGameTheEngineWritesReadBackThroughTheToolkit) {
  engine_machine t;
  run_engtest(t);
  for (const char *name : {"DOSW.KRA", "DOSW.SAV"}) {
    SCOPED_TRACE(name);
    kra_world w;
    std::string error;
    ASSERT_TRUE(kra_load_file(t.path(name), w, error)) << error;
    ASSERT_EQ(w.boards.size(), 3u);
    EXPECT_EQ(w.info.name.text(), "DOSW");
    EXPECT_EQ(w.boards[0].name.text(), "First");
    EXPECT_EQ(w.boards[1].name.text(), "Board 1");
    EXPECT_EQ(w.boards[2].at(7, 5).element, 7);  // a gem
    const std::vector<kra_stat> &st = w.boards[0].stats;
    ASSERT_EQ(st.size(), 4u);
    EXPECT_EQ(st[1].x, 10);                      // the lion
    EXPECT_EQ(w.boards[0].at(10, 10).element, 41);
    EXPECT_EQ(std::string(st[2].script.begin(), st[2].script.end()), std::string("@OBJ\rA", 6));
    EXPECT_EQ(st[3].data_len, -2);               // shares the script of stat 2
    std::vector<uint8_t> original, rebuilt;
    ASSERT_TRUE(file_read_all(t.path(name), original, error)) << error;
    kra_world again;
    ASSERT_TRUE(world_text_parse(world_text_dump(w), "again.krt", again, error)) << error;
    ASSERT_TRUE(kra_write(again, rebuilt, error)) << error;
    EXPECT_TRUE(original == rebuilt);
  }
  kra_world saved;
  std::string error;
  ASSERT_TRUE(kra_load_file(t.path("DOSW.SAV"), saved, error)) << error;
  EXPECT_EQ(saved.save.version, KRA_SAVE_VERSION);
  EXPECT_EQ(saved.info.score, 77);
  EXPECT_EQ(saved.save.elements[7].score_value, 33);  // GEM SCOREVALUE 33
}

TEST(EngineOnMachine, KraStartsDrawsTheTitleBoardAndQuitsFromTheMenu) {
  engine_machine t;
  run_engtest(t);  // leaves DOSW.KRA behind
  ASSERT_TRUE(std::filesystem::exists(t.path("DOSW.KRA")));
  install(t, KRA_EXE, "KRA.EXE");
  // no start-up questions: keyboard, colour
  std::ofstream(t.path("torvakra.cfg"), std::ios::binary) << "\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n";
  ASSERT_EQ(machine_load_program(t.m, "KRA.EXE", "DOSW"), MACHINE_OK);
  machine_run_ticks(t.m, 60);
  EXPECT_FALSE(machine_stopped(t.m));
  const uint8_t *s = machine_text_screen(t.m);
  auto cell = [&](int x, int y) { return s + (y * 80 + x) * 2; };
  // board 0 of that world: the yellow ring, a lion that started at (10, 10)
  // and roams the title board (how far it got depends on how many game
  // ticks the drawing left); the monitor stands in for the player on the
  // title screen and shows nothing
  EXPECT_EQ(cell(0, 0)[0], 178);
  EXPECT_EQ(cell(0, 0)[1], 0x0E);
  int lions = 0;
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 60; x++) lions += cell(x, y)[0] == 234 && cell(x, y)[1] == 0x0C;
  EXPECT_EQ(lions, 1);
  EXPECT_EQ(cell(29, 11)[0], ' ');
  machine_video_state v = machine_video(t.m);
  EXPECT_EQ(v.mode, 3);
  machine_key_type(t.m, 27, 0x01);   // Quit KRA?
  machine_run_ticks(t.m, 10);
  EXPECT_FALSE(machine_stopped(t.m));
  machine_key_type(t.m, 'y', 0x15);
  machine_run_ticks(t.m, 30);
  EXPECT_TRUE(machine_stopped(t.m));
  EXPECT_EQ(machine_exit_code(t.m), 0);
}

}  // namespace
