// cpu_step as a whole: control flow, the stack, string instructions and
// repeats, prefixes, interrupts and the firmware stubs, failure paths.
#include <gtest/gtest.h>

#include "host/cpu/tests/test_machine.h"

namespace {

// --- Control flow ----------------------------------------------------------

struct jump_case {
  // The mnemonic is pasted into the assembled source, so it must be one that NASM accepts.
  const char *jcc;
  uint16_t ax, bx;  // compared with cmp ax, bx
  bool taken;
};
// The same operands tell signed from unsigned conditions: 0x8000 against 1 is 32768 > 1 for JB,
// not taken, but -32768 < 1 for JL, taken. JO is taken there too, since 0x8000 - 1 = 0x7FFF
// changes sign. JP sees 3 - 0 = 3, two bits set, hence even parity.
const jump_case jumps[] = {
    {"jb", 0x0001, 0x0002, true},    {"jb", 0x8000, 0x0001, false},
    {"jae", 0x0002, 0x0002, true},   {"je", 0x1234, 0x1234, true},
    {"jne", 0x1234, 0x1234, false},  {"jbe", 0x0002, 0x0002, true},
    {"ja", 0x0003, 0x0002, true},    {"ja", 0x0002, 0x0002, false},
    {"jl", 0x8000, 0x0001, true},    {"jl", 0x0001, 0x8000, false},
    {"jge", 0x0001, 0x8000, true},   {"jle", 0x7FFF, 0x7FFF, true},
    {"jg", 0x0000, 0xFFFF, true},    {"jg", 0xFFFF, 0x0000, false},
    {"jo", 0x8000, 0x0001, true},    {"jno", 0x0005, 0x0001, true},
    {"js", 0x0000, 0x0001, true},    {"jns", 0x0002, 0x0001, true},
    {"jp", 0x0003, 0x0000, true},    {"jnp", 0x0001, 0x0000, true},
};

// CX tells which path ran: 1 for falling through, 2 for jumping. The JMP after the first MOV keeps
// the fall-through path from running into the second.
TEST(control, conditional_jumps_after_compare) {
  for (const jump_case &c : jumps) {
    SCOPED_TRACE(c.jcc);
    machine_ptr m = test_machine_new();
    m->regs[REG_AX] = c.ax;
    m->regs[REG_BX] = c.bx;
    std::string src = std::string("cmp ax, bx\n") + c.jcc + " taken\nmov cx, 1\njmp done\ntaken: mov cx, 2\ndone:";
    ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
    EXPECT_EQ(m->regs[REG_CX], c.taken ? 2 : 1);
  }
}

// One program chains near and far calls with the loop instructions, so a wrong count or return
// address shows up in a later register. The subroutines and the far pointer lie inside the code
// and are skipped by the short jump to done.
TEST(control, calls_returns_and_loops) {
  machine_ptr m = test_machine_new();
  const char *src =
      "  mov cx, 5\n"
      "  xor ax, ax\n"
      "again: call add_one\n"
      "  loop again\n"            // 5 times
      "  mov cx, 3\n"
      "  mov dx, 0\n"
      "l2: inc dx\n"
      "  cmp dx, 2\n"
      "  loopne l2\n"             // stops when dx = 2 (ZF = 1)
      "  jcxz skip\n"
      "  call far [farptr]\n"
      "skip: jmp short done\n"
      "add_one: inc ax\n"
      "  ret\n"
      "far_target: mov bx, 0x77\n"
      "  retf 2\n"
      "farptr: dw far_target, 0x1000\n"
      "done:";
  // The far call reads its pointer through DS, and farptr lies among the code bytes, so DS has to
  // name the code segment.
  m->sregs[SREG_DS] = TEST_CS;
  m->regs[REG_SP] = 0x2000;
  // retf 2 drops one word that the caller pushed before the call.
  ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], 5);
  EXPECT_EQ(m->regs[REG_DX], 2);
  // LOOPNE lowers CX before testing it: DX = 1 leaves CX = 2 and jumps, DX = 2 sets ZF and stops
  // with CX = 1. JCXZ therefore falls through to the far call.
  EXPECT_EQ(m->regs[REG_CX], 1);
  EXPECT_EQ(m->regs[REG_BX], 0x77);
  // The far call pushes four bytes and RETF pops them, then adds 2. No parameter word was pushed
  // in this program, so SP ends two above its start of 0x2000.
  EXPECT_EQ(m->regs[REG_SP], 0x2002);
}

