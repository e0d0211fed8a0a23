// The other DOS services: find first/next, time and date, memory, vectors,
// version, console output, extended errors and the long-file-name probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pc/machine_api.h"
#include "host/pc/services.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

// Calls the DOS services by loading registers and guest memory on a test machine, then checks
// registers, the carry flag and memory afterwards. Registers persist between calls within a test,
// so several checks rely on a segment or handle value set some lines earlier. The search helpers
// turn a find loop into a list that can be compared as one string. The clock tests move the
// emulated time by hand, so their results don't depend on the real time.
constexpr uint16_t PATTERN_OFF = 0x0000;
// Kept apart from the pattern so that find results don't overwrite it in the same segment.
constexpr uint16_t DTA_OFF = 0x0400;

struct found {
  std::string name;
  uint8_t attribute;
  uint32_t size;
};

// Collects matches until carry is set, then hands back AX from that last call, so a caller can
// tell the normal end (18) from another error. The fields are read at the offsets of the DOS find
// record: attribute at 21, size as two words from 26 with the low word first, name at 30.
std::vector<found> find_all(pc_test_machine &t, const std::string &pattern, uint16_t attributes, uint16_t *error) {
  t->sregs[SREG_DS] = TEST_DATA_SEG;
  t->regs[REG_DX] = DTA_OFF;
  t.dos(0x1A00);
  t.put_string(TEST_DATA_SEG, PATTERN_OFF, pattern);
  t->regs[REG_DX] = PATTERN_OFF;
  t->regs[REG_CX] = attributes;
  std::vector<found> out;
  for (t.dos(0x4E00); !t.carry(); t.dos(0x4F00)) {
    uint32_t dta = mem_linear(TEST_DATA_SEG, DTA_OFF);
    out.push_back({t.get_string(TEST_DATA_SEG, DTA_OFF + 30), t->mem[dta + 21],
                   uint32_t(mem_read16(t.m, dta + 26)) | uint32_t(mem_read16(t.m, dta + 28)) << 16});
  }
  *error = t.ax();
  return out;
}

// Joins with single spaces, so one comparison covers both the names and their order.
std::string names(const std::vector<found> &list) {
  std::string s;
  for (const auto &f : list) s += (s.empty() ? "" : " ") + f.name;
  return s;
}

// The mixed spellings make the order matter: plain byte order would put "B.KRA" before "a.kra".
// Attribute 0 leaves directories out, and 0x10 adds them to the files instead of replacing them.
TEST(DosFind, ListsMatchesSortedRegardlessOfCase) {
  pc_test_machine t;
  t.write_file("c.Kra", "ccc");
  t.write_file("B.KRA", "bb");
  t.write_file("a.kra", "a");
  t.write_file("notes.txt", "");
  t.write_file("longername.kra", "");  // not an 8.3 name: listed by its alias
  t.make_dir("games.kra");
  t.make_dir("sub");
  t.write_file("sub/inner.kra", "");
  struct {
    const char *pattern;
    uint16_t attributes;
    const char *expected;
  } cases[] = {
      {"*.KRA", 0, "a.kra B.KRA c.Kra LONGER~1.KRA"},
      {"*.kra", 0x10, "a.kra B.KRA c.Kra games.kra LONGER~1.KRA"},
      {"*", 0, "a.kra B.KRA c.Kra LONGER~1.KRA notes.txt"},  // a DOS root lists no "." or ".."
      {"*", 0x10, "a.kra B.KRA c.Kra games.kra LONGER~1.KRA notes.txt sub"},
      {"*.SAV", 0, ""},
      {"TOWN?.KRA", 0, ""},                      // only "*" + suffix is understood
      {"*.KRA", 0x10, "a.kra B.KRA c.Kra games.kra LONGER~1.KRA"},
  };
  for (const auto &c : cases) {
    uint16_t err;
    auto list = find_all(t, c.pattern, c.attributes, &err);
    EXPECT_EQ(names(list), c.expected) << c.pattern;
    // A search without a match and one that has run out both end in 18.
    EXPECT_EQ(err, 18) << c.pattern;
  }
  uint16_t err;
  auto list = find_all(t, "*.KRA", 0x10, &err);
  ASSERT_EQ(list.size(), 5u);
  // Index 1 is B.KRA with its two bytes, and index 3 below is the directory games.kra, which is
  // why its attribute is 0x10.
  EXPECT_EQ(list[1].size, 2u);
  EXPECT_EQ(list[0].attribute, 0);
  EXPECT_EQ(list[3].attribute, 0x10);
  // In a subdirectory "." and ".." come first, as on DOS.
  std::snprintf(t->dev.dos.dos_cwd, sizeof t->dev.dos.dos_cwd, "SUB");
  EXPECT_EQ(names(find_all(t, "*", 0x10, &err)), ". .. inner.kra");
}

