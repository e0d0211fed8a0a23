// The processor: cpu_step executes one instruction (with its prefixes, and
// with the interrupt or firmware service due before it), cpu_run_slice the
// executor's slices, through one dispatch on the opcode byte (execute),
// compiled once for full steps and once for the fast run of a slice.
#include <cstdio>

#include "host/cpu/alu.h"
#include "host/cpu/alu_muldiv.h"
#include "host/cpu/alu_shift.h"
#include "host/cpu/cpu_interrupt.h"
#include "host/cpu/cpu_strings.h"
#include "host/cpu/machine.h"
#include "host/cpu/operands.h"

namespace {

// The dispatch on the opcode byte: through a table of label addresses
// where the compiler has them (every instruction then ends in a jump of its
// own to the next one's code), else a switch. OPCODE(n) labels the code of
// opcode n (two hex digits, capitals) in either form; NEXT ends an
// instruction.
#if defined(__GNUC__) && !defined(CPU_SWITCH_DISPATCH)
#pragma GCC diagnostic ignored "-Wpedantic"  // label addresses are an extension
#define OPCODE(n) op_##n
#define DISPATCH(op) goto *dispatch_table[op];
#define NEXT                \
  do {                      \
    END_OF_INSTRUCTION;     \
    op = c.fetch8();        \
    DISPATCH(op);           \
  } while (false)
#define DISPATCH_ROW(h)                                                                                    \
  &&op_##h##0, &&op_##h##1, &&op_##h##2, &&op_##h##3, &&op_##h##4, &&op_##h##5, &&op_##h##6, &&op_##h##7, \
      &&op_##h##8, &&op_##h##9, &&op_##h##A, &&op_##h##B, &&op_##h##C, &&op_##h##D, &&op_##h##E, &&op_##h##F
#define DISPATCH_TABLE                                                                                       \
  static const void *const dispatch_table[256] = {                                                         \
      DISPATCH_ROW(0x0), DISPATCH_ROW(0x1), DISPATCH_ROW(0x2), DISPATCH_ROW(0x3), DISPATCH_ROW(0x4),        \
      DISPATCH_ROW(0x5), DISPATCH_ROW(0x6), DISPATCH_ROW(0x7), DISPATCH_ROW(0x8), DISPATCH_ROW(0x9),        \
      DISPATCH_ROW(0xA), DISPATCH_ROW(0xB), DISPATCH_ROW(0xC), DISPATCH_ROW(0xD), DISPATCH_ROW(0xE),        \
      DISPATCH_ROW(0xF)}
#else
#define OPCODE(n) case n
#define DISPATCH(op) switch (op)
#define DISPATCH_TABLE static_assert(true)
#define NEXT goto next_instruction
#endif
// A full step or a chained instruction ends with its instruction; the fast
// run goes straight on to the next, while it may.
#define END_OF_INSTRUCTION \
  if (!Cursor::runs || !c.next_step()) LEAVE(STEP_CONTINUE)
#define LEAVE(result)  \
  do {                 \
    c.store();         \
    return (result);   \
  } while (false)

// Modes of one instruction inside a step.
enum : unsigned {
  MODE_NO_IRQ = 1,  // do not take a pending interrupt first
  MODE_IN_REP = 2,  // running the body of a repeat: repeat prefixes are ignored
  MODE_CHAINED = 4, // inside a prefix chain: prefixes hand back CHAIN_ results
};

// Internal results: the instruction was a prefix (or MOV SS), and the next
// instruction belongs to the same step.
enum : int { CHAIN_OVERRIDE = -1, CHAIN_NEXT = -2 };

// A step that meets more prefixes than this (a segment filled with them)
// ends after them, so that no single step can run forever. Real code uses
// at most a segment override and a repeat prefix.
constexpr int MAX_CHAIN = 16;

void cpu_diag(const char *text) { std::fprintf(stderr, "%s\n", text); }

int invalid_opcode(machine_core *m) {
  cpu_diag("Invalid opcode!");
  cpu_raise(m, 6);
  return STEP_CONTINUE;
}

template <class Cursor> CPU_INLINE int8_t fetch_rel8(Cursor &c) { return int8_t(c.fetch8()); }

template <class Cursor> CPU_INLINE void jump_rel(Cursor &c, int rel) { c.ip = uint16_t(c.ip + rel); }

// A far transfer has loaded CS (and set IP).
template <class Cursor> CPU_INLINE void far_jump(machine_core *m, Cursor &c, uint16_t seg, uint16_t off) {
  m->sregs[SREG_CS] = seg;
  c.ip = off;
  c.rebase();
}

// INT n and INTO: the entry reads and sets CS:IP in the record.
template <class Cursor> CPU_INLINE void software_interrupt(machine_core *m, Cursor &c, uint8_t vector) {
  c.store();
  cpu_enter_interrupt(m, vector);
  c.load();
}

// Condition n of Jcc (70-7F): pairs of a test and its negation.
CPU_INLINE bool condition(const machine_core *m, int n) {
  uint16_t f = m->flags;
  bool sf_ne_of = ((f & FLAG_SF) != 0) != ((f & FLAG_OF) != 0);
  bool c;
  switch (n >> 1) {
    case 0: c = f & FLAG_OF; break;
    case 1: c = f & FLAG_CF; break;
    case 2: c = f & FLAG_ZF; break;
    case 3: c = f & (FLAG_CF | FLAG_ZF); break;
    case 4: c = f & FLAG_SF; break;
    case 5: c = f & FLAG_PF; break;
    case 6: c = sf_ne_of; break;
    default: c = (f & FLAG_ZF) || sf_ne_of; break;
  }
  return c != bool(n & 1);
}

// The ModR/M forms 0-3 of an arithmetic group: r/m,reg or reg,r/m.
template <int Op, bool Word, bool ToReg, class Cursor> CPU_INLINE void alu_modrm(machine_core *m, Cursor &c) {
  with_modrm<Word>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA {
    if (ToReg) {
      uint32_t r = alu_apply<Op, Word>(m, reg_read<Word>(m, reg), rm.read());
      if (Op != ALU_CMP) reg_write<Word>(m, reg, r);
    } else {
      uint32_t r = alu_apply<Op, Word>(m, rm.read(), reg_read<Word>(m, reg));
      if (Op != ALU_CMP) rm.write(r);
    }
  });
}

