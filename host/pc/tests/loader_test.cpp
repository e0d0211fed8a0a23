// The memory image after machine_init, and EXE and COM loading with the
// program segment prefix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

struct exe_layout {
  uint16_t last_page, pages, header_paras;
  uint16_t ss, sp, ip, cs;
  std::vector<std::pair<uint16_t, uint16_t>> relocations;  // offset, segment
  size_t file_bytes;                                       // total file size (truncates or pads)
};

// An MZ file whose image byte i is (i * 7 + 1) & 0xFF.
std::string make_exe(const exe_layout &s) {
  std::string f(s.file_bytes, '\0');
  auto put16 = [&](size_t at, uint16_t v) {
    if (at + 1 < f.size()) {
      f[at] = char(v & 0xFF);
      f[at + 1] = char(v >> 8);
    }
  };
  f[0] = 'M';
  f[1] = 'Z';
  put16(2, s.last_page);
  put16(4, s.pages);
  put16(6, uint16_t(s.relocations.size()));
  put16(8, s.header_paras);
  put16(0x0E, s.ss);
  put16(0x10, s.sp);
  put16(0x14, s.ip);
  put16(0x16, s.cs);
  put16(0x18, 0x1C);
  for (size_t i = 0; i < s.relocations.size(); i++) {
    put16(0x1C + i * 4, s.relocations[i].first);
    put16(0x1E + i * 4, s.relocations[i].second);
  }
  for (size_t i = size_t(s.header_paras) * 16; i < f.size(); i++) f[i] = char((i - s.header_paras * 16) * 7 + 1);
  return f;
}

uint8_t image_byte(size_t i) { return uint8_t(i * 7 + 1); }

TEST(MachineInit, MemoryMapAndDevices) {
  for (int kib : {-1, 640, 64}) {
    machine_state *m = new machine_state();
    ASSERT_EQ(machine_init(m, kib), 0);
    for (uint32_t v = 0; v < 256; v++) {
      EXPECT_EQ(mem_read16(m, v * 4), 0x1100 + v);
      EXPECT_EQ(mem_read16(m, v * 4 + 2), 0xF000);
      EXPECT_EQ(m->mem[0xF1100 + v], 0xCF);
    }
    EXPECT_EQ(std::memcmp(m->mem + 0xFFFF5, "QuonEmu", 8), 0);
    EXPECT_EQ(m->mem[0xFFFFE], 0xFB);
    EXPECT_EQ(mem_read16(m, 0x410), 0x0061);
    EXPECT_EQ(mem_read16(m, 0x413), kib < 0 ? 736 : kib);
    EXPECT_EQ(m->mem[0x44A], 80);
    EXPECT_EQ(mem_read16(m, 0x463), 0x3D4);
    EXPECT_EQ(m->flags, 0x0202);
    EXPECT_EQ(m->dev.mouse_x, 320);
    EXPECT_EQ(m->dev.ems_total_pages, 0x4000);
    EXPECT_EQ(m->dev.key_slots[3].scancode, 0xFFFF);
    EXPECT_EQ(m->dev.joy_reload_y, 0xFF);
    machine_release(m);
    delete m;
  }
}