// The bytes are poked in directly because the jump has to sit at the very end of the segment.
TEST(control, relative_jump_past_ffff_wraps_to_segment_start) {
  machine_ptr m = test_machine_new();
  // jmp short +0x10 at CS:FFF8 (next IP FFFA) lands at CS:000A.
  mem_write8_at(m.get(), TEST_CS, 0xFFF8, 0xEB);
  mem_write8_at(m.get(), TEST_CS, 0xFFF9, 0x10);
  m->ip = 0xFFF8;
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  // 0xFFFA + 0x10 = 0x1000A, cut to 16 bits. The lost carry must not reach CS, which the next
  // check confirms.
  EXPECT_EQ(m->ip, 0x000A);
  EXPECT_EQ(m->sregs[SREG_CS], TEST_CS);
}

// Covers two different wraps during fetch: the 16-bit offset inside a segment, and the 20-bit
// linear address at the top of memory. Confusing them would read the wrong byte in one half of the
// test.
TEST(control, instruction_bytes_wrap_at_ip_ffff_and_at_the_top_of_memory) {
  // mov ax, 0x1234 with its immediate split across IP FFFF -> 0000.
  machine_ptr m = test_machine_new();
  mem_write8_at(m.get(), TEST_CS, 0xFFFE, 0xB8);
  mem_write8_at(m.get(), TEST_CS, 0xFFFF, 0x34);
  mem_write8_at(m.get(), TEST_CS, 0x0000, 0x12);
  // A decoy: a fetch that simply went on to the next linear address would load 0x9934.
  mem_write8(m.get(), mem_linear(TEST_CS, 0xFFFF) + 1, 0x99);  // the next linear byte is not it
  m->ip = 0xFFFE;
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], 0x1234);
  EXPECT_EQ(m->ip, 0x0001);
  // mov bx, 0xBEEF at linear FFFFE: the immediate's high byte is linear 0.
  m->sregs[SREG_CS] = 0xFFFF;
  // FFFF:000E is linear 0xFFFFE. The third byte, at FFFF:0010, would be 0x100000 and wraps to
  // linear 0, while the offset itself does not wrap, so IP ends at 0x000E + 3.
  m->ip = 0x000E;
  m->mem[0xFFFFE] = 0xBB;
  m->mem[0xFFFFF] = 0xEF;
  m->mem[0x00000] = 0xBE;
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_BX], 0xBEEF);
  EXPECT_EQ(m->ip, 0x0011);
}

// --- Stack and flags -------------------------------------------------------

TEST(stack, push_sp_pushes_the_old_value_and_popf_forces_bits) {
  machine_ptr m = test_machine_new();
  // PUSH SP stores SP as it was before the push; an 8086 would store the lowered value. POPF then
  // loads a zero word, which shows the bits it forces to 1.
  ASSERT_EQ(run_asm(m.get(), "push sp\npop ax\nxor bx, bx\npush bx\npopf\npushf\npop cx"), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_AX], TEST_SP);
  // Bit 1 and bits 12 to 15 read as 1 even though zero was popped. CX checks the image PUSHF
  // stored, and the next line the live flags.
  EXPECT_EQ(m->regs[REG_CX], 0xF002);
  EXPECT_EQ(m->flags, 0xF002);
  EXPECT_EQ(m->regs[REG_SP], TEST_SP);
}

TEST(stack, pop_sp_and_pop_to_memory) {
  machine_ptr m = test_machine_new();
  m->regs[REG_BX] = 0x0040;
  ASSERT_EQ(run_asm(m.get(), "mov ax, 0x1234\npush ax\npop word [bx]\nmov ax, 0x0100\npush ax\npop sp"), STEP_CONTINUE);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_DS, 0x0040), 0x1234);
  // The popped value replaces SP after the usual increment: adding 2 last would leave 0x0102.
  EXPECT_EQ(m->regs[REG_SP], 0x0100);
}

TEST(stack, lahf_sahf_and_flag_instructions) {
  machine_ptr m = test_machine_new();
  m->regs[REG_AX] = 0xD500;  // SF ZF AF PF CF
  // The order matters: CMC inverts the CF that SAHF has just set, and LAHF and SALC then see it
  // clear. STD and CLI touch only DF and IF, so the status flags pass through them.
  ASSERT_EQ(run_asm(m.get(), "sahf\ncmc\nstd\ncli\nlahf\nsalc"), STEP_CONTINUE);
  EXPECT_EQ(m->flags & (FLAG_SF | FLAG_ZF | FLAG_AF | FLAG_PF | FLAG_CF),
            FLAG_SF | FLAG_ZF | FLAG_AF | FLAG_PF);
  EXPECT_TRUE(m->flags & FLAG_DF);
  EXPECT_FALSE(m->flags & FLAG_IF);
  EXPECT_EQ(m->regs[REG_AX], 0xD400);  // AH from LAHF, AL = 0 by SALC (CF = 0)
}

