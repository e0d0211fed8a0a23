// DOS file services on the host directory: opening by any spelling, the
// sandbox, reads and writes, handles, truncation, seeking, delete, rename.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/pc/dos_files.h"
#include "host/pc/machine_api.h"
#include "host/pc/services.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

constexpr uint16_t NAME_OFF = 0x0000;
constexpr uint16_t NAME2_OFF = 0x0200;
constexpr uint16_t BUF_OFF = 0x1000;

// INT 21h AH=3Dh (open) or 3Ch (create) on a name; returns AX, CF in *carry.
uint16_t open_name(pc_test_machine &t, uint16_t ax, const std::string &name, bool *carry) {
  t.put_string(TEST_DATA_SEG, NAME_OFF, name);
  t->sregs[SREG_DS] = TEST_DATA_SEG;
  t->regs[REG_DX] = NAME_OFF;
  t.dos(ax);
  *carry = t.carry();
  return t.ax();
}

uint16_t must_open(pc_test_machine &t, uint16_t ax, const std::string &name) {
  bool carry;
  uint16_t h = open_name(t, ax, name, &carry);
  EXPECT_FALSE(carry) << name;
  return h;
}

std::string read_all(pc_test_machine &t, uint16_t handle) {
  t->sregs[SREG_DS] = TEST_DATA_SEG;
  t->regs[REG_DX] = BUF_OFF;
  t->regs[REG_BX] = handle;
  t->regs[REG_CX] = 4096;
  t.dos(0x3F00);
  EXPECT_FALSE(t.carry());
  std::string s;
  for (int i = 0; i < t.ax(); i++) s += char(mem_read8_at(t.m, TEST_DATA_SEG, uint16_t(BUF_OFF + i)));
  return s;
}

void write_bytes(pc_test_machine &t, uint16_t handle, const std::string &bytes) {
  for (size_t i = 0; i < bytes.size(); i++) mem_write8_at(t.m, TEST_DATA_SEG, uint16_t(BUF_OFF + i), uint8_t(bytes[i]));
  t->sregs[SREG_DS] = TEST_DATA_SEG;
  t->regs[REG_DX] = BUF_OFF;
  t->regs[REG_BX] = handle;
  t->regs[REG_CX] = uint16_t(bytes.size());
  t.dos(0x4000);
}

void close_handle(pc_test_machine &t, uint16_t handle) {
  t->regs[REG_BX] = handle;
  t.dos(0x3E00);
}

TEST(DosOpen, FindsFilesAndDirectoriesInAnySpelling) {
  pc_test_machine t;
  t.write_file("world.kra", "lower");
  t.make_dir("Saves");
  t.write_file("Saves/Game.Sav", "saved");
  t.make_dir("DATA");
  t.write_file("DATA/x.dat", "data");
  t.make_dir("sub");
  struct {
    const char *cwd;
    const char *name;
    const char *content;
  } cases[] = {
      {"", "WORLD.KRA", "lower"},
      {"", "SAVES\\GAME.SAV", "saved"},
      {"", "saves/game.sav", "saved"},
      {"SUB", "C:\\DATA\\X.DAT", "data"},   // drive and root: below the host directory
      {"SUB", "\\DATA\\X.DAT", "data"},     // a leading backslash starts at the root too
      {"", "D:\\DATA\\X.DAT", "data"},      // the drive letter is ignored
      {"SAVES", "GAME.SAV", "saved"},       // relative to the current directory
      {"SAVES", "C:GAME.SAV", "saved"},     // drive without root: still relative
      {"", ".\\DATA\\.\\X.DAT", "data"},
  };
  for (const auto &c : cases) {
    std::snprintf(t->dev.dos.dos_cwd, sizeof t->dev.dos.dos_cwd, "%s", c.cwd);
    uint16_t h = must_open(t, 0x3D00, c.name);
    EXPECT_EQ(read_all(t, h), c.content) << c.name;
    close_handle(t, h);
  }
}