TEST(DosTime, ClockFollowsTheEmulatedTimer) {
  pc_test_machine t;
  machine_set_time(t.m, ((13 * 60 + 37) * 60 + 5) * 1000 + 420, 19723);  // 2024-01-01, a Monday
  t.dos(0x2C00);
  // The time was given as milliseconds since midnight; 420 of them are 42 hundredths in DL.
  EXPECT_EQ(reg_ch(t.m), 13);
  EXPECT_EQ(reg_cl(t.m), 37);
  EXPECT_EQ(reg_dh(t.m), 5);
  EXPECT_EQ(reg_dl(t.m), 42);
  t->clock_ms += 54.92457871;  // one tick later
  t.dos(0x2C00);
  // 420 ms plus one tick of about 54.92 ms is 474.92 ms, which is cut down to 47 hundredths.
  EXPECT_EQ(reg_dl(t.m), 47);
  t.dos(0x2A00);
  EXPECT_EQ(t->regs[REG_CX], 2024);
  EXPECT_EQ(reg_dh(t.m), 1);
  EXPECT_EQ(reg_dl(t.m), 1);
  // AL is the weekday counted from Sunday as 0, so Monday is 1.
  EXPECT_EQ(reg_al(t.m), 1);
  // Setting the time moves the base under the running clock.
  t->regs[REG_CX] = 0x0102;  // 01:02
  // DH holds the seconds and DL the hundredths, so 0x0304 is 3 seconds and 4 hundredths.
  t->regs[REG_DX] = 0x0304;  // 03.04 s
  t.dos(0x2D00);
  t.dos(0x2C00);
  EXPECT_EQ(t->regs[REG_CX], 0x0102);
  EXPECT_EQ(t->regs[REG_DX], 0x0304);
  // Past midnight the date moves on.
  machine_set_time(t.m, 86399990, 19723 + 59);  // 2024-02-29 23:59:59.99
  // Only 10 ms were left of the day, so this carries the clock over midnight. The leap day must be
  // followed by 1 March.
  t->clock_ms = 100;
  t.dos(0x2A00);
  EXPECT_EQ(reg_dh(t.m), 3);
  EXPECT_EQ(reg_dl(t.m), 1);
}

// Sixteen reads within one tick are let through, and the seventeenth returns STEP_WAIT so that a
// busy loop gives up the processor. Once the clock has moved by a tick, reading continues without
// a wait.
TEST(DosTime, PollingTheClockBetweenTicksSleeps) {
  pc_test_machine t;
  for (int i = 1; i <= 16; i++) EXPECT_EQ(t.dos(0x2C00), STEP_CONTINUE) << i;
  EXPECT_EQ(t.dos(0x2C00), STEP_WAIT);
  t->clock_ms += 54.92457871;
  EXPECT_EQ(t.dos(0x2C00), STEP_CONTINUE);
}

