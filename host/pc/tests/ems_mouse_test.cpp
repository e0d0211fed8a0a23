// Expanded memory's copy rules, handles and errors; the mouse driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "host/pc/display.h"
#include "host/pc/machine_api.h"
#include "host/pc/services.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

uint8_t ems(pc_test_machine &t, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  t->regs[REG_AX] = ax;
  t->regs[REG_BX] = bx;
  t->regs[REG_DX] = dx;
  t.call(0x67);
  return reg_ah(t.m);
}

uint16_t allocate(pc_test_machine &t, uint16_t pages) {
  EXPECT_EQ(ems(t, 0x4300, pages), 0);
  return t->regs[REG_DX];
}

constexpr uint32_t WINDOW0 = 0xD0000, WINDOW1 = 0xD4000;

TEST(Ems, MappingCopiesWindowsBackAndForth) {
  pc_test_machine t;
  uint16_t h = allocate(t, 4);
  ASSERT_EQ(ems(t, 0x4400, 0, h), 0);
  t->mem[WINDOW0] = 0x11;
  t->mem[WINDOW0 + 16383] = 0x22;
  ASSERT_EQ(ems(t, 0x4400, 1, h), 0);  // page 1 into window 0: page 0 is saved
  EXPECT_EQ(t->mem[WINDOW0], 0);       // a fresh page reads as zero
  t->mem[WINDOW0] = 0x33;
  ASSERT_EQ(ems(t, 0x4401, 0, h), 0);  // page 0 into window 1
  EXPECT_EQ(t->mem[WINDOW1], 0x11);
  EXPECT_EQ(t->mem[WINDOW1 + 16383], 0x22);
  ASSERT_EQ(ems(t, 0x4400, 0xFFFF, h), 0);  // unmap window 0: page 1 is saved
  t->mem[WINDOW0] = 0x99;                   // not part of any page now
  ASSERT_EQ(ems(t, 0x4400, 1, h), 0);
  EXPECT_EQ(t->mem[WINDOW0], 0x33);
  // Releasing leaves the window's bytes but maps nothing; a later map does not copy them anywhere.
  uint16_t h2 = allocate(t, 1);
  ASSERT_EQ(ems(t, 0x4500, 0, h), 0);
  EXPECT_EQ(t->mem[WINDOW1], 0x11);
  t->mem[WINDOW1] = 0x55;
  ASSERT_EQ(ems(t, 0x4401, 0, h2), 0);
  EXPECT_EQ(t->mem[WINDOW1], 0);
  EXPECT_EQ(ems(t, 0x4400, 0, h), 0x83);  // released
}

TEST(Ems, ErrorsAndQueries) {
  pc_test_machine t;
  ems_set_total_pages(t.m, 1000);
  EXPECT_EQ(ems(t, 0x4200), 0);
  EXPECT_EQ(t->regs[REG_BX], 62);
  EXPECT_EQ(t->regs[REG_DX], 62);
  uint16_t h = allocate(t, 4);
  ems(t, 0x4200);
  EXPECT_EQ(t->regs[REG_BX], 62);  // allocations are not subtracted
  struct {
    uint16_t ax, bx, dx;
    uint8_t status;
  } cases[] = {
      {0x4400, 4, h, 0x8A},       // page 4 of a 4-page handle
      {0x4400, 0x8000, h, 0x8A},  // far pages are out of range too
      {0x4404, 0, h, 0x8B},       // window 4
      {0x4400, 0, 0, 0x83},
      {0x4400, 0, 99, 0x83},
      {0x4500, 0, 99, 0x83},
      {0x4C00, 0, 99, 0x83},
      {0x4800, 0, 0, 0x84},
      {0x5000, 0, 0, 0x84},
      {0x4000, 0, 0, 0x00},
  };
  for (const auto &c : cases) EXPECT_EQ(ems(t, c.ax, c.bx, c.dx), c.status) << std::hex << c.ax << " " << c.bx;
  ems(t, 0x4100);
  EXPECT_EQ(t->regs[REG_BX], 0xD000);
  ems(t, 0x4600);
  EXPECT_EQ(reg_al(t.m), 0x32);
  ems(t, 0x4C00, 0, h);
  EXPECT_EQ(t->regs[REG_BX], 4);
  for (int i = 0; i < 8; i++) allocate(t, 1);  // the ninth allocation
  ems(t, 0x4B00);
  EXPECT_EQ(t->regs[REG_BX], 16);
  ems_set_total_pages(t.m, -1);
  ems(t, 0x4200);
  EXPECT_EQ(t->regs[REG_BX], 0x4000);
  ems_set_total_pages(t.m, 300000);
  ems(t, 0x4200);
  EXPECT_EQ(t->regs[REG_BX], 0x4000);
}