// Every way of naming a place outside the host directory fails like a
// missing file, and nothing outside is read, created, changed or removed.
TEST(DosSandbox, NamesOutsideTheHostDirectoryFail) {
  pc_test_machine t;
  std::string secret = t.outside + "/SECRET.TXT";
  { FILE *f = std::fopen(secret.c_str(), "wb"); std::fputs("secret", f); std::fclose(f); }
  t.make_dir("sub");
  ASSERT_EQ(symlink(t.outside.c_str(), t.path("LINK").c_str()), 0);             // a directory outside
  ASSERT_EQ(symlink(secret.c_str(), t.path("OUTLINK.TXT").c_str()), 0);          // a file outside
  ASSERT_EQ(symlink((t.outside + "/NEW.TXT").c_str(), t.path("DANGLE.TXT").c_str()), 0);  // a missing file outside
  const char *names[] = {
      "..\\SECRET.TXT", "../SECRET.TXT", "SUB\\..\\..\\SECRET.TXT", "sub/../../SECRET.TXT",
      "C:\\..\\SECRET.TXT", "C:..\\SECRET.TXT", "\\..\\SECRET.TXT", "...\\SECRET.TXT",
      "SUB\\...\\SECRET.TXT", "..", "LPT1", "lpt1", "LINK\\SECRET.TXT", "OUTLINK.TXT",
      "DANGLE.TXT", "LINK\\NEW.TXT", "..\\NEW.TXT", "SUB\\..\\..\\NEW.TXT", "A:B:SECRET.TXT",
  };
  for (const char *name : names) {
    for (uint16_t ax : {uint16_t(0x3D00), uint16_t(0x3D02), uint16_t(0x3C00)}) {
      bool carry;
      uint16_t r = open_name(t, ax, name, &carry);
      EXPECT_TRUE(carry) << name << " AX=" << std::hex << ax;
      EXPECT_EQ(r, 2) << name;
    }
    t.put_string(TEST_DATA_SEG, NAME_OFF, name);
    t->regs[REG_DX] = NAME_OFF;
    t.dos(0x4100);
    EXPECT_TRUE(t.carry()) << "delete " << name;
    t.put_string(TEST_DATA_SEG, NAME2_OFF, "MOVED.TXT");
    t->sregs[SREG_ES] = TEST_DATA_SEG;
    t->regs[REG_DI] = NAME2_OFF;
    t.dos(0x5600);
    EXPECT_TRUE(t.carry()) << "rename " << name;
  }
  // Renaming a file of ours to a place outside fails too.
  t.write_file("MINE.TXT", "mine");
  t.put_string(TEST_DATA_SEG, NAME_OFF, "MINE.TXT");
  for (const char *to : {"..\\MINE.TXT", "LINK\\MINE.TXT", "DANGLE.TXT"}) {
    t.put_string(TEST_DATA_SEG, NAME2_OFF, to);
    t.dos(0x5600);
    EXPECT_TRUE(t.carry()) << to;
  }
  FILE *f = std::fopen(secret.c_str(), "rb");
  char buf[16] = {0};
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 6u);
  std::fclose(f);
  EXPECT_STREQ(buf, "secret");
  EXPECT_NE(access((t.outside + "/NEW.TXT").c_str(), F_OK), 0);
  EXPECT_NE(access((t.outside + "/MOVED.TXT").c_str(), F_OK), 0);
  EXPECT_NE(access((t.outside + "/MINE.TXT").c_str(), F_OK), 0);
  EXPECT_EQ(t.read_file("MINE.TXT"), "mine");
}

TEST(DosSandbox, LinksThatStayInsideAreFollowed) {
  pc_test_machine t;
  t.make_dir("real");
  t.write_file("real/data.txt", "inside");
  ASSERT_EQ(symlink("real", t.path("alias").c_str()), 0);
  ASSERT_EQ(symlink("real/data.txt", t.path("same.txt").c_str()), 0);
  for (const char *name : {"ALIAS\\DATA.TXT", "SAME.TXT"}) {
    uint16_t h = must_open(t, 0x3D00, name);
    EXPECT_EQ(read_all(t, h), "inside");
    close_handle(t, h);
  }
  uint16_t h = must_open(t, 0x3C00, "ALIAS\\NEW.TXT");
  close_handle(t, h);
  EXPECT_TRUE(t.exists("real/NEW.TXT"));
}