// --- String instructions and repeats ----------------------------------------

TEST(strings, overrides_change_the_source_only) {
  // The three source bytes differ, so the value that arrives tells which segment was read; 0x99 at
  // DS:0010 would betray an ignored override. The byte for LODSB is at offset 0x0011 because MOVSB
  // has already advanced SI.
  machine_ptr m = test_machine_new();
  m->regs[REG_SI] = 0x0010;
  m->regs[REG_DI] = 0x0020;
  mem_write8_at(m.get(), TEST_ES, 0x0010, 0x11);
  mem_write8_at(m.get(), TEST_DS, 0x0010, 0x99);
  mem_write8_at(m.get(), TEST_CS, 0x0011, 0x22);
  ASSERT_EQ(run_asm(m.get(), "es movsb\ncs lodsb"), STEP_CONTINUE);
  EXPECT_EQ(mem_read8_at(m.get(), TEST_ES, 0x0020), 0x11);  // read ES:SI, written ES:DI
  // DS:0020 staying 0 shows that the store went to ES alone.
  EXPECT_EQ(mem_read8_at(m.get(), TEST_DS, 0x0020), 0x00);
  EXPECT_EQ(m->regs[REG_AX] & 0xFF, 0x22);                  // read CS:SI
  EXPECT_EQ(m->regs[REG_SI], 0x0012);
  EXPECT_EQ(m->regs[REG_DI], 0x0021);
  // A leftover override would redirect the memory operands of the next instruction.
  EXPECT_EQ(m->seg_override, 0);
}

// Distinct words at CS:0010 and ES:0010 show which prefix won: 0xE5E5 at the destination would
// mean that an earlier ES override was used instead of the final CS.
TEST(strings, the_last_override_of_a_repeated_unit_applies) {
  machine_ptr m = test_machine_new();
  m->regs[REG_SI] = 0x0010;
  m->regs[REG_DI] = 0x0020;
  m->regs[REG_CX] = 2;
  mem_write16_at(m.get(), TEST_CS, 0x0010, 0xC5C5);
  mem_write16_at(m.get(), TEST_ES, 0x0010, 0xE5E5);
  std::vector<uint8_t> code = {0x26, 0xF3, 0x26, 0xF2, 0x2E, 0xA4};  // es rep es repne cs movsb
  load_code(m.get(), code);
  // CX = 2 repetitions of a byte move make up the one word checked below, and both happen within
  // this single step.
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_ES, 0x0020), 0xC5C5);
  EXPECT_EQ(m->regs[REG_CX], 0);
  EXPECT_EQ(m->ip, TEST_IP + code.size());
  EXPECT_EQ(m->seg_override, 0);
}

// CX is not set here, so the test relies on a new machine starting with 0. "rep es movsb" checks
// that skipping also covers the override byte and leaves no bare MOVSB to run.
TEST(strings, rep_with_cx_zero_changes_nothing) {
  for (const char *src : {"rep movsw", "rep es movsb", "repe cmpsb", "rep stosw"}) {
    SCOPED_TRACE(src);
    machine_ptr m = test_machine_new();
    m->regs[REG_SI] = 0x0010;
    m->regs[REG_DI] = 0x0020;
    // Nonzero source data, so that even one unwanted move would show at ES:0020.
    mem_write16_at(m.get(), TEST_DS, 0x0010, 0xBEEF);
    std::vector<uint8_t> code = assemble(src);
    load_code(m.get(), code);
    int steps = 0;
    ASSERT_EQ(run_until_end(m.get(), code.size(), 1, &steps), STEP_CONTINUE);
    EXPECT_EQ(m->ip, uint16_t(TEST_IP + code.size())) << "the whole instruction is skipped";
    EXPECT_EQ(m->regs[REG_SI], 0x0010);
    EXPECT_EQ(m->regs[REG_DI], 0x0020);
    EXPECT_EQ(mem_read16_at(m.get(), TEST_ES, 0x0020), 0);
  }
}

// The element that ends the repeat is counted like the others: four compares take CX from 6 to 2
// and SI from 0x100 to 0x104, one past the difference.
TEST(strings, repe_cmpsb_stops_at_first_difference) {
  machine_ptr m = test_machine_new();
  const uint8_t a[] = {1, 2, 3, 4, 5, 6}, b[] = {1, 2, 3, 9, 5, 6};
  for (int i = 0; i < 6; ++i) {
    mem_write8_at(m.get(), TEST_DS, uint16_t(0x100 + i), a[i]);
    mem_write8_at(m.get(), TEST_ES, uint16_t(0x200 + i), b[i]);
  }
  m->regs[REG_SI] = 0x100;
  m->regs[REG_DI] = 0x200;
  m->regs[REG_CX] = 6;
  std::vector<uint8_t> code = assemble("repe cmpsb");
  load_code(m.get(), code);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);  // the whole repeat is one step
  EXPECT_EQ(m->regs[REG_CX], 2);                   // two bytes not compared
  EXPECT_EQ(m->regs[REG_SI], 0x104);
  EXPECT_FALSE(m->flags & FLAG_ZF);
  // This also fixes the operand order, source minus destination: 9 - 4 would leave CF clear.
  EXPECT_TRUE(m->flags & FLAG_CF);  // 4 - 9 borrows
}