// The accumulator forms 4 and 5: AL,imm8 or AX,imm16.
template <int Op, bool Word, class Cursor> CPU_INLINE void alu_accumulator(machine_core *m, Cursor &c) {
  uint16_t imm = Word ? c.fetch16() : c.fetch8();
  uint32_t r = alu_apply<Op, Word>(m, reg_read<Word>(m, REG_AX), imm);
  if (Op != ALU_CMP) reg_write<Word>(m, REG_AX, r);
}

template <bool Word, class Cursor> CPU_INLINE void test_modrm(machine_core *m, Cursor &c) {
  with_modrm<Word>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA {
    alu_logic_flags<Word>(m, rm.read() & reg_read<Word>(m, reg));
  });
}

// Both operands are read before either is written.
template <bool Word, class Cursor> CPU_INLINE void xchg_modrm(machine_core *m, Cursor &c) {
  with_modrm<Word>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA {
    uint16_t a = reg_read<Word>(m, reg), b = rm.read();
    reg_write<Word>(m, reg, b);
    rm.write(a);
  });
}

template <bool Word, bool ToReg, class Cursor> CPU_INLINE void mov_modrm(machine_core *m, Cursor &c) {
  with_modrm<Word>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA {
    if (ToReg) reg_write<Word>(m, reg, rm.read());
    else rm.write(reg_read<Word>(m, reg));
  });
}

// The groups get their r/m operand and the operation in the reg field.

// Group 1 (80-83): with an immediate.
template <bool Word, class Rm> CPU_INLINE void group1(machine_core *m, Rm rm, uint8_t op, uint16_t imm) {
  uint32_t r = alu_apply_dynamic<Word>(m, op, rm.read(), imm);
  if (op != ALU_CMP) rm.write(r);
}

template <bool Word, class Rm> CPU_INLINE void group2(machine_core *m, Rm rm, uint8_t op, unsigned count) {
  count &= 0x1F;
  if (count) rm.write(alu_group2<Word>(m, op, rm.read(), count));
}

template <bool Word, class Cursor, class Rm> CPU_INLINE void group3(machine_core *m, Cursor &c, Rm rm, uint8_t op) {
  uint32_t v = rm.read();
  switch (op) {
    case 0: {
      uint32_t imm = Word ? c.fetch16() : c.fetch8();
      alu_logic_flags<Word>(m, v & imm);
      break;
    }
    case 1: cpu_diag("invalid opcode: GRP3/1"); break;
    case 2: rm.write(~v); break;
    case 3: rm.write(alu_neg<Word>(m, v)); break;
    case 4: alu_mul<Word>(m, v); break;
    case 5: alu_imul<Word>(m, v); break;
    case 6: if (!alu_div<Word>(m, v)) cpu_raise(m, 0); break;
    default: if (!alu_idiv<Word>(m, v)) cpu_raise(m, 0); break;
  }
}

template <bool Word, class Rm> CPU_INLINE void inc_dec(machine_core *m, Rm rm, bool dec) {
  uint32_t v = rm.read();
  rm.write(dec ? flags_dec<Word>(m, v - 1) : flags_inc<Word>(m, v + 1));
}