// INT 21h AH=41h (delete, name) or 56h (rename, name to name2); 0 or the DOS error.
int name_call(pc_test_machine &t, uint16_t ax, const std::string &name, const std::string &name2 = "") {
  t.put_string(TEST_DATA_SEG, NAME_OFF, name);
  t.put_string(TEST_DATA_SEG, NAME2_OFF, name2);
  t->sregs[SREG_DS] = t->sregs[SREG_ES] = TEST_DATA_SEG;
  t->regs[REG_DX] = NAME_OFF;
  t->regs[REG_DI] = NAME2_OFF;
  t.dos(ax);
  return t.carry() ? int(t.ax()) : 0;
}

bool is_link(pc_test_machine &t, const std::string &name) {
  struct stat st;
  return lstat(t.path(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A saved game that is a link into a folder: delete and rename act on the
// link, so the engine's save (write NAME.$$$, NAME.SAV aside to NAME.$$B,
// NAME.$$$ to NAME.SAV, erase NAME.$$B) replaces the link with the new game
// and never moves or erases the file it led to, however often it runs.
TEST(DosLinks, DeleteAndRenameActOnTheLinkNotOnItsFile) {
  pc_test_machine t;
  t.make_dir("saves");
  t.write_file("saves/GAME.SAV", "real");
  ASSERT_EQ(symlink("saves/GAME.SAV", t.path("GAME.SAV").c_str()), 0);
  for (const char *game : {"first", "second"}) {
    uint16_t h = must_open(t, 0x3C00, "GAME.$$$");
    write_bytes(t, h, game);
    close_handle(t, h);
    EXPECT_EQ(name_call(t, 0x5600, "GAME.SAV", "GAME.$$B"), 0) << game;
    EXPECT_EQ(name_call(t, 0x5600, "GAME.$$$", "GAME.SAV"), 0) << game;
    EXPECT_EQ(name_call(t, 0x4100, "GAME.$$B"), 0) << game;
    EXPECT_EQ(t.read_file("GAME.SAV"), game);
    EXPECT_EQ(t.read_file("saves/GAME.SAV"), "real") << game;
    EXPECT_FALSE(t.exists("GAME.$$B")) << game;
  }
  // One step at a time: what each call does to a link and to its file.
  t.make_dir("dir");
  ASSERT_EQ(symlink("saves/GAME.SAV", t.path("LINK.SAV").c_str()), 0);
  ASSERT_EQ(symlink("dir", t.path("DIRLINK").c_str()), 0);
  EXPECT_EQ(name_call(t, 0x5600, "LINK.SAV", "MOVED.SAV"), 0);
  EXPECT_TRUE(is_link(t, "MOVED.SAV"));
  EXPECT_FALSE(is_link(t, "LINK.SAV"));
  EXPECT_EQ(t.read_file("MOVED.SAV"), "real");
  EXPECT_EQ(name_call(t, 0x5600, "MOVED.SAV", "moved.sav"), 0);  // itself
  // Another name for the same file is not the file's own name: taken.
  EXPECT_EQ(name_call(t, 0x5600, "SAVES\\GAME.SAV", "MOVED.SAV"), 5);
  EXPECT_EQ(t.read_file("saves/GAME.SAV"), "real");
  EXPECT_EQ(name_call(t, 0x4100, "DIRLINK"), 5);  // leads to a folder
  EXPECT_TRUE(is_link(t, "DIRLINK"));
  EXPECT_EQ(name_call(t, 0x4100, "MOVED.SAV"), 0);
  EXPECT_FALSE(is_link(t, "MOVED.SAV"));
  EXPECT_EQ(t.read_file("saves/GAME.SAV"), "real");
}

// Behind a link that leads outside (or nowhere) every call fails with the
// same code, whether or not the place it names exists out there: a
// program learns nothing about the outside.
TEST(DosSandbox, EveryFailureBehindALinkOutsideLooksTheSame) {
  pc_test_machine t;
  ASSERT_EQ(mkdir((t.outside + "/SUB").c_str(), 0755), 0);
  ASSERT_EQ(symlink(t.outside.c_str(), t.path("OUT").c_str()), 0);
  ASSERT_EQ(symlink((t.outside + "/GONE").c_str(), t.path("GONE").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", t.path("NOWHERE").c_str()), 0);
  t.write_file("MINE.TXT", "mine");
  const char *names[] = {"OUT\\NEW.TXT", "OUT\\SUB\\NEW.TXT", "OUT\\NODIR\\NEW.TXT", "GONE\\NEW.TXT",
                         "GONE\\A\\NEW.TXT", "NOWHERE\\NEW.TXT", "OUT\\SUB"};
  for (const char *name : names) {
    bool carry;
    EXPECT_EQ(open_name(t, 0x3D00, name, &carry), 2) << "open " << name;
    EXPECT_EQ(open_name(t, 0x3C00, name, &carry), 2) << "create " << name;
    EXPECT_EQ(name_call(t, 0x4100, name), 2) << "delete " << name;
    EXPECT_EQ(name_call(t, 0x5600, name, "X.TXT"), 2) << "rename from " << name;
    EXPECT_EQ(name_call(t, 0x5600, "MINE.TXT", name), 5) << "rename to " << name;
  }
  EXPECT_EQ(t.read_file("MINE.TXT"), "mine");
  // Inside, a missing folder is still told apart from a missing file.
  bool carry;
  EXPECT_EQ(open_name(t, 0x3C00, "NODIR\\NEW.TXT", &carry), 3);
  EXPECT_EQ(name_call(t, 0x5600, "MINE.TXT", "NODIR\\NEW.TXT"), 3);
}

// A named pipe in C: is no file: every call on it answers at once (an open
// that waited for a writer would hold the machine, and nothing could end
// the program), it is not listed, and it is not removed.
TEST(DosOpen, NamedPipesAreRefusedWithoutWaiting) {
  pc_test_machine t;
  ASSERT_EQ(mkfifo(t.path("PIPE.SAV").c_str(), 0644), 0);
  std::atomic<bool> done{false};
  std::vector<int> answers;
  std::thread caller([&] {
    for (uint16_t ax : {uint16_t(0x3D00), uint16_t(0x3D01), uint16_t(0x3D02), uint16_t(0x3C00)}) {
      bool carry;
      answers.push_back(open_name(t, ax, "PIPE.SAV", &carry) * (carry ? 1 : -1));
    }
    answers.push_back(name_call(t, 0x4100, "PIPE.SAV"));
    t.put_string(TEST_DATA_SEG, NAME_OFF, "*.SAV");
    t->regs[REG_DX] = NAME_OFF;
    t->regs[REG_CX] = 0;
    t.dos(0x4E00);
    answers.push_back(t.carry() ? t.ax() : 0);
    done = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done) {
    ADD_FAILURE() << "a call on the pipe waits";
    // Let every waiting open through, so that the test can end.
    while (!done) {
      int r = open(t.path("PIPE.SAV").c_str(), O_RDWR | O_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (r >= 0) close(r);
    }
  }
  caller.join();
  EXPECT_EQ(answers, (std::vector<int>{2, 2, 2, 2, 5, 18}));  // open and create: not found; delete: denied; no match
  struct stat st;
  EXPECT_TRUE(lstat(t.path("PIPE.SAV").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST(DosOpen, ModesCreateTruncateAndRefuseWrites) {
  pc_test_machine t;
  t.write_file("a.txt", "old contents");
  uint16_t h = must_open(t, 0x3C00, "A.TXT");  // create truncates an existing file
  write_bytes(t, h, "new");
  close_handle(t, h);
  EXPECT_EQ(t.read_file("a.txt"), "new");

  h = must_open(t, 0x3D00, "A.TXT");  // read only
  write_bytes(t, h, "x");
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t.ax(), 5);
  close_handle(t, h);

  h = must_open(t, 0x3D02, "A.TXT");  // read and write, no truncation
  write_bytes(t, h, "N");
  close_handle(t, h);
  EXPECT_EQ(t.read_file("a.txt"), "New");

  // A write-protected file opens for reading and writing; writing to it fails.
  t.write_file("ro.txt", "read only");
  ASSERT_EQ(chmod(t.path("ro.txt").c_str(), 0444), 0);
  if (access(t.path("ro.txt").c_str(), W_OK) != 0) {  // not when the tests run as root
    h = must_open(t, 0x3D02, "RO.TXT");
    EXPECT_EQ(read_all(t, h), "read only");
    write_bytes(t, h, "x");
    EXPECT_TRUE(t.carry());
    EXPECT_EQ(t.ax(), 5);
    close_handle(t, h);
  }

  bool carry;
  EXPECT_EQ(open_name(t, 0x3D00, "MISSING.TXT", &carry), 2);
  EXPECT_TRUE(carry);
  EXPECT_EQ(open_name(t, 0x3C00, "NODIR\\NEW.TXT", &carry), 3);  // as DOS: path not found
  EXPECT_TRUE(carry);
  t.make_dir("adir");
  EXPECT_EQ(open_name(t, 0x3D00, "ADIR", &carry), 2);  // a directory is not a file
  EXPECT_TRUE(carry);
}

TEST(DosHandles, StandardDevicesAndFilesHaveTheirOwnHandles) {
  pc_test_machine t;
  std::string seen;
  machine_set_stdout_hook(t.m, [](void *ctx, int, const char *b, int n) { static_cast<std::string *>(ctx)->append(b, size_t(n)); }, &seen);
  t.write_file("f.txt", "file");
  uint16_t h = must_open(t, 0x3D00, "F.TXT");
  EXPECT_EQ(h, DOS_FIRST_FILE_HANDLE);  // the first file, after the five standard handles
  write_bytes(t, 1, "Hi");               // standard output: the screen, not the file
  EXPECT_FALSE(t.carry());
  EXPECT_EQ(t.ax(), 2);
  EXPECT_EQ(seen, "Hi");
  EXPECT_EQ(t->mem[0xB8000], 'H');
  EXPECT_EQ(t->mem[0xB8002], 'i');
  EXPECT_EQ(t.read_file("f.txt"), "file");

  struct {
    uint16_t handle;
    uint16_t ax;
    bool carry;
    uint16_t result;
  } cases[] = {
      {0, 0x3F00, true, 5},        // no console input
      {1, 0x3F00, true, 5},
      {99, 0x3F00, true, 5},       // not open
      {0xF000, 0x3F00, true, 5},   // the EMS device
      {99, 0x4000, true, 5},
      {99, 0x3E00, true, 6},
      {300, 0x3E00, true, 6},
      {1, 0x3E00, false, 0},       // closing a standard handle is harmless
      {0xF000, 0x3E00, false, 0},
      {99, 0x4200, true, 5},
  };
  for (const auto &c : cases) {
    t->regs[REG_BX] = c.handle;
    t->regs[REG_CX] = 1;
    t->regs[REG_DX] = BUF_OFF;
    t.dos(c.ax);
    EXPECT_EQ(t.carry(), c.carry) << c.handle << " " << std::hex << c.ax;
    if (c.carry) {
      EXPECT_EQ(t.ax(), c.result) << c.handle << " " << std::hex << c.ax;
    }
  }
  // What developer mode lists at shutdown: each open file and where it was opened.
  mem_write16(t.m, mem_linear(t->sregs[SREG_SS], t->regs[REG_SP]), 0x0042);      // the caller's IP
  mem_write16(t.m, mem_linear(t->sregs[SREG_SS], t->regs[REG_SP] + 2), 0x1234);  // and CS
  uint16_t second = must_open(t, 0x3D00, "f.txt");
  std::vector<std::string> origins;
  EXPECT_EQ(dos_list_open_files(t.m, [](void *ctx, const char *o) { static_cast<std::vector<std::string> *>(ctx)->push_back(o); }, &origins), 2);
  ASSERT_EQ(origins.size(), 2u);
  EXPECT_EQ(origins[1], "f.txt @ 1234:0042");
  close_handle(t, second);
  // A slot that is free closes fine (developer mode warns).
  static std::string warned;
  machine_set_developer_mode(t.m, true, [](const char *title, const char *text) { warned = std::string(title) + "|" + text; });
  close_handle(t, h);
  EXPECT_FALSE(t.carry());
  close_handle(t, h);
  EXPECT_FALSE(t.carry());
  EXPECT_NE(warned.find("Tried to close already closed file handle 0!"), std::string::npos);
  EXPECT_EQ(warned.rfind("Developer Warning @ ", 0), 0u);
}

TEST(DosHandles, TableGrowsBeyondSixteenAndStopsAt256) {
  pc_test_machine t;
  t.write_file("f.txt", "x");
  std::vector<uint16_t> handles;
  for (int i = 0; i < 17; i++) handles.push_back(must_open(t, 0x3D00, "F.TXT"));
  EXPECT_EQ(handles[15], DOS_FIRST_FILE_HANDLE + 15);
  EXPECT_EQ(handles[16], DOS_FIRST_FILE_HANDLE + 16);  // the 17th file
  EXPECT_EQ(t->dev.dos.file_table_size, 32);
  close_handle(t, handles[3]);
  EXPECT_EQ(must_open(t, 0x3D00, "F.TXT"), handles[3]);  // the lowest free slot is reused
  while (handles.size() < 256) handles.push_back(must_open(t, 0x3D00, "F.TXT"));
  EXPECT_EQ(t->dev.dos.file_table_size, 256);
  bool carry;
  EXPECT_EQ(open_name(t, 0x3D00, "F.TXT", &carry), 4);  // too many open files
  EXPECT_TRUE(carry);
  t->regs[REG_BX] = 300;  // asking for more handles does not help
  t.dos(0x6700);
  EXPECT_TRUE(t.carry());
}

TEST(DosFiles, ZeroLengthWriteTruncatesAndSeeksMove) {
  pc_test_machine t;
  t.write_file("big.dat", std::string(300, 'x'));
  uint16_t h = must_open(t, 0x3D02, "BIG.DAT");
  struct {
    uint8_t whence;
    int32_t offset;
    bool carry;
    uint32_t position;
  } seeks[] = {
      {0, 100, false, 100}, {1, 50, false, 150}, {1, -20, false, 130},
      {2, 0, false, 300},   {2, -1, false, 299}, {0, -1, true, 0}, {7, 10, false, 10},  // other AL values seek from the start
  };
  for (const auto &s : seeks) {
    t->regs[REG_BX] = h;
    t->regs[REG_CX] = uint16_t(uint32_t(s.offset) >> 16);
    t->regs[REG_DX] = uint16_t(s.offset);
    t.dos(uint16_t(0x4200 | s.whence));
    EXPECT_EQ(t.carry(), s.carry) << int(s.whence) << " " << s.offset;
    if (!s.carry) EXPECT_EQ((uint32_t(t->regs[REG_DX]) << 16) | t.ax(), s.position);
    else EXPECT_EQ(t.ax(), 5);
  }
  t->regs[REG_BX] = h;
  t->regs[REG_CX] = 0;
  t->regs[REG_DX] = 100;
  t.dos(0x4200);
  write_bytes(t, h, "");
  EXPECT_FALSE(t.carry());
  EXPECT_EQ(t.ax(), 0);
  close_handle(t, h);
  EXPECT_EQ(t.read_file("big.dat").size(), 100u);
}

TEST(DosFiles, DeleteAndRenameReportDosErrors) {
  pc_test_machine t;
  t.write_file("old.sav", "game");
  t.write_file("other.sav", "other");
  t.make_dir("dir");
  auto call = [&](uint16_t ax, const std::string &a, const std::string &b) { return name_call(t, ax, a, b); };
  EXPECT_EQ(call(0x5600, "OLD.SAV", "OTHER.SAV"), 5);    // the target exists
  EXPECT_EQ(call(0x5600, "NONE.SAV", "NEW.SAV"), 2);
  EXPECT_EQ(call(0x5600, "OLD.SAV", "NODIR\\NEW.SAV"), 3);
  EXPECT_EQ(call(0x5600, "NODIR\\OLD.SAV", "NEW.SAV"), 3);
  EXPECT_EQ(call(0x5600, "OLD.SAV", "old.sav"), 0);       // itself
  EXPECT_EQ(call(0x5600, "OLD.SAV", "DIR\\KEPT.SAV"), 0);
  EXPECT_EQ(t.read_file("dir/KEPT.SAV"), "game");
  EXPECT_FALSE(t.exists("old.sav"));

  EXPECT_EQ(call(0x4100, "OTHER.SAV", ""), 0);
  EXPECT_FALSE(t.exists("other.sav"));
  EXPECT_EQ(call(0x4100, "OTHER.SAV", ""), 2);
  EXPECT_EQ(call(0x4100, "NODIR\\X.SAV", ""), 3);
  EXPECT_EQ(call(0x4100, "DIR", ""), 5);
  EXPECT_TRUE(t.exists("dir"));
  // The run-time asks for the extended error after a failure.
  call(0x4100, "OTHER.SAV", "");
  t.dos(0x5900);
  EXPECT_EQ(t.ax(), 2);
  EXPECT_EQ(reg_bh(t.m), 8);  // class: not found
}

TEST(DosDirectory, ChdirClimbsOnlyToTheRoot) {
  pc_test_machine t;
  t.make_dir("A/B");
  t.write_file("A/B/deep.txt", "deep");
  t.write_file("top.txt", "top");
  struct {
    const char *path;
    const char *cwd;
  } steps[] = {
      {"A", "A"},     {"B", "A\\B"},   {"..", "A"}, {".", "A"},        {"..\\..\\..", ""},
      {"C:\\A\\B", "A\\B"}, {"\\", ""}, {"a/b", "a\\b"}, {"...", "a\\b"}, {"C:\\", ""},
  };
  for (const auto &s : steps) {
    t.put_string(TEST_DATA_SEG, NAME_OFF, s.path);
    t->sregs[SREG_DS] = TEST_DATA_SEG;
    t->regs[REG_DX] = NAME_OFF;
    t.dos(0x3B00);
    EXPECT_FALSE(t.carry());
    t->regs[REG_SI] = NAME2_OFF;
    t.dos(0x4700);
    EXPECT_EQ(t.get_string(TEST_DATA_SEG, NAME2_OFF), s.cwd) << s.path;
  }
  std::snprintf(t->dev.dos.dos_cwd, sizeof t->dev.dos.dos_cwd, "a\\b");
  uint16_t h = must_open(t, 0x3D00, "DEEP.TXT");
  EXPECT_EQ(read_all(t, h), "deep");
  EXPECT_EQ(read_all(t, must_open(t, 0x3D00, "\\TOP.TXT")), "top");
}

TEST(DosDevice, DeviceInformationAnswersTheRunTimeAndEmsDetection) {
  pc_test_machine t;
  t.write_file("f.txt", "x");
  uint16_t file = must_open(t, 0x3D00, "F.TXT");
  uint16_t ems = must_open(t, 0x3D00, "EMMXXXX0");
  EXPECT_EQ(ems, 0xF000);
  struct {
    uint16_t handle;
    uint16_t ax;
    bool carry;
    uint16_t dx;
  } cases[] = {
      {file, 0x4400, false, 0x0002},  // a file on C:, bit 7 clear
      {1, 0x4400, false, 0x80D3},     // the console
      {2, 0x4400, false, 0x80D3},
      {ems, 0x4400, false, 0x0080},
      {99, 0x4400, true, 0},
  };
  for (const auto &c : cases) {
    t->regs[REG_BX] = c.handle;
    t->regs[REG_DX] = 0;
    t.dos(c.ax);
    EXPECT_EQ(t.carry(), c.carry) << c.handle;
    if (!c.carry) {
      EXPECT_EQ(t->regs[REG_DX], c.dx) << c.handle;
    }
  }
  t->regs[REG_BX] = ems;
  t.dos(0x4407);
  EXPECT_FALSE(t.carry());
  EXPECT_EQ(reg_al(t.m), 0xFF);
  t->regs[REG_BX] = file;
  t.dos(0x4407);
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t.ax(), 1);
}

}  // namespace