TEST(strings, repeats_with_overrides_directions_and_scans) {
  machine_ptr m = test_machine_new();
  for (int i = 0; i < 8; ++i) mem_write8_at(m.get(), TEST_CS, uint16_t(0x3000 + i), uint8_t(0x40 + i));
  // The ninth source byte. Only eight are copied, so ES:0018 does not hold 0x77 and the compare
  // ends there.
  mem_write8_at(m.get(), TEST_CS, 0x3008, 0x77);
  const char *src =
      "mov si, 0x3000\nmov di, 0x10\nmov cx, 8\nrep cs movsb\n"    // CS:SI -> ES:DI, 8 bytes
      "mov si, 0x3000\nmov di, 0x10\nmov cx, 20\nrepe cs cmpsb\n"   // equal for 8, the 9th differs
      "mov bp, cx\n"
      "std\nmov di, 0x0107\nmov cx, 4\nmov ax, 0xEEEE\nrep stosw\ncld\n"  // words at 0107, 0105, ...
      "mov di, 0x10\nmov cx, 100\nmov al, 0x45\nrepne scasb\n";
  ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mem_read8_at(m.get(), TEST_ES, uint16_t(0x10 + i)), 0x40 + i);
  // Nine of the 20 compares were made, the last one unequal, so 20 - 9 = 11 remain.
  EXPECT_EQ(m->regs[REG_BP], 11) << "the overridden compare stops at the first difference";
  EXPECT_EQ(mem_read16_at(m.get(), TEST_ES, 0x0107), 0xEEEE);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_ES, 0x0101), 0xEEEE);
  // Four words going down start at 0107, 0105, 0103 and 0101, filling bytes 0101 to 0108. The byte
  // just below must stay untouched.
  EXPECT_EQ(mem_read8_at(m.get(), TEST_ES, 0x0100), 0);
  EXPECT_EQ(m->regs[REG_DI], 0x16);  // one past the 0x45 at ES:0015
  // 0x45 is the sixth byte scanned, so 100 - 6 = 94. The CLD in the program is needed for this, as
  // the scan would otherwise run downwards.
  EXPECT_EQ(m->regs[REG_CX], 94);
  EXPECT_TRUE(m->flags & FLAG_ZF);
}

// Each repetition takes one from CX and INC CX puts it back, so waiting for CX to reach 0 would
// hang. The step must still return, with CX unchanged.
TEST(strings, repeat_of_an_instruction_that_changes_cx_ends) {
  machine_ptr m = test_machine_new();
  m->regs[REG_CX] = 0xFFFF;
  std::vector<uint8_t> code = {0xF3, 0x41};  // rep inc cx
  load_code(m.get(), code);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_CX], 0xFFFF);
  EXPECT_EQ(m->ip, TEST_IP + 2);
  // Nested repeat prefixes repeat once, not CX times CX.
  m->regs[REG_CX] = 0x8000;
  m->regs[REG_DI] = 0;
  code = {0xF3, 0xF3, 0xAA};  // rep rep stosb
  load_code(m.get(), code);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_CX], 0);
  // One store for each count moves DI by exactly 0x8000; treating the prefixes as nested loops
  // would store far more bytes.
  EXPECT_EQ(m->regs[REG_DI], 0x8000);
}

// The longest possible repeat still counts as one step. SI and DI each advance 0xFFFF * 2 =
// 0x1FFFE bytes, which leaves 0xFFFE in 16 bits.
TEST(strings, rep_movsw_with_cx_ffff_finishes_in_one_step) {
  machine_ptr m = test_machine_new();
  m->regs[REG_CX] = 0xFFFF;
  std::vector<uint8_t> code = {0xF3, 0xA5};
  load_code(m.get(), code);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_CX], 0);
  EXPECT_EQ(m->regs[REG_SI], 0xFFFE);
  EXPECT_EQ(m->regs[REG_DI], 0xFFFE);
}

// --- Interrupts and firmware stubs ----------------------------------------