template <class Rm> CPU_INLINE void group4(machine_core *m, Rm rm, uint8_t op) {
  if (op > 1) cpu_diag("invalid grp4 opcode");
  else inc_dec<false>(m, rm, op == 1);
}

// Where a far pointer operand is read: its memory address, or for the
// invalid register forms offset 0 of DS (or the override's segment), a
// harmless place.
CPU_INLINE uint32_t far_pointer_linear(const machine_core *, memory_operand<true> rm) { return rm.lin; }
CPU_INLINE uint32_t far_pointer_linear(const machine_core *m, register_operand<true>) {
  return mem_linear(string_source_segment(m), 0);
}

template <class Cursor, class Rm> CPU_INLINE void group5(machine_core *m, Cursor &c, Rm rm, uint8_t op) {
  uint16_t &ip = c.ip;
  switch (op) {
    case 0: inc_dec<true>(m, rm, false); break;
    case 1: inc_dec<true>(m, rm, true); break;
    case 2: {
      uint16_t target = rm.read();
      cpu_push(m, ip);
      ip = target;
      break;
    }
    case 3: case 5: {
      uint32_t at = far_pointer_linear(m, rm);
      uint16_t off = mem_read16(m, at), seg = mem_read16(m, at + 2);
      if (op == 3) {
        cpu_push(m, m->sregs[SREG_CS]);
        cpu_push(m, ip);
      }
      far_jump(m, c, seg, off);
      break;
    }
    case 4: ip = rm.read(); break;
    case 6: cpu_push(m, rm.read()); break;
    default: cpu_diag("invalid grp5 opcode"); break;
  }
}

// LES and LDS.
template <class Rm> CPU_INLINE void load_far_pointer(machine_core *m, Rm rm, uint8_t reg, int sreg) {
  uint32_t at = far_pointer_linear(m, rm);
  uint16_t off = mem_read16(m, at), seg = mem_read16(m, at + 2);
  m->regs[reg] = off;
  m->sregs[sreg] = seg;
}

// The segment register a reg field names (8C, 8E): 0-3 ES, CS, SS, DS, 6
// and 7 ES and CS again; 4 and 5 name none (reads give 0).
CPU_INLINE unsigned sreg_of(uint8_t reg) { return reg % 6u; }
CPU_INLINE uint16_t sreg_read(const machine_core *m, uint8_t reg) {
  return sreg_of(reg) < 4 ? m->sregs[sreg_of(reg)] : 0;
}

template <class Cursor> CPU_INLINE uint32_t moffs_linear(machine_core *m, Cursor &c) {
  uint16_t off = c.fetch16();
  return mem_linear(string_source_segment(m), off);
}

uint16_t port_read(machine_core *m, uint16_t port) {
  return m->port_in ? m->port_in(m, port) : 0xFFFF;
}

void port_write(machine_core *m, uint16_t port, uint16_t v) {
  if (m->port_out) m->port_out(m, port, v);
}

// IN and OUT (E4-E7, EC-EF): immediate or DX port, byte or word.
template <class Cursor> CPU_INLINE void port_io(machine_core *m, Cursor &c, uint8_t op) {
  uint16_t port = (op & 8) ? m->regs[REG_DX] : c.fetch8();
  bool word = op & 1;
  if (!(op & 2)) {
    uint16_t v = port_read(m, port);
    if (word) m->regs[REG_AX] = v;
    else set_reg8(m, 0, uint8_t(v));
  } else {
    port_write(m, port, word ? m->regs[REG_AX] : m->regs[REG_AX] & 0xFF);
  }
}

CPU_INLINE bool is_segment_override(uint8_t op) { return (op & 0xE7) == 0x26; }

int run_step(machine_core *m, unsigned mode);