// The host's resident memory in KiB.
long resident_kib() {
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// -M is what the host gives: a program that maps every page of the largest
// handle (writing to each, as a board store would) gets the -M total and
// then "host storage exhausted", and the host stays small.
TEST(Ems, HostStorageStopsAtTheExpandedMemorySize) {
  struct {
    int32_t kib;
    int granted;
  } cases[] = {{16, 1}, {48, 3}, {1000, 62}};
  for (const auto &c : cases) {
    pc_test_machine t;
    ems_set_total_pages(t.m, c.kib);
    long before = resident_kib();
    uint16_t h = allocate(t, 0xFFFF);
    int granted = 0, exhausted = 0;
    for (uint32_t page = 0; page < 0xFFFF; page++) {
      uint8_t status = ems(t, 0x4400, uint16_t(page), h);
      if (status == 0) {
        granted++;
        t->mem[WINDOW0] = uint8_t(page);
      } else if (status == 0x80) {
        exhausted++;
      }
    }
    EXPECT_EQ(granted, c.granted) << c.kib;
    EXPECT_EQ(exhausted, 0xFFFF - c.granted) << c.kib;
    EXPECT_LT(resident_kib() - before, 16 * 1024) << c.kib << " KiB: the host grew";
    // The pages it got keep their bytes, and releasing them lets another handle have them.
    ASSERT_EQ(ems(t, 0x4400, uint16_t(c.granted - 1), h), 0);
    EXPECT_EQ(t->mem[WINDOW0], uint8_t(c.granted - 1));
    uint16_t other = allocate(t, 4);
    EXPECT_EQ(ems(t, 0x4401, 0, other), 0x80) << c.kib;
    ASSERT_EQ(ems(t, 0x4500, 0, h), 0);
    EXPECT_EQ(ems(t, 0x4401, 0, other), 0) << c.kib;
  }
}

TEST(Mouse, ReportsPositionInTextUnitsButtonsAndMotion) {
  pc_test_machine t;
  t->regs[REG_AX] = 0;
  t.call(0x33);
  EXPECT_EQ(t.ax(), 0xFFFF);
  EXPECT_EQ(t->regs[REG_BX], 0xFFFF);
  machine_set_mouse(t.m, 100, 50, 2, 7, -3);
  machine_set_mouse(t.m, 100, 50, 2, 1, -1);
  t->regs[REG_AX] = 3;
  t.call(0x33);
  EXPECT_EQ(t->dev.display->cell_height, 14);
  EXPECT_EQ(t->regs[REG_BX], 2);
  EXPECT_EQ(t->regs[REG_CX], 100);
  EXPECT_EQ(t->regs[REG_DX], 28);
  t->regs[REG_AX] = 0x0B;
  t.call(0x33);
  EXPECT_EQ(t->regs[REG_CX], 8);
  EXPECT_EQ(int16_t(t->regs[REG_DX]), -4);
  t->regs[REG_AX] = 0x0B;
  t.call(0x33);
  EXPECT_EQ(t->regs[REG_CX], 0);
  EXPECT_EQ(t->regs[REG_DX], 0);
}

}  // namespace