int service_sets_cf_zf_clears_if(machine_core *m, uint8_t vector) {
  test_serviced_vectors(m).push_back(vector);
  // Changes flags in both directions, so the caller can see which ones survive the return: CF and
  // ZF are to be kept, the cleared IF is not.
  m->flags = uint16_t((m->flags | FLAG_CF | FLAG_ZF) & ~FLAG_IF);
  m->regs[REG_AX] = 0x4C00;
  return STEP_CONTINUE;
}

// The first step only performs the INT and stops at the stub; the second calls the service and
// returns to the program. Checking between them pins down the entry state.
TEST(interrupts, int_21h_through_its_stub_takes_two_steps) {
  machine_ptr m = test_machine_new();
  m->int_service = service_sets_cf_zf_clears_if;
  std::vector<uint8_t> code = assemble("int 0x21");
  load_code(m.get(), code);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->sregs[SREG_CS], 0xF000);
  // The stub's offset here is 0x1100 plus the vector, 0x21.
  EXPECT_EQ(m->ip, 0x1121);
  EXPECT_FALSE(m->flags & FLAG_IF);
  // Three words were pushed: flags, CS and IP. The pushed flags still have IF set, although it is
  // clear in the live flags now.
  EXPECT_EQ(m->regs[REG_SP], TEST_SP - 6);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{0x21});
  EXPECT_EQ(m->sregs[SREG_CS], TEST_CS);
  EXPECT_EQ(m->ip, TEST_IP + 2);
  EXPECT_EQ(m->regs[REG_SP], TEST_SP);
  EXPECT_EQ(m->regs[REG_AX], 0x4C00);
  // The service's CF and ZF reach the caller; IF is the caller's again.
  EXPECT_EQ(m->flags & (FLAG_CF | FLAG_ZF | FLAG_IF), FLAG_CF | FLAG_ZF | FLAG_IF);
}

// The log doubles as the call counter: after the push its size is 1 and 2 for the yields, then 3
// for STEP_WAIT.
int service_yields_twice(machine_core *m, uint8_t vector) {
  std::vector<uint8_t> &seen = test_serviced_vectors(m);
  seen.push_back(vector);
  return seen.size() < 3 ? STEP_YIELD : STEP_WAIT;
}

// STEP_YIELD leaves the machine at its stub, so the next step calls the service afresh. STEP_WAIT
// is passed out as well, but only after the return to the program.
TEST(interrupts, a_yielding_service_is_called_again_without_returning) {
  machine_ptr m = test_machine_new();
  m->int_service = service_yields_twice;
  load_code(m.get(), assemble("int 0x16"));
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(cpu_step(m.get(), 0), STEP_YIELD);
  EXPECT_EQ(cpu_step(m.get(), 0), STEP_YIELD);
  // Still in the stub after two yields: the interrupted program has not gone on.
  EXPECT_EQ(m->sregs[SREG_CS], 0xF000);
  EXPECT_EQ(cpu_step(m.get(), 0), STEP_WAIT);
  EXPECT_EQ(m->ip, TEST_IP + 2);
  EXPECT_EQ(test_serviced_vectors(m.get()), (std::vector<uint8_t>{0x16, 0x16, 0x16}));
}

// Every instruction here is one byte long, so IP offsets count instructions. The queue is looked
// at when a step begins, so the STI step itself services nothing and the one after it does, before
// the last NOP runs.
TEST(interrupts, pending_interrupt_waits_for_sti_and_runs_its_stub_in_the_same_step) {
  machine_ptr m = test_machine_new();
  load_code(m.get(), assemble("cli\nnop\nnop\nsti\nnop"));
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);  // cli
  cpu_raise(m.get(), 8);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);  // nop: IF = 0, stays queued
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->irq_count, 1);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);  // sti: at once
  EXPECT_TRUE(test_serviced_vectors(m.get()).empty());
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);  // vector 8 entered and serviced
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{8});
  EXPECT_EQ(m->irq_count, 0);
  EXPECT_EQ(m->ip, TEST_IP + 4);  // back before the last nop
  // Entering the vector cleared IF; seeing it set again shows that the return restored the saved
  // flags.
  EXPECT_TRUE(m->flags & FLAG_IF);
}

// Vector 2 ignores IF, but only when it heads the queue: the step looks at the first entry and
// does not search past it.
TEST(interrupts, vector_2_is_taken_with_if_clear_and_a_waiting_head_blocks_the_rest) {
  machine_ptr m = test_machine_new();
  m->flags = 0x0002;
  load_code(m.get(), assemble("nop\nnop\nnop"));
  cpu_raise(m.get(), 8);
  cpu_raise(m.get(), 2);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_TRUE(test_serviced_vectors(m.get()).empty()) << "8 heads the queue and waits";
  // Swaps the two entries in place, so the same pending pair is tried in the other order with IF
  // still clear.
  m->irq_queue[0] = 2;
  m->irq_queue[1] = 8;
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{2});
  EXPECT_EQ(m->irq_count, 1);
  // Taking the head moves the remaining entries down one place.
  EXPECT_EQ(m->irq_queue[0], 8);
}