// A repeat prefix (F2 or F3) at IP - 1. The repeated unit is what follows:
// further repeat prefixes (the last one decides; inside the unit they do
// nothing), segment overrides (the last one applies) and the instruction.
// The unit is resolved once; each repetition then runs the instruction
// with the unit's override in force.
int repeat(machine_core *m, unsigned mode, uint8_t prefix) {
  if (mode & MODE_IN_REP) return CHAIN_NEXT;
  const uint16_t cs = m->sregs[SREG_CS];
  const uint8_t outer_override = m->seg_override;
  uint8_t override = outer_override;
  bool while_equal = prefix == 0xF3;
  uint16_t at = m->ip;
  uint8_t op = mem_read8_at(m, cs, at);
  for (int n = 0; n < MAX_CHAIN && (op == 0xF2 || op == 0xF3 || is_segment_override(op)); ++n) {
    if (is_segment_override(op)) override = uint8_t(((op >> 3) & 3) + 1);
    else while_equal = op == 0xF3;
    at = uint16_t(at + 1);
    op = mem_read8_at(m, cs, at);
  }
  if (op == 0xF2 || op == 0xF3 || is_segment_override(op)) {
    m->ip = at;  // nothing but prefixes: the step ends after them
    return STEP_CONTINUE;
  }
  uint16_t &cx = m->regs[REG_CX];
  if (cx == 0) {
    m->ip = uint16_t(at + 1);  // a string instruction is skipped whole
    return STEP_CONTINUE;
  }
  bool tests_zf = (op & 0xF6) == 0xA6;
  // The count is fixed at the start so that a repeated instruction that
  // changes CX itself cannot make the step run forever.
  uint32_t budget = cx;
  m->seg_override = override;
  bool on_stub = cpu_is_firmware_stub(cs, at);  // then each repetition is a service call
  if (is_repeatable_without_test(op) && !on_stub) {
    string_repeat(m, op, cx);
    cx = 0;
    m->ip = uint16_t(at + 1);
    m->seg_override = outer_override;
    return STEP_CONTINUE;
  }
  if (is_string_opcode(op) && !on_stub) {
    // The same effect as stepping the instruction CX times, without
    // fetching and decoding it each time.
    do {
      string_execute(m, op);
      --cx;
    } while (cx != 0 && --budget != 0 && (!tests_zf || bool(m->flags & FLAG_ZF) == while_equal));
    m->ip = uint16_t(at + 1);
    m->seg_override = outer_override;
    return STEP_CONTINUE;
  }
  do {
    m->ip = at;
    m->seg_override = override;
    int r = run_step(m, mode | MODE_NO_IRQ | MODE_IN_REP);
    if (r == STEP_STOP || r == STEP_YIELD) {
      m->seg_override = outer_override;
      return STEP_STOP;
    }
    --cx;
  } while (cx != 0 && --budget != 0 && (!tests_zf || bool(m->flags & FLAG_ZF) == while_equal));
  m->seg_override = outer_override;
  return STEP_CONTINUE;
}

// The six forms of an arithmetic group, opcodes o0 to o5.
#define ALU_GROUP(o0, o1, o2, o3, o4, o5, OP)                      \
  OPCODE(o0): alu_modrm<OP, false, false>(m, c); NEXT;        \
  OPCODE(o1): alu_modrm<OP, true, false>(m, c); NEXT;         \
  OPCODE(o2): alu_modrm<OP, false, true>(m, c); NEXT;         \
  OPCODE(o3): alu_modrm<OP, true, true>(m, c); NEXT;          \
  OPCODE(o4): alu_accumulator<OP, false>(m, c); NEXT;         \
  OPCODE(o5): alu_accumulator<OP, true>(m, c); NEXT;

