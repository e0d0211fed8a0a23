// Results and flags of the computing instructions: one table per group, each
// case a real instruction assembled by NASM and run by cpu_step.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "host/cpu/tests/test_machine.h"

namespace {

// Checks single computing instructions on an emulated machine against tables of expected registers
// and flags. Each row of the three alu_case tables becomes one parameterized test, and run_case
// loads the inputs, runs the instruction text through run_asm and compares the outcome. Divide
// errors have their own table and a plain test, because they unfold over two cpu_step calls: the
// first queues the interrupt and the second enters it. Each case builds its own machine, so no
// state passes from one row to the next and their order is free.
constexpr uint16_t CF = FLAG_CF, PF = FLAG_PF, AF = FLAG_AF, ZF = FLAG_ZF, SF = FLAG_SF,
                   OF = FLAG_OF;

// Rows are filled by position, so the field order here is the column order of every table: code,
// four inputs, flags_in, three results, then the two flag masks. CX is an input only; nothing
// compares it afterwards.
struct alu_case {
  const char *code;
  uint16_t ax, bx, cx, dx, flags_in;  // flags_in: status flags set beforehand
  uint16_t want_ax, want_bx, want_dx;
  // A flag named in neither mask is not checked. For example, "add al, 0x0F" with AL = 1 gives
  // 0x10: the carry out of bit 3 puts AF in want_set, while CF, OF, ZF, SF and PF (one bit set, so
  // odd parity) stand in want_clear.
  uint16_t want_set, want_clear;  // flags that must be set / clear afterwards
};

std::string describe(const alu_case &c) {
  // snprintf cuts longer text off at the buffer's end, so an overlong instruction would shorten
  // the trace and not overrun it.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s  (AX=%04X BX=%04X CX=%04X DX=%04X flags=%04X)", c.code, c.ax,
                c.bx, c.cx, c.dx, c.flags_in);
  // The conversion to std::string copies the text before the local buffer goes away.
  return buf;
}

void run_case(const alu_case &c) {
  // Attaches the row's inputs to any failure below; without it a failed check would show only the
  // differing numbers.
  SCOPED_TRACE(describe(c));
  machine_ptr m = test_machine_new();
  m->regs[REG_AX] = c.ax;
  m->regs[REG_BX] = c.bx;
  m->regs[REG_CX] = c.cx;
  m->regs[REG_DX] = c.dx;
  // 0x0202 is bit 1 plus IF. flags_in is ORed in, so a row can set status flags but cannot clear
  // these two.
  m->flags = uint16_t(0x0202 | c.flags_in);
  // ASSERT leaves run_case at once, since the comparisons below mean nothing when the instruction
  // did not run through.
  ASSERT_EQ(run_asm(m.get(), c.code), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], c.want_ax) << std::hex;
  EXPECT_EQ(m->regs[REG_BX], c.want_bx) << std::hex;
  EXPECT_EQ(m->regs[REG_DX], c.want_dx) << std::hex;
  // Masking first limits the check to the named flags. A mask of 0 passes by itself, which is how
  // the divide rows check registers only.
  EXPECT_EQ(m->flags & c.want_set, c.want_set) << "flags " << std::hex << m->flags;
  EXPECT_EQ(m->flags & c.want_clear, 0) << "flags " << std::hex << m->flags;
  // These bits hold their starting values, so this shows that writing the status flags leaves the
  // rest of the word alone.
  EXPECT_EQ(m->flags & 0xF002, 0x0002) << "bit 1 set, bits 12-15 clear";
}

// Empty on purpose: it only ties one test body to the three tables instantiated below.
class alu_table : public testing::TestWithParam<alu_case> {};
TEST_P(alu_table, result_and_flags) { run_case(GetParam()); }