TEST(interrupts, queue_holds_256_and_drops_the_rest) {
  machine_ptr m = test_machine_new();
  // The 257th vector, 256 cast to 0, finds the queue full. Entry 255 still holding 255 shows that
  // it was dropped and overwrote nothing.
  for (int i = 0; i < 257; ++i) cpu_raise(m.get(), uint8_t(i));
  EXPECT_EQ(m->irq_count, 256);
  EXPECT_EQ(m->irq_queue[255], 255);
}

// Loading SS and then SP must not be split, or an interrupt between them would push onto the new
// segment with the old SP. The step therefore runs both two-byte moves, ending at TEST_IP + 4.
TEST(interrupts, mov_ss_runs_the_next_instruction_in_the_same_step) {
  machine_ptr m = test_machine_new();
  m->regs[REG_AX] = 0x5000;
  m->regs[REG_BX] = 0x0200;
  load_code(m.get(), assemble("mov ss, ax\nmov sp, bx\npop ss\nmov sp, bx"));
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_EQ(m->sregs[SREG_SS], 0x5000);
  EXPECT_EQ(m->regs[REG_SP], 0x0200);
  EXPECT_EQ(m->ip, TEST_IP + 4);
  // POP SS does not hold back the next instruction's interrupt.
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  // Only the one-byte POP SS ran; the MOV SP after it is left for the next step.
  EXPECT_EQ(m->ip, TEST_IP + 5);
}

TEST(interrupts, hlt_yields_until_an_interrupt_clears_halted) {
  machine_ptr m = test_machine_new();
  load_code(m.get(), assemble("hlt\nnop"));
  EXPECT_EQ(cpu_step(m.get(), 0), STEP_YIELD);
  EXPECT_TRUE(m->halted);
  // IP already points past the HLT, so the interrupt returns to the NOP and does not halt again.
  EXPECT_EQ(m->ip, TEST_IP + 1);
  cpu_raise(m.get(), 8);
  ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
  EXPECT_FALSE(m->halted);
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{8});
}

TEST(interrupts, iret_int_and_into_use_the_vector_table) {
  machine_ptr m = test_machine_new();
  // Vector 0x60 is pointed at a handler in the test code that sets BX and irets.
  const char *src =
      "push ds\nxor ax, ax\nmov ds, ax\nmov word [0x180], handler\nmov [0x182], cs\npop ds\n"
      "int 0x60\nmov ax, 0x7F00\nadd ah, 1\ninto\njmp done\n"
      "handler: mov bx, 0x55\niret\ndone:";
  m->flags = 0x0202 | FLAG_CF;
  ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_BX], 0x55);
  // 0x60 is absent from the log because its new handler runs in place of the firmware stub.
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{4});  // INTO with OF = 1
  // Both interrupts pushed three words each, and their returns must have popped them all.
  EXPECT_EQ(m->regs[REG_SP], TEST_SP);
}

TEST(interrupts, patched_int_instruction_runs_the_new_vector) {
  // What a compiler's run-time does: write the vector into an INT xx just
  // before executing it.
  machine_ptr m = test_machine_new();
  // The second patch names no segment, so DS must equal CS for it to hit the code.
  m->sregs[SREG_DS] = TEST_CS;
  // The first store changes the INT about to run, so the fetch has to see memory as it is now. The
  // second changes the INT that has already run and must have no effect.
  const char *src = "mov byte [cs:patch+1], 0x33\npatch: int 0x00\nmov byte [patch+1], 0x12\njmp patch2\npatch2: nop";
  ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{0x33});
}

// --- Failure paths and no-operations ---------------------------------------

TEST(failures, invalid_opcodes_raise_vector_6_after_one_byte) {
  // 0xC0 and 0xC1 carry operands on later processors, but are refused here after the opcode byte
  // alone.
  for (uint8_t op : {0x0F, 0x60, 0x6F, 0xC0, 0xC1, 0xC8, 0xC9, 0xF1}) {
    SCOPED_TRACE(int(op));
    machine_ptr m = test_machine_new();
    // The NOPs give a decoder that wrongly reads operand bytes something to consume, which would
    // show as a larger IP.
    load_code(m.get(), {op, 0x90, 0x90, 0x90});
    ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
    EXPECT_EQ(m->ip, TEST_IP + 1);
    ASSERT_EQ(m->irq_count, 1);
    // The interrupt is only queued at this point; entering vector 6 is left to a later step.
    EXPECT_EQ(m->irq_queue[0], 6);
  }
}