TEST(Loader, ExeImageLengthRelocationAndRegisters) {
  struct {
    const char *what;
    exe_layout layout;
    size_t image_length;
  } cases[] = {
      {"last page count 0", {0, 2, 2, 0x0040, 0x0100, 0x0010, 0x0003, {}, 1500}, 1024 - 32},
      {"partial last page", {100, 3, 4, 0, 0, 0, 0, {}, 2000}, 1024 + 100 - 64},
      {"truncated file", {0, 4, 2, 0, 0, 0, 0, {}, 700}, 700 - 32},
  };
  for (const auto &c : cases) {
    pc_test_machine t;
    t.write_file("PROG.EXE", make_exe(c.layout));
    ASSERT_EQ(machine_load_program(t.m, "PROG.EXE", ""), MACHINE_OK);
    EXPECT_EQ(t->mem[0x1100], image_byte(0)) << c.what;
    EXPECT_EQ(t->mem[0x1100 + c.image_length - 1], image_byte(c.image_length - 1)) << c.what;
    EXPECT_EQ(t->mem[0x1100 + c.image_length], 0) << c.what;  // nothing past the image
    EXPECT_EQ(t->sregs[SREG_CS], c.layout.cs + 0x110) << c.what;
    EXPECT_EQ(t->sregs[SREG_SS], c.layout.ss + 0x110) << c.what;
    EXPECT_EQ(t->regs[REG_SP], c.layout.sp);
    EXPECT_EQ(t->ip, c.layout.ip);
    EXPECT_EQ(t->sregs[SREG_DS], 0x100);
    EXPECT_EQ(t->sregs[SREG_ES], 0x100);
  }
  // A relocation entry at 0010:0004 adds the load segment to the word at 1204h.
  pc_test_machine t;
  exe_layout s{0, 2, 4, 0, 0, 0, 0, {{0x0004, 0x0010}, {0x0010, 0x0000}}, 1024};
  std::string f = make_exe(s);
  f[64 + 0x104] = char(0x34);
  f[64 + 0x105] = char(0x12);
  f[64 + 0x10] = char(0xFF);  // a segment word that carries past 16 bits
  f[64 + 0x11] = char(0xFF);
  t.write_file("RELOC.EXE", f);
  ASSERT_EQ(machine_load_program(t.m, "reloc.exe", ""), MACHINE_OK);
  EXPECT_EQ(mem_read16(t.m, 0x1204), 0x1234 + 0x110);
  EXPECT_EQ(mem_read16(t.m, 0x1110), uint16_t(0xFFFF + 0x110));
}

TEST(Loader, ComImagesAndAnythingWithoutTheSignature) {
  pc_test_machine t;
  std::string com(70000, '\x90');
  com[0] = 'Z';  // not "MZ": a COM image whatever its name
  com[0xFEFF] = 'E';
  t.write_file("BIG.EXE", com);
  testing::internal::CaptureStderr();
  ASSERT_EQ(machine_load_program(t.m, "BIG.EXE", ""), MACHINE_OK);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("wrote 65280 bytes to 4352"), std::string::npos);
  EXPECT_EQ(t->mem[0x1100], 'Z');
  EXPECT_EQ(t->mem[0x1100 + 0xFEFF], 'E');  // the last byte that fits
  for (int s : {SREG_CS, SREG_DS, SREG_ES, SREG_SS}) EXPECT_EQ(t->sregs[s], 0x100);
  EXPECT_EQ(t->ip, 0x100);
  EXPECT_EQ(t->regs[REG_SP], 0xFFFE);
  EXPECT_EQ(t->mem[0x1000], 0xCD);  // INT 20h
  EXPECT_EQ(t->mem[0x1001], 0x20);
  // A smaller program that ends with RET returns to that INT 20h and stops.
  mem_write16_at(t.m, 0x100, 0xFFFE, 0x4242);
  t.write_file("RET.COM", "\xC3");
  ASSERT_EQ(machine_load_program(t.m, "RET.COM", ""), MACHINE_OK);
  EXPECT_EQ(mem_read16_at(t.m, 0x100, 0xFFFE), 0);
  EXPECT_TRUE(machine_run_until_stopped(t.m, 2));
}