// One instruction, or one prefix of it (then a CHAIN_ result); in the fast
// run of a slice (host_cursor), instructions until the run may take no more
// steps (then STEP_CONTINUE) or one has another result. The
// two forms are the only copies of the dispatch; each holds its cursor, so
// that the fast one keeps CS:IP in registers, and stores it back when it
// returns. A full step (machine_cursor) first takes a pending interrupt or
// runs the firmware service it stands on; the fast run has neither to look
// for.
template <class Cursor> [[gnu::noinline]] int execute(machine_core *m, unsigned mode) {
  DISPATCH_TABLE;
  if (!Cursor::fast) {
    if (!(mode & MODE_NO_IRQ) && m->irq_count > 0) cpu_take_pending_interrupt(m);
    if (cpu_on_firmware_stub(m)) return cpu_run_firmware_stub(m);
  }
  Cursor c(m);
  if (Cursor::runs && !c.next_step()) return STEP_CONTINUE;

  uint16_t *regs = m->regs, *sregs = m->sregs;
  uint16_t &ip = c.ip, &flags = m->flags;
  uint8_t op = c.fetch8();
dispatch:
  DISPATCH(op) {
    ALU_GROUP(0x00, 0x01, 0x02, 0x03, 0x04, 0x05, ALU_ADD)
    ALU_GROUP(0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, ALU_OR)
    ALU_GROUP(0x10, 0x11, 0x12, 0x13, 0x14, 0x15, ALU_ADC)
    ALU_GROUP(0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, ALU_SBB)
    ALU_GROUP(0x20, 0x21, 0x22, 0x23, 0x24, 0x25, ALU_AND)
    ALU_GROUP(0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, ALU_SUB)
    ALU_GROUP(0x30, 0x31, 0x32, 0x33, 0x34, 0x35, ALU_XOR)
    ALU_GROUP(0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, ALU_CMP)

    OPCODE(0x06): OPCODE(0x0E): OPCODE(0x16): OPCODE(0x1E): cpu_push(m, sregs[op >> 3]); NEXT;
    OPCODE(0x07): OPCODE(0x17): OPCODE(0x1F): sregs[op >> 3] = cpu_pop(m); NEXT;

    OPCODE(0x26): OPCODE(0x2E): OPCODE(0x36): OPCODE(0x3E):
      m->seg_override = uint8_t(((op >> 3) & 3) + 1);
      LEAVE(CHAIN_OVERRIDE);

    OPCODE(0x27): alu_daa(m); NEXT;
    OPCODE(0x2F): alu_das(m); NEXT;
    OPCODE(0x37): alu_aaa(m); NEXT;
    OPCODE(0x3F): alu_aas(m); NEXT;

    OPCODE(0x40): OPCODE(0x41): OPCODE(0x42): OPCODE(0x43): OPCODE(0x44): OPCODE(0x45): OPCODE(0x46): OPCODE(0x47):
      regs[op & 7] = uint16_t(flags_inc<true>(m, regs[op & 7] + 1u));
      NEXT;
    OPCODE(0x48): OPCODE(0x49): OPCODE(0x4A): OPCODE(0x4B): OPCODE(0x4C): OPCODE(0x4D): OPCODE(0x4E): OPCODE(0x4F):
      regs[op & 7] = uint16_t(flags_dec<true>(m, regs[op & 7] - 1u));
      NEXT;
    OPCODE(0x50): OPCODE(0x51): OPCODE(0x52): OPCODE(0x53): OPCODE(0x54): OPCODE(0x55): OPCODE(0x56): OPCODE(0x57):
      cpu_push(m, regs[op & 7]);  // PUSH SP stores SP as it was before the push
      NEXT;
    OPCODE(0x58): OPCODE(0x59): OPCODE(0x5A): OPCODE(0x5B): OPCODE(0x5C): OPCODE(0x5D): OPCODE(0x5E): OPCODE(0x5F): {
      uint16_t v = cpu_pop(m);
      regs[op & 7] = v;
      NEXT;
    }

    OPCODE(0x70): OPCODE(0x71): OPCODE(0x72): OPCODE(0x73): OPCODE(0x74): OPCODE(0x75): OPCODE(0x76): OPCODE(0x77):
    OPCODE(0x78): OPCODE(0x79): OPCODE(0x7A): OPCODE(0x7B): OPCODE(0x7C): OPCODE(0x7D): OPCODE(0x7E): OPCODE(0x7F): {
      int rel = fetch_rel8(c);
      if (condition(m, op & 0xF)) jump_rel(c, rel);
      NEXT;
    }

    OPCODE(0x80): OPCODE(0x82): {
      with_modrm<false>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group1<false>(m, rm, group_op, c.fetch8()); });
      NEXT;
    }
    OPCODE(0x81): {
      with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group1<true>(m, rm, group_op, c.fetch16()); });
      NEXT;
    }
    OPCODE(0x83): {
      with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA {
        group1<true>(m, rm, group_op, uint16_t(int8_t(c.fetch8())));
      });
      NEXT;
    }
    OPCODE(0x84): test_modrm<false>(m, c); NEXT;
    OPCODE(0x85): test_modrm<true>(m, c); NEXT;
    OPCODE(0x86): xchg_modrm<false>(m, c); NEXT;
    OPCODE(0x87): xchg_modrm<true>(m, c); NEXT;
    OPCODE(0x88): mov_modrm<false, false>(m, c); NEXT;
    OPCODE(0x89): mov_modrm<true, false>(m, c); NEXT;
    OPCODE(0x8A): mov_modrm<false, true>(m, c); NEXT;
    OPCODE(0x8B): mov_modrm<true, true>(m, c); NEXT;
    OPCODE(0x8C):
      with_modrm<true>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA { rm.write(sreg_read(m, reg)); });
      NEXT;
    OPCODE(0x8D): {
      uint8_t modrm = c.fetch8();  // a register operand has no address: LEA gives 0
      regs[modrm_reg(modrm)] = modrm >= 0xC0 ? 0 : modrm_address(m, c, modrm).offset;
      NEXT;
    }
    OPCODE(0x8E): {
      unsigned s = 0;
      uint16_t v = with_modrm<true>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA {
        s = sreg_of(reg);
        return rm.read();
      });
      if (s == SREG_CS) {
        cpu_diag("Tried writing to CS segment!");
        LEAVE(STEP_STOP);
      }
      if (s < 4) sregs[s] = v;
      if (s == SREG_SS) {
        // The stack pointer load that follows runs in the same step; the
        // override belonged to this instruction only.
        m->seg_override = 0;
        LEAVE(CHAIN_NEXT);
      }
      NEXT;
    }
    OPCODE(0x8F): with_modrm<true>(m, c, [&](auto rm, uint8_t) CPU_INLINE_LAMBDA { rm.write(cpu_pop(m)); }); NEXT;
    OPCODE(0x90): NEXT;
    OPCODE(0x91): OPCODE(0x92): OPCODE(0x93): OPCODE(0x94): OPCODE(0x95): OPCODE(0x96): OPCODE(0x97): {
      uint16_t v = regs[op & 7];
      regs[op & 7] = regs[REG_AX];
      regs[REG_AX] = v;
      NEXT;
    }
    OPCODE(0x98): regs[REG_AX] = uint16_t(int8_t(regs[REG_AX])); NEXT;
    OPCODE(0x99): regs[REG_DX] = (regs[REG_AX] & 0x8000) ? 0xFFFF : 0; NEXT;
    OPCODE(0x9A): {
      uint16_t off = c.fetch16(), seg = c.fetch16();
      cpu_push(m, sregs[SREG_CS]);
      cpu_push(m, ip);
      far_jump(m, c, seg, off);
      NEXT;
    }
    OPCODE(0x9B): NEXT;  // WAIT: there is no coprocessor to wait for
    OPCODE(0x9C): cpu_push(m, flags); NEXT;
    OPCODE(0x9D):
      flags = uint16_t(cpu_pop(m) | 0xF002);
      cpu_end_fast_run(m);  // IF may be set now: a pending interrupt is due
      NEXT;
    OPCODE(0x9E): flags = uint16_t((flags & 0xFF00) | (regs[REG_AX] >> 8)); NEXT;
    OPCODE(0x9F): set_reg8(m, 4, uint8_t(flags)); NEXT;  // AH

    OPCODE(0xA0): set_reg8(m, 0, mem_read8(m, moffs_linear(m, c))); NEXT;
    OPCODE(0xA1): regs[REG_AX] = mem_read16(m, moffs_linear(m, c)); NEXT;
    OPCODE(0xA2): mem_write8(m, moffs_linear(m, c), uint8_t(regs[REG_AX])); NEXT;
    OPCODE(0xA3): mem_write16(m, moffs_linear(m, c), regs[REG_AX]); NEXT;
    OPCODE(0xA4): OPCODE(0xA5): OPCODE(0xA6): OPCODE(0xA7):
    OPCODE(0xAA): OPCODE(0xAB): OPCODE(0xAC): OPCODE(0xAD): OPCODE(0xAE): OPCODE(0xAF):
      string_execute(m, op);
      NEXT;
    OPCODE(0xA8): alu_logic_flags<false>(m, regs[REG_AX] & c.fetch8()); NEXT;
    OPCODE(0xA9): alu_logic_flags<true>(m, regs[REG_AX] & c.fetch16()); NEXT;

    OPCODE(0xB0): OPCODE(0xB1): OPCODE(0xB2): OPCODE(0xB3): OPCODE(0xB4): OPCODE(0xB5): OPCODE(0xB6): OPCODE(0xB7):
      set_reg8(m, op & 7, c.fetch8());
      NEXT;
    OPCODE(0xB8): OPCODE(0xB9): OPCODE(0xBA): OPCODE(0xBB): OPCODE(0xBC): OPCODE(0xBD): OPCODE(0xBE): OPCODE(0xBF):
      regs[op & 7] = c.fetch16();
      NEXT;

    OPCODE(0xC2): {
      uint16_t n = c.fetch16();
      ip = cpu_pop(m);
      regs[REG_SP] = uint16_t(regs[REG_SP] + n);
      NEXT;
    }
    OPCODE(0xC3): ip = cpu_pop(m); NEXT;
    OPCODE(0xC4):
      with_modrm<true>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA { load_far_pointer(m, rm, reg, SREG_ES); });
      NEXT;
    OPCODE(0xC5):
      with_modrm<true>(m, c, [&](auto rm, uint8_t reg) CPU_INLINE_LAMBDA { load_far_pointer(m, rm, reg, SREG_DS); });
      NEXT;
    OPCODE(0xC6): {
      with_modrm<false>(m, c, [&](auto rm, uint8_t) CPU_INLINE_LAMBDA { rm.write(c.fetch8()); });
      NEXT;
    }
    OPCODE(0xC7): {
      with_modrm<true>(m, c, [&](auto rm, uint8_t) CPU_INLINE_LAMBDA { rm.write(c.fetch16()); });
      NEXT;
    }
    OPCODE(0xCA): OPCODE(0xCB): {
      uint16_t n = op == 0xCA ? c.fetch16() : 0;
      uint16_t off = cpu_pop(m);
      far_jump(m, c, cpu_pop(m), off);
      regs[REG_SP] = uint16_t(regs[REG_SP] + n);
      NEXT;
    }
    OPCODE(0xCC): cpu_diag("Breakpoint"); LEAVE(STEP_STOP);
    OPCODE(0xCD): {
      uint8_t vector = c.fetch8();
      software_interrupt(m, c, vector);
      NEXT;
    }
    OPCODE(0xCE): if (flags & FLAG_OF) software_interrupt(m, c, 4); NEXT;
    OPCODE(0xCF): {
      uint16_t off = cpu_pop(m);
      far_jump(m, c, cpu_pop(m), off);
      flags = cpu_pop(m);
      cpu_end_fast_run(m);  // as for POPF
      NEXT;
    }

    // Count 1 is a constant in its own cases, so that the shifts fold.
    OPCODE(0xD0): with_modrm<false>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group2<false>(m, rm, group_op, 1); }); NEXT;
    OPCODE(0xD1): with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group2<true>(m, rm, group_op, 1); }); NEXT;
    OPCODE(0xD2):
      with_modrm<false>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group2<false>(m, rm, group_op, regs[REG_CX] & 0xFF); });
      NEXT;
    OPCODE(0xD3):
      with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group2<true>(m, rm, group_op, regs[REG_CX] & 0xFF); });
      NEXT;
    OPCODE(0xD4): if (!alu_aam(m, c.fetch8())) cpu_raise(m, 0); NEXT;
    OPCODE(0xD5): alu_aad(m, c.fetch8()); NEXT;
    OPCODE(0xD6): set_reg8(m, 0, (flags & FLAG_CF) ? 0xFF : 0); NEXT;
    OPCODE(0xD7): {
      uint16_t off = uint16_t(regs[REG_BX] + (regs[REG_AX] & 0xFF));
      set_reg8(m, 0, mem_read8_at(m, string_source_segment(m), off));
      NEXT;
    }
    OPCODE(0xD8): OPCODE(0xD9): OPCODE(0xDA): OPCODE(0xDB): OPCODE(0xDC): OPCODE(0xDD): OPCODE(0xDE): OPCODE(0xDF):
      // No coprocessor: the operand is consumed, nothing else.
      with_modrm<false>(m, c, [](auto, uint8_t) CPU_INLINE_LAMBDA {});
      NEXT;

    OPCODE(0xE0): OPCODE(0xE1): OPCODE(0xE2): {
      int rel = fetch_rel8(c);
      regs[REG_CX] = uint16_t(regs[REG_CX] - 1);
      bool zf = flags & FLAG_ZF;
      bool go = regs[REG_CX] != 0 && (op == 0xE2 || zf == (op == 0xE1));
      if (go) jump_rel(c, rel);
      NEXT;
    }
    OPCODE(0xE3): {
      int rel = fetch_rel8(c);
      if (regs[REG_CX] == 0) jump_rel(c, rel);
      NEXT;
    }
    OPCODE(0xE4): OPCODE(0xE5): OPCODE(0xE6): OPCODE(0xE7): OPCODE(0xEC): OPCODE(0xED): OPCODE(0xEE): OPCODE(0xEF):
      // The devices see the record as a full step leaves it, and a hold
      // on the slice they take or give back changes where it ends.
      c.store();
      port_io(m, c, op);
      cpu_end_fast_run(m);
      NEXT;
    OPCODE(0xE8): {
      uint16_t rel = c.fetch16();
      cpu_push(m, ip);
      jump_rel(c, rel);
      NEXT;
    }
    OPCODE(0xE9): {
      uint16_t rel = c.fetch16();
      jump_rel(c, rel);
      NEXT;
    }
    OPCODE(0xEA): {
      uint16_t off = c.fetch16(), seg = c.fetch16();
      far_jump(m, c, seg, off);
      NEXT;
    }
    OPCODE(0xEB): {
      int rel = fetch_rel8(c);
      jump_rel(c, rel);
      NEXT;
    }

    OPCODE(0xF0): NEXT;  // LOCK: a one-byte no-operation here
    OPCODE(0xF2): OPCODE(0xF3): {
      c.store();
      int r = repeat(m, mode, op);
      c.load();
      if (r != STEP_CONTINUE) LEAVE(r);
      NEXT;
    }
    OPCODE(0xF4):
      m->halted = 1;
      LEAVE(STEP_YIELD);
    OPCODE(0xF5): flags ^= FLAG_CF; NEXT;
    OPCODE(0xF6): with_modrm<false>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group3<false>(m, c, rm, group_op); }); NEXT;
    OPCODE(0xF7): with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group3<true>(m, c, rm, group_op); }); NEXT;
    OPCODE(0xF8): flags &= uint16_t(~FLAG_CF); NEXT;
    OPCODE(0xF9): flags |= FLAG_CF; NEXT;
    OPCODE(0xFA): flags &= uint16_t(~FLAG_IF); NEXT;
    OPCODE(0xFB):
      flags |= FLAG_IF;
      cpu_end_fast_run(m);
      NEXT;
    OPCODE(0xFC): flags &= uint16_t(~FLAG_DF); NEXT;
    OPCODE(0xFD): flags |= FLAG_DF; NEXT;
    OPCODE(0xFE): with_modrm<false>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group4(m, rm, group_op); }); NEXT;
    OPCODE(0xFF): with_modrm<true>(m, c, [&](auto rm, uint8_t group_op) CPU_INLINE_LAMBDA { group5(m, c, rm, group_op); }); NEXT;

    // No instruction on the 8086 (or none this machine has).
    OPCODE(0x0F): OPCODE(0x60): OPCODE(0x61): OPCODE(0x62): OPCODE(0x63): OPCODE(0x64): OPCODE(0x65): OPCODE(0x66):
    OPCODE(0x67): OPCODE(0x68): OPCODE(0x69): OPCODE(0x6A): OPCODE(0x6B): OPCODE(0x6C): OPCODE(0x6D): OPCODE(0x6E):
    OPCODE(0x6F): OPCODE(0xC0): OPCODE(0xC1): OPCODE(0xC8): OPCODE(0xC9): OPCODE(0xF1):
      invalid_opcode(m);
      NEXT;
  }

  [[maybe_unused]] next_instruction:
  END_OF_INSTRUCTION;
  op = c.fetch8();
  goto dispatch;
}