// The second byte's middle three bits select the operation: 0x8F is 10 001 111, form 1 on
// [bx+disp16], giving 2 bytes plus 2 of displacement. Extra bytes follow the first two cases to
// catch a decoder that takes an immediate as TEST would.
TEST(failures, invalid_group_forms_consume_their_operand_and_go_on) {
  struct {
    std::vector<uint8_t> code;
    uint16_t length;
  } cases[] = {
      {{0xF6, 0x8F, 0x34, 0x12, 0xAA}, 4},  // GRP3/1 [bx+0x1234]: no immediate consumed
      {{0xF7, 0xC8, 0x34, 0x12}, 2},        // GRP3/1 ax
      {{0xFE, 0x57, 0x10}, 3},              // GRP4/2 [bx+0x10]
      {{0xFF, 0xFF}, 2},                    // GRP5/7 di
  };
  for (auto &c : cases) {
    machine_ptr m = test_machine_new();
    load_code(m.get(), c.code);
    ASSERT_EQ(cpu_step(m.get(), 0), STEP_CONTINUE);
    EXPECT_EQ(m->ip, TEST_IP + c.length);
    // Unlike an invalid opcode, an invalid form raises no interrupt, and the unchanged SP below
    // rules out a stray push or call.
    EXPECT_EQ(m->irq_count, 0);
    EXPECT_EQ(m->regs[REG_SP], TEST_SP);
  }
}

TEST(failures, breakpoint_and_mov_to_cs_stop_the_machine) {
  // 0xCC is the one-byte breakpoint; 0x8E 0xC8 is MOV CS, AX, whose register field 1 names CS. CS
  // must still hold its old value after the stop.
  for (std::vector<uint8_t> code : {std::vector<uint8_t>{0xCC}, std::vector<uint8_t>{0x8E, 0xC8}}) {
    machine_ptr m = test_machine_new();
    load_code(m.get(), code);
    EXPECT_EQ(cpu_step(m.get(), 0), STEP_STOP);
    EXPECT_EQ(m->sregs[SREG_CS], TEST_CS);
  }
}

TEST(failures, coprocessor_escapes_consume_operands_and_write_nothing) {
  machine_ptr m = test_machine_new();
  m->regs[REG_BX] = 0x0100;
  // What a run-time's FPU probe does: fninit, fnstcw [bx+0x1234], wait, fldcw.
  const char *src = "fninit\nfnstcw [bx+0x1234]\nwait\nfldcw [bp]\nfnstsw [0x50]\nlock nop";
  std::vector<uint8_t> code = assemble(src);
  load_code(m.get(), code);
  int steps = 0;
  ASSERT_EQ(run_until_end(m.get(), code.size(), 100, &steps), STEP_CONTINUE);
  // Six source lines make seven steps because LOCK is a step of its own, separate from the NOP
  // behind it.
  EXPECT_EQ(steps, 7);
  // 0x0100 + 0x1234 = 0x1334. A program probing for an FPU finds its memory word unchanged and
  // concludes that none is there.
  EXPECT_EQ(mem_read16_at(m.get(), TEST_DS, 0x1334), 0);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_DS, 0x0050), 0);
}

// --- Ports ----------------------------------------------------------------

struct port_log {
  std::vector<std::pair<uint16_t, uint16_t>> outs;
  std::vector<uint16_t> ins;
};
// The hooks are plain functions without a pointer to the test's data, so the log is reached
// through this global. It must be set before the first port access.
port_log *g_ports;

uint16_t log_in(machine_core *, uint16_t port) {
  g_ports->ins.push_back(port);
  // The 0xAB high byte marks a full word, so a byte-wide IN that fails to drop it would be noticed
  // in AH.
  return 0xAB00 | (port & 0xFF);
}
void log_out(machine_core *, uint16_t port, uint16_t v) { g_ports->outs.push_back({port, v}); }

TEST(ports, in_and_out_call_the_hooks_once_each) {
  port_log log;
  g_ports = &log;
  machine_ptr m = test_machine_new();
  m->port_in = log_in;
  m->port_out = log_out;
  m->regs[REG_AX] = 0x1234;
  ASSERT_EQ(run_asm(m.get(), "out 0x61, al\nmov dx, 0x3DA\nout dx, ax\nin al, 0x42\nmov bx, ax\nin ax, dx"), STEP_CONTINUE);
  // The byte-wide OUT hands over AL alone, 0x34, not the whole of AX. Comparing complete lists
  // also proves order and that no access happened twice.
  EXPECT_EQ(log.outs, (std::vector<std::pair<uint16_t, uint16_t>>{{0x61, 0x34}, {0x3DA, 0x1234}}));
  EXPECT_EQ(log.ins, (std::vector<uint16_t>{0x42, 0x3DA}));
  EXPECT_EQ(m->regs[REG_BX], 0x1242);  // IN AL keeps AH
  EXPECT_EQ(m->regs[REG_AX], 0xABDA);
  // log is local to this test, so the pointer must not outlive it.
  g_ports = nullptr;
}

