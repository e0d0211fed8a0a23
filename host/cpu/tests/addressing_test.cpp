// Operand addressing: default segments, overrides, 64 KiB offset wrap and
// the 1 MiB linear wrap, checked through real loads and stores.
#include <gtest/gtest.h>

#include "host/cpu/tests/test_machine.h"

namespace {

struct address_case {
  const char *code;  // loads AX (or AL) from memory
  uint16_t bx, bp, si, di, ds, es, ss;
  uint32_t linear;  // where the operand must come from
  bool word;
};

// Zero-based segments where a case gives 0; addresses are far from the code.
const address_case loads[] = {
    {"mov al, [bx+si]", 0x0100, 0, 0x0020, 0, 0x5000, 0x6000, 0x7000, 0x50120, false},
    {"mov al, [bx+di+5]", 0x0100, 0, 0, 0x0002, 0x5000, 0x6000, 0x7000, 0x50107, false},
    {"mov al, [bp+si]", 0, 0x0200, 0x0001, 0, 0x5000, 0x6000, 0x7000, 0x70201, false},
    {"mov al, [bp+di-2]", 0, 0x0200, 0, 0x0004, 0x5000, 0x6000, 0x7000, 0x70202, false},
    {"mov al, [bp+0x10]", 0, 0x0300, 0, 0, 0x5000, 0x6000, 0x7000, 0x70310, false},
    {"mov al, [ds:bp]", 0, 0x0300, 0, 0, 0x5000, 0x6000, 0x7000, 0x50300, false},
    {"mov al, [es:bx+si]", 0x0010, 0, 0x0001, 0, 0x5000, 0x6000, 0x7000, 0x60011, false},
    {"mov al, [ss:bx]", 0x0040, 0, 0, 0, 0x5000, 0x6000, 0x7000, 0x70040, false},
    {"mov al, [cs:si]", 0, 0, 0x4000, 0, 0x5000, 0x6000, 0x7000, 0x14000, false},
    {"mov al, [0x1234]", 0, 0, 0, 0, 0x5000, 0x6000, 0x7000, 0x51234, false},
    {"mov al, [es:0x1234]", 0, 0, 0, 0, 0x5000, 0x6000, 0x7000, 0x61234, false},
    {"mov al, [si]", 0, 0, 0x0005, 0, 0x5000, 0x6000, 0x7000, 0x50005, false},
    {"mov al, [di+0x7F]", 0, 0, 0, 0x0001, 0x5000, 0x6000, 0x7000, 0x50080, false},
    {"mov al, [di-0x80]", 0, 0, 0, 0x0100, 0x5000, 0x6000, 0x7000, 0x50080, false},
    // Effective offsets wrap at 64 KiB before the segment is added.
    {"mov al, [bx-1]", 0x0000, 0, 0, 0, 0x5000, 0x6000, 0x7000, 0x5FFFF, false},
    {"mov al, [bx+si+0x8000]", 0x8000, 0, 0x0010, 0, 0x5000, 0x6000, 0x7000, 0x50010, false},
    {"mov al, [bp+si]", 0, 0xFFFF, 0x0002, 0, 0x5000, 0x6000, 0x7000, 0x70001, false},
    // The megabyte wraps; a word at segment:FFFF continues at the next linear byte.
    {"mov al, [bx]", 0x0010, 0, 0, 0, 0xFFFF, 0, 0, 0x00000, false},
    {"mov ax, [bx]", 0xFFFF, 0, 0, 0, 0x5000, 0, 0, 0x5FFFF, true},
    {"mov ax, [bx]", 0xFFFF, 0, 0, 0, 0xF000, 0, 0, 0xFFFFF, true},
    {"mov ax, [bx+si]", 0xFFF0, 0, 0x000E, 0, 0xFFFF, 0, 0, 0x0FFEE, true},
};

TEST(addressing, loads_come_from_the_right_linear_address) {
  for (const address_case &c : loads) {
    SCOPED_TRACE(c.code);
    machine_ptr m = test_machine_new();
    m->regs[REG_BX] = c.bx;
    m->regs[REG_BP] = c.bp;
    m->regs[REG_SI] = c.si;
    m->regs[REG_DI] = c.di;
    m->sregs[SREG_DS] = c.ds;
    m->sregs[SREG_ES] = c.es;
    m->sregs[SREG_SS] = c.ss;
    std::vector<uint8_t> code = assemble(c.code);
    load_code(m.get(), code);
    mem_write8(m.get(), c.linear, 0xA5);
    mem_write8(m.get(), c.linear + 1, 0x5A);  // wraps for 0xFFFFF
    ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
    EXPECT_EQ(m->ip, uint16_t(TEST_IP + code.size()));
    if (c.word) EXPECT_EQ(m->regs[REG_AX], 0x5AA5);
    else EXPECT_EQ(m->regs[REG_AX] & 0xFF, 0xA5);
  }
}

TEST(addressing, word_store_at_top_of_memory_wraps_to_zero) {
  machine_ptr m = test_machine_new();
  m->sregs[SREG_DS] = 0xF000;
  m->regs[REG_BX] = 0xFFFE;
  m->regs[REG_AX] = 0x1234;
  ASSERT_EQ(run_asm(m.get(), "mov [bx], ax\nmov bx, 0xFFFF\nmov word [bx], 0xBEEF"), STEP_CONTINUE);
  // The first store fills FFFFE-FFFFF, the second overwrites FFFFF and byte 0.
  EXPECT_EQ(m->mem[0xFFFFE], 0x34);
  EXPECT_EQ(m->mem[0xFFFFF], 0xEF);
  EXPECT_EQ(m->mem[0x00000], 0xBE);
}

TEST(addressing, read_modify_write_and_exchange_use_one_address) {
  machine_ptr m = test_machine_new();
  m->regs[REG_BP] = 0x0010;
  m->regs[REG_AX] = 0x0003;
  mem_write16_at(m.get(), TEST_SS, 0x0014, 0x0100);
  mem_write16_at(m.get(), TEST_DS, 0x0014, 0x7777);
  ASSERT_EQ(run_asm(m.get(), "add [bp+4], ax\nxchg ax, [bp+4]\nlea bx, [bp+si-1]\nlea cx, [bx+di]"), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], 0x0103);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_SS, 0x0014), 0x0003);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_DS, 0x0014), 0x7777);  // DS untouched
  EXPECT_EQ(m->regs[REG_BX], 0x000F);
  EXPECT_EQ(m->regs[REG_CX], 0x000F);
}