#undef ALU_GROUP


// After a prefix or MOV SS: the next instructions of the same step, without
// interrupts in between, until one completes. CS:IP is taken from the
// record and stored back.
template <class Cursor> [[gnu::noinline]] int run_chain(machine_core *m, unsigned mode, int r) {
  bool own_override = r == CHAIN_OVERRIDE;
  r = STEP_CONTINUE;
  for (int chained = 1; chained <= MAX_CHAIN; ++chained) {
    r = execute<Cursor>(m, mode | MODE_NO_IRQ | MODE_CHAINED);
    if (r >= 0) break;
    if (r == CHAIN_OVERRIDE) own_override = true;
    r = STEP_CONTINUE;
  }
  if (own_override) m->seg_override = 0;
  return r;
}

// One full step with IP in the record.
[[gnu::noinline]] int run_step(machine_core *m, unsigned mode) {
  int r = execute<machine_cursor>(m, mode);
  if (r < 0 && !(mode & MODE_CHAINED)) r = run_chain<machine_cursor>(m, mode, r);
  return r;
}

CPU_INLINE bool slice_is_over(const machine_core *m, uint32_t before, uint32_t end, uint32_t hold_end) {
  return int32_t(before - end) >= 0 && (m->slice_holds == 0 || int32_t(before - hold_end) >= 0);
}