// A file with nothing to run is refused, not run: what memory holds would
// be taken for the program. The start-up names it and ends.
TEST(Loader, FilesThatHoldNoProgramAreRefused) {
  struct {
    const char *what;
    std::string file;
    int result;
  } cases[] = {
      {"an empty file", "", MACHINE_BAD_PROGRAM},
      {"an EXE that is only its header", make_exe({32, 1, 2, 0, 0, 0, 0, {}, 32}), MACHINE_BAD_PROGRAM},
      {"an EXE whose image lies past the end", make_exe({0, 4, 2, 0, 0, 0, 0, {}, 32}), MACHINE_BAD_PROGRAM},
      {"an EXE header cut short", "MZ\x10", MACHINE_BAD_PROGRAM},
      {"an EXE with one byte of image", make_exe({33, 1, 2, 0, 0, 0, 0, {}, 33}), MACHINE_OK},
      {"a one-byte COM", "\xC3", MACHINE_OK},
  };
  for (const auto &c : cases) {
    pc_test_machine t;
    t.write_file("KRA.EXE", c.file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(machine_load_program(t.m, "KRA.EXE", ""), c.result) << c.what;
    EXPECT_EQ(machine_run_commands(t.m, nullptr, 0, "W.KRA"), c.result) << c.what;
    const char *tail[] = {"KRA.EXE"};
    EXPECT_EQ(machine_run_commands(t.m, tail, 1, "W.KRA"), c.result) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    if (c.result == MACHINE_BAD_PROGRAM) EXPECT_NE(err.find("KRA.EXE holds no program!"), std::string::npos) << err;
  }
  // SUPERK.EXE only stands in for a KRA.EXE that is missing, not for a damaged one.
  pc_test_machine t;
  t.write_file("KRA.EXE", "");
  t.write_file("SUPERK.EXE", "\xC3");
  testing::internal::CaptureStderr();
  EXPECT_EQ(machine_run_commands(t.m, nullptr, 0, ""), MACHINE_BAD_PROGRAM);
  testing::internal::GetCapturedStderr();
}

TEST(Loader, CommandTailLimits) {
  struct {
    std::string args;
    uint8_t length;
    size_t copied;
  } cases[] = {
      {"", 0, 0},
      {"WORLD.KRA", 10, 9},
      {std::string(126, 'a'), 127, 126},
      {std::string(200, 'b'), 127, 126},
  };
  for (const auto &c : cases) {
    pc_test_machine t;
    t.write_file("P.COM", "\xC3");
    std::memset(t->mem + 0x1080, 0xEE, 0x80);  // what an earlier program may have left
    ASSERT_EQ(machine_load_program(t.m, "P.COM", c.args.c_str()), MACHINE_OK);
    EXPECT_EQ(t->mem[0x1080], c.length) << c.args.size();
    if (c.copied) {
      EXPECT_EQ(t->mem[0x1081], ' ');
      EXPECT_EQ(std::string(reinterpret_cast<char *>(t->mem + 0x1082), c.copied), c.args.substr(0, c.copied));
      if (c.copied < 126) {
        EXPECT_EQ(t->mem[0x1082 + c.copied], 0);
      }
    }
    EXPECT_EQ(t->dev.dos.dta, 0x1080u);
  }
}

TEST(Loader, PrefixMemoryBlockAndEnvironmentForTheRunTime) {
  struct {
    int kib;
    uint16_t top;
  } sizes[] = {{-1, 0xB800}, {640, 0xA000}};
  for (const auto &s : sizes) {
    pc_test_machine t;
    machine_release(t.m);
    ASSERT_EQ(machine_init(t.m, s.kib), 0);
    ASSERT_EQ(machine_set_host_dir(t.m, t.dir.c_str()), 0);
    t.make_dir("games");
    t.write_file("games/kra.exe", "\xC3");
    std::snprintf(t->dev.dos.dos_cwd, sizeof t->dev.dos.dos_cwd, "GAMES");
    ASSERT_EQ(machine_load_program(t.m, "kra.exe", "X"), MACHINE_OK);
    EXPECT_EQ(mem_read16(t.m, 0x1002), s.top);
    // The block in front of the prefix covers memory to its top.
    EXPECT_EQ(t->mem[0xFF0], 'Z');
    EXPECT_EQ(mem_read16(t.m, 0xFF1), 0x0100);
    EXPECT_EQ(0x00FF + 1 + mem_read16(t.m, 0xFF3), s.top);
    // An environment with no variables, then the program's path.
    uint16_t env = mem_read16(t.m, 0x102C);
    uint32_t e = uint32_t(env) << 4;
    EXPECT_EQ(t->mem[e], 0);
    EXPECT_EQ(t->mem[e + 1], 0);
    EXPECT_EQ(mem_read16(t.m, e + 2), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(t->mem + e + 4), "C:\\GAMES\\KRA.EXE");
  }
}

}  // namespace