// Test names: the case's index and its instruction.
std::string case_name(const testing::TestParamInfo<alu_case> &info) {
  // The index keeps names unique, which gtest demands: "and al, bl" occurs twice and becomes
  // 12_andalbl and 13_andalbl.
  std::string name = std::to_string(info.index) + "_";
  // Only letters and digits are copied because gtest rejects spaces, commas and brackets in test
  // names. The cast to unsigned char matters, as isalnum is undefined for negative values.
  for (const char *p = info.param.code; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// ADD/ADC/SUB/SBB/CMP and the logic group.
const alu_case arithmetic[] = {
    {"add al, 0x80", 0x0080, 0, 0, 0, 0, 0x0000, 0, 0, CF | OF | ZF | PF, SF | AF},
    {"add ax, bx", 0x7FFF, 0x0001, 0, 0, 0, 0x8000, 1, 0, OF | SF | AF | PF, CF | ZF},
    {"adc al, bl", 0x00FF, 0x0000, 0, 0, CF, 0x0000, 0, 0, CF | ZF | AF, OF | SF},
    {"adc ax, 0xFFFF", 0x0000, 0, 0, 0, CF, 0x0000, 0, 0, CF | ZF | AF, OF},
    {"add al, 0x0F", 0x0001, 0, 0, 0, 0, 0x0010, 0, 0, AF, CF | OF | ZF | SF | PF},
    {"sub ax, 1", 0x0000, 0, 0, 0, 0, 0xFFFF, 0, 0, CF | AF | SF | PF, OF | ZF},
    {"sub al, bl", 0x0080, 0x0001, 0, 0, 0, 0x007F, 1, 0, OF | AF, CF | SF | ZF},
    {"sbb al, bl", 0x0000, 0x00FF, 0, 0, CF, 0x0000, 0xFF, 0, CF | ZF | AF, OF | SF},
    {"sbb ax, bx", 0x8000, 0x0000, 0, 0, CF, 0x7FFF, 0, 0, OF | AF, CF | SF | ZF},
    {"cmp al, bl", 0x007F, 0x00FF, 0, 0, 0, 0x007F, 0xFF, 0, CF | OF | SF, ZF},
    {"cmp ax, bx", 0x1234, 0x1234, 0, 0, CF | OF, 0x1234, 0x1234, 0, ZF | PF, CF | OF | SF | AF},
    {"cmp bl, 0x10", 0, 0x0001, 0, 0, 0, 0, 1, 0, CF | SF, ZF | OF | AF},
    {"and al, bl", 0x00F0, 0x000F, 0, 0, CF | OF | AF, 0x0000, 0xF, 0, ZF | PF | AF, CF | OF | SF},
    {"and al, bl", 0x00F0, 0x00FF, 0, 0, CF | OF, 0x00F0, 0xFF, 0, SF | PF, CF | OF | ZF | AF},
    {"or ax, bx", 0x8000, 0x0001, 0, 0, CF, 0x8001, 1, 0, SF, CF | OF | ZF | PF},
    {"xor ax, ax", 0x1234, 0, 0, 0, CF | OF | SF, 0x0000, 0, 0, ZF | PF, CF | OF | SF},
    {"test al, 0x81", 0x0081, 0, 0, 0, CF, 0x0081, 0, 0, SF | PF, CF | ZF | OF},
    {"test bx, 0x0100", 0, 0x0100, 0, 0, 0, 0, 0x0100, 0, PF, ZF | SF | CF | OF},
    {"add bl, 0xFF", 0, 0x1201, 0, 0, 0, 0, 0x1200, 0, CF | ZF | AF | PF, OF | SF},
    {"add bx, byte -1", 0, 0x0001, 0, 0, 0, 0, 0x0000, 0, CF | ZF | AF | PF, OF | SF},
    {"add ah, bh", 0x7F00, 0x0100, 0, 0, 0, 0x8000, 0x0100, 0, OF | SF | AF, CF | ZF},
    {"inc al", 0x00FF, 0, 0, 0, CF, 0x0000, 0, 0, ZF | AF | PF | CF, OF | SF},
    {"inc al", 0x007F, 0, 0, 0, 0, 0x0080, 0, 0, OF | SF | AF, ZF | CF},
    {"inc ax", 0x7FFF, 0, 0, 0, 0, 0x8000, 0, 0, OF | SF | AF | PF, ZF | CF},
    {"dec al", 0x0080, 0, 0, 0, CF, 0x007F, 0, 0, OF | AF | CF, ZF | SF},
    {"dec ax", 0x0000, 0, 0, 0, 0, 0xFFFF, 0, 0, SF | AF | PF, OF | ZF | CF},
    {"dec bx", 0, 0x0001, 0, 0, 0, 0, 0x0000, 0, ZF | PF, SF | AF | OF},
    {"neg al", 0x0000, 0, 0, 0, CF, 0x0000, 0, 0, ZF | PF, CF | OF | AF},
    {"neg al", 0x0080, 0, 0, 0, 0, 0x0080, 0, 0, CF | OF | SF, ZF | AF},
    {"neg ax", 0x0001, 0, 0, 0, 0, 0xFFFF, 0, 0, CF | SF | AF | PF, OF | ZF},
    {"neg ax", 0x8000, 0, 0, 0, 0, 0x8000, 0, 0, CF | OF | SF | PF, ZF | AF},
    {"not ax", 0x00FF, 0, 0, 0, CF | ZF, 0xFF00, 0, 0, CF | ZF, 0},
};
// The borrow or carry has to come from the untruncated result: SBB with AL = 0, BL = 0xFF and CF =
// 1 gives -0x100, so AL is 0 but CF is set. INC and DEC keep the CF they found, NOT changes no
// flags, and the two AND rows show AF passing through unchanged.
INSTANTIATE_TEST_SUITE_P(arithmetic, alu_table, testing::ValuesIn(arithmetic), case_name);

// Group 2: counts of 0, 1, the width and beyond, and the masked five bits.
const alu_case shifts[] = {
    {"shl ax, 1", 0x8000, 0, 0, 0, 0, 0x0000, 0, 0, CF | OF | ZF | PF, SF},
    {"shl al, 1", 0x0040, 0, 0, 0, 0, 0x0080, 0, 0, OF | SF, CF | ZF},
    {"shl al, 1", 0x00C0, 0, 0, 0, AF, 0x0080, 0, 0, CF | SF | AF, OF | ZF},
    {"shl al, cl", 0x0001, 0, 8, 0, 0, 0x0000, 0, 0, CF | ZF, SF},
    {"shl al, cl", 0x0001, 0, 9, 0, CF, 0x0000, 0, 0, ZF, CF},
    {"shl ax, cl", 0x0001, 0, 16, 0, 0, 0x0000, 0, 0, CF | ZF, 0},
    {"shl ax, cl", 0x0001, 0, 0x21, 0, 0, 0x0002, 0, 0, 0, CF | ZF},  // 33 & 31 = 1
    {"shr al, cl", 0x00FF, 0, 0, 0, CF | OF | ZF, 0x00FF, 0, 0, CF | OF | ZF, 0},
    {"shr al, cl", 0x00FF, 0, 32, 0, CF | OF | ZF, 0x00FF, 0, 0, CF | OF | ZF, 0},
    {"shr al, 1", 0x0081, 0, 0, 0, 0, 0x0040, 0, 0, CF | OF, SF | ZF},
    {"shr ax, cl", 0xFFFF, 0, 17, 0, CF, 0x0000, 0, 0, ZF, CF},
    {"shr ax, cl", 0x8000, 0, 16, 0, 0, 0x0000, 0, 0, CF | ZF, 0},
    {"shr al, cl", 0x0080, 0, 8, 0, 0, 0x0000, 0, 0, CF | ZF, 0},
    {"sar al, 1", 0x0081, 0, 0, 0, OF, 0x00C0, 0, 0, CF | SF | PF, OF | ZF},
    {"sar ax, cl", 0x8000, 0, 17, 0, 0, 0xFFFF, 0, 0, CF | SF | PF, ZF},
    {"sar al, cl", 0x0040, 0, 9, 0, CF, 0x0000, 0, 0, ZF, CF},
    {"sar bl, cl", 0, 0x0080, 7, 0, CF, 0, 0x00FF, 0, SF, ZF | CF},
    {"rol al, cl", 0x0081, 0, 8, 0, 0, 0x0081, 0, 0, CF, 0},
    {"rol al, cl", 0x0080, 0, 8, 0, CF, 0x0080, 0, 0, 0, CF},
    {"rol al, 1", 0x0080, 0, 0, 0, 0, 0x0001, 0, 0, CF | OF, 0},
    {"rol al, 1", 0x00C0, 0, 0, 0, OF, 0x0081, 0, 0, CF, OF},
    {"rol ax, cl", 0x1234, 0, 4, 0, 0, 0x2341, 0, 0, CF, 0},
    {"ror al, 1", 0x0001, 0, 0, 0, 0, 0x0080, 0, 0, CF | OF, 0},
    {"ror ax, cl", 0x1234, 0, 20, 0, ZF, 0x4123, 0, 0, ZF, CF},
    {"ror al, cl", 0x0080, 0, 16, 0, 0, 0x0080, 0, 0, CF, 0},
    {"rcl al, 1", 0x0080, 0, 0, 0, 0, 0x0000, 0, 0, CF | OF, 0},
    {"rcl al, 1", 0x0000, 0, 0, 0, CF, 0x0001, 0, 0, 0, CF | OF},
    {"rcl al, cl", 0x0001, 0, 9, 0, CF, 0x0001, 0, 0, CF, 0},
    {"rcl ax, cl", 0x8000, 0, 2, 0, CF, 0x0003, 0, 0, 0, CF},
    {"rcr ax, cl", 0x1234, 0, 17, 0, CF, 0x1234, 0, 0, CF, 0},
    {"rcr ax, cl", 0x1234, 0, 17, 0, 0, 0x1234, 0, 0, 0, CF},
    {"rcr al, 1", 0x0001, 0, 0, 0, 0, 0x0000, 0, 0, CF, OF},
    {"rcr al, 1", 0x0000, 0, 0, 0, CF, 0x0080, 0, 0, OF, CF},
    {"rcr al, cl", 0x0001, 0, 2, 0, 0, 0x0080, 0, 0, 0, CF},
    {"rol bh, cl", 0, 0x8100, 0x20, 0, CF, 0, 0x8100, 0, CF, 0},
};
// Counts are masked to five bits, so 32 acts as 0 and leaves all flags alone. ROL AL by 8 restores
// the value yet still loads CF from bit 0. RCL and RCR rotate through CF, so a full turn is 9 or
// 17 places. ROR AX by 20 turns by 4: 0x1234 becomes 0x4123, CF takes its top bit, 0, and ZF is
// kept.
INSTANTIATE_TEST_SUITE_P(shifts, alu_table, testing::ValuesIn(shifts), case_name);

// Multiply, divide and the decimal adjustments.
const alu_case muldiv[] = {
    {"mul bl", 0x0080, 0x0002, 0, 0, 0, 0x0100, 2, 0, CF | OF, 0},
    {"mul bl", 0x0010, 0x0002, 0, 0, CF | OF, 0x0020, 2, 0, 0, CF | OF},
    {"mul bx", 0xFFFF, 0xFFFF, 0, 0, 0, 0x0001, 0xFFFF, 0xFFFE, CF | OF, 0},
    {"imul bl", 0x0080, 0x00FF, 0, 0, 0, 0x0080, 0xFF, 0, CF | OF, 0},
    {"imul bl", 0x00FF, 0x00FF, 0, 0, CF, 0x0001, 0xFF, 0, 0, CF | OF},
    {"imul bl", 0x00F0, 0x0008, 0, 0, 0, 0xFF80, 8, 0, 0, CF | OF},
    {"imul bx", 0x8000, 0xFFFF, 0, 0, 0, 0x8000, 0xFFFF, 0x0000, CF | OF, 0},
    {"imul bx", 0xFFFF, 0x0002, 0, 0, CF, 0xFFFE, 2, 0xFFFF, 0, CF | OF},
    {"div bl", 0x0007, 0x0002, 0, 0, 0, 0x0103, 2, 0, 0, 0},
    {"div bx", 0x0005, 0x0010, 0, 0x0001, 0, 0x1000, 0x10, 0x0005, 0, 0},
    {"idiv bl", 0xFFF9, 0x0002, 0, 0, 0, 0xFFFD, 2, 0, 0, 0},   // -7 / 2 = -3 rem -1
    {"idiv bl", 0x0007, 0x00FE, 0, 0, 0, 0x01FD, 0xFE, 0, 0, 0},  // 7 / -2 = -3 rem 1
    {"idiv bl", 0xFF80, 0x0001, 0, 0, 0, 0x0080, 1, 0, 0, 0},   // -128 fits
    {"daa", 0x009A, 0, 0, 0, 0, 0x0000, 0, 0, CF | AF | ZF | PF, SF},
    {"daa", 0x0015, 0, 0, 0, AF, 0x001B, 0, 0, AF, CF},
    {"daa", 0x00FA, 0, 0, 0, 0, 0x0060, 0, 0, CF | AF | PF, ZF | SF},
    {"daa", 0x0000, 0, 0, 0, CF, 0x0060, 0, 0, CF | PF, AF},
    {"das", 0x0000, 0, 0, 0, CF | AF, 0x009A, 0, 0, CF | AF | SF, ZF},
    {"das", 0x00A0, 0, 0, 0, 0, 0x0040, 0, 0, CF, AF | ZF},
    {"das", 0x0003, 0, 0, 0, AF, 0x00FD, 0, 0, CF | AF | SF, ZF},
    {"aaa", 0x00FF, 0, 0, 0, 0, 0x0205, 0, 0, CF | AF, 0},
    {"aaa", 0x0109, 0, 0, 0, CF, 0x0109, 0, 0, 0, CF | AF},
    {"aaa", 0x0102, 0, 0, 0, AF, 0x0208, 0, 0, CF | AF, 0},
    {"aas", 0x010F, 0, 0, 0, 0, 0x0009, 0, 0, CF | AF, 0},
    {"aas", 0x0203, 0, 0, 0, AF, 0x000D, 0, 0, CF | AF, 0},  // AX - 6 borrows from AH
    {"aas", 0x0205, 0, 0, 0, CF, 0x0205, 0, 0, 0, CF | AF},
    {"aam", 0x0063, 0, 0, 0, 0, 0x0909, 0, 0, PF, ZF | SF},
    {"aam 16", 0x00FF, 0, 0, 0, 0, 0x0F0F, 0, 0, PF, ZF},
    {"aad", 0x0909, 0, 0, 0, 0, 0x0063, 0, 0, PF, ZF | SF},
    {"aad 0", 0x0980, 0, 0, 0, 0, 0x0080, 0, 0, SF, ZF},
    {"cbw", 0x1280, 0, 0, 0, 0, 0xFF80, 0, 0, 0, 0},
    {"cwd", 0x8000, 0, 0, 0x1234, 0, 0x8000, 0, 0xFFFF, 0, 0},
    {"cwd", 0x7FFF, 0, 0, 0x1234, 0, 0x7FFF, 0, 0x0000, 0, 0},
};
// Signed multiplies set CF and OF when the product does not fit the lower half: -128 * -1 = 128
// does not fit a byte, -16 * 8 = -128 does. DAA on 0x9A adds 0x66, which wraps to 0 with CF set.
// AAD computes 9 * 10 + 9 = 0x63.
INSTANTIATE_TEST_SUITE_P(muldiv, alu_table, testing::ValuesIn(muldiv), case_name);

// A divide error raises vector 0 (taken at the next step) and leaves every
// register as it was; the saved IP points past the instruction.
struct div_error_case {
  const char *code;
  // Word divides take DX:AX as the dividend; byte divides and AAM use AX or AL, and their DX is
  // there only to be compared.
  uint16_t ax, bx, dx;
};
// Two causes are covered: a divisor of 0 and a quotient too wide for its register. AAM belongs
// here because it divides AL by its immediate byte.
const div_error_case div_errors[] = {
    {"div bl", 0x0400, 0x0002, 0},       // quotient 0x200
    {"div bl", 0x1234, 0x0000, 0},       // divisor 0
    {"div bx", 0x0000, 0x0001, 0x0001},  // quotient 0x10000
    {"idiv bx", 0x0000, 0xFFFF, 0x8000}, // 0x80000000 / -1
    {"idiv bl", 0xFF80, 0x00FF, 0},      // -128 / -1 = 128
    {"idiv bx", 0x0000, 0xFFFF, 0x0001}, // 65536 / -1
    {"idiv bl", 0x8000, 0x0001, 0},      // -32768 / 1
    {"aam 0", 0x0012, 0, 0},
};

// Steps by hand instead of calling run_asm, so that the machine can be examined between raising
// the interrupt and taking it. A failed ASSERT ends the whole loop, leaving later rows unrun.
TEST(alu, divide_errors_raise_vector_0_and_change_nothing) {
  for (const div_error_case &c : div_errors) {
    SCOPED_TRACE(c.code);
    machine_ptr m = test_machine_new();
    m->regs[REG_AX] = c.ax;
    m->regs[REG_BX] = c.bx;
    m->regs[REG_DX] = c.dx;
    std::vector<uint8_t> code = assemble(c.code);
    load_code(m.get(), code);
    uint16_t flags = m->flags;
    // The error is not a step result: the step still returns STEP_CONTINUE and only the queue
    // shows what happened.
    ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
    EXPECT_EQ(m->regs[REG_AX], c.ax);
    EXPECT_EQ(m->regs[REG_DX], c.dx);
    EXPECT_EQ(m->flags, flags);
    // Must hold before the next line, because entries at or beyond irq_count carry no meaning.
    ASSERT_EQ(m->irq_count, 1);
    EXPECT_EQ(m->irq_queue[0], 0);
    // The next step enters vector 0 with the return address after the divide.
    ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
    EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{0});
    // That second step also ran the service and returned, so IP is again the saved return address:
    // the divide is not retried.
    EXPECT_EQ(m->ip, uint16_t(TEST_IP + code.size()));
  }
}

}  // namespace