// Where a fast run from `count` on ends: at once while an interrupt can be
// taken or CS is at or above F000, else at the slice's end, or earlier
// where the count would wrap (fast_end compares without modulo).
uint32_t fast_run_end(const machine_core *m, uint32_t count, uint32_t end, uint32_t hold_end) {
  if (m->irq_count > 0 && (m->irq_queue[0] == 2 || (m->flags & FLAG_IF))) return 0;
  if (m->sregs[SREG_CS] >= FAST_CS_LIMIT) return 0;
  int32_t n = int32_t(end - count);
  if (m->slice_holds != 0 && int32_t(hold_end - count) > n) n = int32_t(hold_end - count);
  if (n <= 0) return 0;
  return uint32_t(n) <= UINT32_MAX - count ? count + uint32_t(n) : UINT32_MAX;
}

// The executor's slice as cpu_run_slice describes it: a full step, then as
// many fast steps as nothing can interrupt (to fast_end, which
// cpu_end_fast_run zeroes from inside an instruction), then a full step
// again. Nothing else changes insn_count during a slice (the services only
// read it), so the count lives in a register (the fast cursor's) and is
// stored for whatever may read it.
[[gnu::noinline]] int run_slice(machine_core *m, uint32_t end, uint32_t hold_end) {
  for (;;) {
    uint32_t before = m->insn_count++;
    if (slice_is_over(m, before, end, hold_end)) return STEP_CONTINUE;
    int r = run_step(m, 0);
    if (r != STEP_CONTINUE) return r;

    m->fast_end = fast_run_end(m, m->insn_count, end, hold_end);
    for (;;) {
      r = execute<host_cursor>(m, 0);
      if (r == STEP_CONTINUE) break;  // the fast run is over
      if (r < 0) {
        r = run_chain<chained_host_cursor>(m, 0, r);
        if (r == STEP_CONTINUE) continue;
      }
      return r;
    }
  }
}

}  // namespace

int cpu_step(machine_core *m, int no_interrupts) { return run_step(m, no_interrupts ? int(MODE_NO_IRQ) : 0); }

int cpu_run_slice(machine_core *m, uint32_t end, uint32_t hold_end) { return run_slice(m, end, hold_end); }