TEST(DosMemory, TheProgramOwnsAllMemoryAndMoreIsRefused) {
  pc_test_machine t;
  t->regs[REG_BX] = 0x1000;
  EXPECT_EQ(t.dos(0x4800), STEP_CONTINUE);  // the machine goes on
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t.ax(), 8);
  // BX reports the largest free block, and nothing is free.
  EXPECT_EQ(t->regs[REG_BX], 0);
  t.dos(0x5900);
  EXPECT_EQ(t.ax(), 8);
  t.dos(0x4900);
  EXPECT_FALSE(t.carry());

  ASSERT_EQ(machine_load_program(t.m, "NOFILE.COM", ""), MACHINE_MISSING_COMMAND);
  t.write_file("p.com", "\xC3");
  ASSERT_EQ(machine_load_program(t.m, "P.COM", ""), MACHINE_OK);
  t->sregs[SREG_ES] = 0x0100;
  t->regs[REG_BX] = 0x1000;
  t.dos(0x4A00);
  EXPECT_FALSE(t.carry());
  // The block's control header lies one paragraph below segment 0x0100, at 0x0FF0, and its size
  // word is at offset 3.
  EXPECT_EQ(mem_read16(t.m, 0xFF3), 0x1000);
  t->regs[REG_BX] = 0xFFFF;
  t.dos(0x4A00);
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t.ax(), 8);
  // A request that is too large returns the possible maximum in BX: the paragraphs from the
  // program's segment up to the text screen at 0xB800, which is 0xB700.
  EXPECT_EQ(t->regs[REG_BX], 0xB800 - 0x0100);
  t->sregs[SREG_ES] = 0x5000;
  t.dos(0x4A00);
  // Segment 0x5000 starts no memory block, so the error is 9, not 8.
  EXPECT_EQ(t.ax(), 9);
}

TEST(DosMisc, SmallServicesAnswerAsDos) {
  pc_test_machine t;
  t.dos(0x3000);
  EXPECT_EQ(t.ax(), 3);
  t.dos(0x1900);
  // Drives count from 0 for A:, so 2 is C:.
  EXPECT_EQ(reg_al(t.m), 2);
  // Vectors.
  t->sregs[SREG_DS] = 0x1234;
  t->regs[REG_DX] = 0x5678;
  t.dos(0x251C);
  // A vector takes four bytes, offset first and segment after it.
  EXPECT_EQ(mem_read16(t.m, 0x1C * 4), 0x5678);
  EXPECT_EQ(mem_read16(t.m, 0x1C * 4 + 2), 0x1234);
  t.dos(0x3508);
  EXPECT_EQ(t->regs[REG_BX], 0x1108);
  EXPECT_EQ(t->sregs[SREG_ES], 0xF000);
  // The DTA.
  t->sregs[SREG_DS] = 0x2000;
  t->regs[REG_DX] = 0x0123;
  t.dos(0x1A00);
  // Segment 0x2000 times 16 plus 0x0123 gives 0x20123.
  EXPECT_EQ(t->dev.dos.dta, 0x20123u);
  t.dos(0x2F00);
  EXPECT_EQ(mem_linear(t->sregs[SREG_ES], t->regs[REG_BX]), 0x20123u);
  // No long file names: the probe keeps CF set.
  t->flags |= FLAG_CF;
  // Carry is set beforehand, so a handler that cleared it would show up here.
  t.dos(0x71A0);
  EXPECT_TRUE(t.carry());
  EXPECT_EQ(t.ax(), 0x7100);
  // Console output.
  mem_write16(t.m, 0x450, 0);
  // The string ends at "$", so "CD" is not printed and the later "Z" lands in the third cell. A
  // cell takes two bytes, hence 0xB8004. The cursor word at 0x450 was zeroed to start at the top
  // left.
  t.put_string(0x2000, 0, "AB$CD");
  t->regs[REG_DX] = 0;
  t.dos(0x0900);
  t->regs[REG_DX] = 'Z';
  t.dos(0x0200);
  EXPECT_EQ(t->mem[0xB8000], 'A');
  EXPECT_EQ(t->mem[0xB8002], 'B');
  EXPECT_EQ(t->mem[0xB8004], 'Z');
  // Ending.
  EXPECT_EQ(t.dos(0x4C07), STEP_STOP);
  // The exit code is the AL part of 0x4C07.
  EXPECT_EQ(machine_exit_code(t.m), 7);
  EXPECT_EQ(t.call(0x20), STEP_STOP);
  EXPECT_EQ(t.dos(0x3100), STEP_STOP);
  EXPECT_EQ(t.dos(0x1234), STEP_CONTINUE);
}

}  // namespace