// AL counts as unsigned in XLAT: 0x0200 + 0x80 reads 0x0280, where a sign-extended AL would read
// 0x0180. The second lookup checks the ES override, and both results meet in DX as 0x6D5C.
TEST(moves, xlat_xchg_and_immediates) {
  machine_ptr m = test_machine_new();
  m->regs[REG_BX] = 0x0200;
  mem_write8_at(m.get(), TEST_DS, 0x0280, 0x5C);
  mem_write8_at(m.get(), TEST_ES, 0x0281, 0x6D);
  const char *src =
      "mov al, 0x80\nxlat\nmov dl, al\n"
      "mov al, 0x81\nes xlat\nmov dh, al\n"
      "mov cx, 0x1111\nmov si, 0x2222\nxchg cx, si\n"
      "mov word [0x10], 0x1234\nmov byte [0x12], 0x56\nmov ah, [0x12]\n"
      "mov [0x20], dx\nmov di, [0x20]";
  ASSERT_EQ(run_asm(m.get(), src), STEP_CONTINUE);
  EXPECT_EQ(m->regs[REG_DX], 0x6D5C);
  EXPECT_EQ(m->regs[REG_CX], 0x2222);
  EXPECT_EQ(m->regs[REG_SI], 0x1111);
  EXPECT_EQ(mem_read16_at(m.get(), TEST_DS, 0x10), 0x1234);
  EXPECT_EQ(m->regs[REG_AX] >> 8, 0x56);
  EXPECT_EQ(m->regs[REG_DI], 0x6D5C);
}

}  // namespace

// --- Slices ----------------------------------------------------------------

TEST(slices, run_slice_counts_like_the_executor) {
  machine_ptr m = test_machine_new();
  // One-byte NOPs make IP a direct count of the steps taken, with plenty to spare for all three
  // slices.
  std::vector<uint8_t> code(200, 0x90);  // NOPs
  load_code(m.get(), code);
  m->insn_count = 10;
  // Ten steps, then the check that finds the end also counts.
  EXPECT_EQ(cpu_run_slice(m.get(), 20, 20), STEP_CONTINUE);
  EXPECT_EQ(m->ip, TEST_IP + 10);
  // The count goes up before it is tested, so the slice that stops at 20 leaves 21, and the next
  // one starts from there.
  EXPECT_EQ(m->insn_count, 21u);
  // A running joystick timer stretches the slice up to hold_end.
  m->slice_holds = 1;
  EXPECT_EQ(cpu_run_slice(m.get(), 25, 30), STEP_CONTINUE);
  // Counts 21 to 29 run, nine steps up to hold_end. Without the hold the slice would have ended at
  // 25 after four.
  EXPECT_EQ(m->ip, TEST_IP + 19);
  m->slice_holds = 0;
  // Counts compare modulo 2^32: a slice across the wrap runs its budget.
  m->insn_count = 0xFFFFFFFE;
  EXPECT_EQ(cpu_run_slice(m.get(), 3, 3), STEP_CONTINUE);
  // Five steps, at counts 0xFFFFFFFE, 0xFFFFFFFF, 0, 1 and 2. A plain unsigned comparison with the
  // end would have stopped the slice before its first step.
  EXPECT_EQ(m->ip, TEST_IP + 24);
}

// Any result other than STEP_CONTINUE ends the slice early and is handed to the caller, however
// much of the budget is left.
TEST(slices, run_slice_ends_on_the_first_other_result_and_takes_interrupts) {
  machine_ptr m = test_machine_new();
  load_code(m.get(), assemble("nop\nnop\nhlt\nnop"));
  cpu_raise(m.get(), 8);
  EXPECT_EQ(cpu_run_slice(m.get(), 1000, 1000), STEP_YIELD);
  EXPECT_EQ(test_serviced_vectors(m.get()), std::vector<uint8_t>{8});
  // Servicing the interrupt takes a step of its own. The early exit skips the final end check, so
  // no extra count is added here.
  EXPECT_EQ(m->insn_count, 4u);  // the interrupt, two NOPs, HLT
  EXPECT_EQ(m->ip, TEST_IP + 3);
  EXPECT_TRUE(m->halted);
}