TEST(addressing, far_pointers_and_segment_moves) {
  machine_ptr m = test_machine_new();
  // LES reads the segment from the linear address two above the offset word,
  // which at DS:FFFE is the next paragraph's memory, not DS:0000.
  m->regs[REG_BX] = 0xFFFE;
  mem_write16_at(m.get(), TEST_DS, 0xFFFE, 0x1111);
  mem_write16(m.get(), mem_linear(TEST_DS, 0xFFFE) + 2, 0x2222);
  mem_write16_at(m.get(), TEST_SS, 0x0020, 0x3333);
  mem_write16_at(m.get(), TEST_SS, 0x0022, 0x4444);
  m->regs[REG_BP] = 0x0020;
  ASSERT_EQ(run_asm(m.get(), "les di, [bx]\nlds si, [bp]\nmov dx, es\nmov ax, ds\nmov es, ax"), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_DI], 0x1111);
  EXPECT_EQ(m->regs[REG_DX], 0x2222);
  EXPECT_EQ(m->regs[REG_SI], 0x3333);
  EXPECT_EQ(m->sregs[SREG_DS], 0x4444);
  EXPECT_EQ(m->sregs[SREG_ES], 0x4444);
}

TEST(addressing, nonexistent_segment_registers_read_zero_and_ignore_writes) {
  machine_ptr m = test_machine_new();
  m->regs[REG_AX] = 0x1234;
  // 8C /4 (mov ax, "sreg 4") and 8E /5 (mov "sreg 5", ax).
  std::vector<uint8_t> code = {0x8C, 0xE0, 0x8E, 0xE8};
  load_code(m.get(), code);
  ASSERT_EQ(run_until_end(m.get(), code.size()), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], 0);
  EXPECT_EQ(m->sregs[SREG_ES], TEST_ES);
  EXPECT_EQ(m->sregs[SREG_DS], TEST_DS);
  EXPECT_EQ(m->sregs[SREG_SS], TEST_SS);
}

}  // namespace
