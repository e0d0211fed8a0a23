// The processor: cpu_step executes one instruction (with its prefixes, and
// with the interrupt or firmware service due before it) through a single
// 256-way switch on the opcode byte.
#include <cstdio>

#include "host/cpu/alu.h"
#include "host/cpu/alu_muldiv.h"
#include "host/cpu/alu_shift.h"
#include "host/cpu/cpu_interrupt.h"
#include "host/cpu/cpu_strings.h"
#include "host/cpu/machine.h"
#include "host/cpu/operands.h"

namespace {

// Modes of one instruction inside a step.
enum : unsigned {
  MODE_NO_IRQ = 1,  // do not take a pending interrupt first
  MODE_IN_REP = 2,  // running the body of a repeat: repeat prefixes are ignored
  MODE_CHAINED = 4, // inside a prefix chain: prefixes hand back CHAIN_ results
};

// Internal results: the instruction was a prefix (or MOV SS), and the next
// instruction belongs to the same step; or (FULL_STEP, fast run only) the
// instruction is left unexecuted, with IP back on its opcode, for a full
// step to run.
enum : int { CHAIN_OVERRIDE = -1, CHAIN_NEXT = -2, FULL_STEP = -3 };

// A step that meets more prefixes than this (a segment filled with them)
// ends after them, so that no single step can run forever. Real code uses
// at most a segment override and a repeat prefix.
constexpr int MAX_CHAIN = 16;

template <class Cursor> CPU_INLINE int leave_for_full_step(Cursor &c) {
  c.ip = uint16_t(c.ip - 1);
  return FULL_STEP;
}

void cpu_diag(const char *text) { std::fprintf(stderr, "%s\n", text); }

int invalid_opcode(machine_state *m) {
  cpu_diag("Invalid opcode!");
  cpu_raise(m, 6);
  return STEP_CONTINUE;
}

template <class Cursor> CPU_INLINE int8_t fetch_rel8(Cursor &c) { return int8_t(c.fetch8()); }

template <class Cursor> CPU_INLINE void jump_rel(Cursor &c, int rel) { c.ip = uint16_t(c.ip + rel); }

// A far transfer has loaded CS (and set IP).
template <class Cursor> CPU_INLINE void far_jump(machine_state *m, Cursor &c, uint16_t seg, uint16_t off) {
  m->sregs[SREG_CS] = seg;
  c.ip = off;
  c.rebase();
}

// INT n and INTO: the entry reads and sets CS:IP in the record.
template <class Cursor> CPU_INLINE void software_interrupt(machine_state *m, Cursor &c, uint8_t vector) {
  c.store();
  cpu_enter_interrupt(m, vector);
  c.load();
}

// Condition n of Jcc (70-7F): pairs of a test and its negation.
CPU_INLINE bool condition(const machine_state *m, int n) {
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
template <int Op, bool Word, bool ToReg, class Cursor> CPU_INLINE void alu_modrm(machine_state *m, Cursor &c) {
  operand_pair p = cpu_decode_modrm(c, (ToReg ? VARIANT_TO_REG : 0) | (Word ? VARIANT_WORD : 0));
  uint8_t reg = ToReg ? p.dst : p.src;
  rm_ref<Word> rm = resolve_rm<Word>(m, p, ToReg ? p.src : p.dst);
  if (ToReg) {
    uint32_t r = alu_apply<Op, Word>(m, reg_read<Word>(m, reg), rm.read());
    if (Op != ALU_CMP) reg_write<Word>(m, reg, r);
  } else {
    uint32_t r = alu_apply<Op, Word>(m, rm.read(), reg_read<Word>(m, reg));
    if (Op != ALU_CMP) rm.write(r);
  }
}

// The accumulator forms 4 and 5: AL,imm8 or AX,imm16.
template <int Op, bool Word, class Cursor> CPU_INLINE void alu_accumulator(machine_state *m, Cursor &c) {
  operand_pair p = cpu_decode_alu(c, Word ? 5 : 4);
  uint32_t r = alu_apply<Op, Word>(m, reg_read<Word>(m, REG_AX), p.imm);
  if (Op != ALU_CMP) reg_write<Word>(m, REG_AX, r);
}

template <bool Word, class Cursor> CPU_INLINE void test_modrm(machine_state *m, Cursor &c) {
  operand_pair p = cpu_decode_modrm(c, Word ? VARIANT_WORD : 0);
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  alu_logic_flags<Word>(m, rm.read() & reg_read<Word>(m, p.src));
}

// Both operands are read before either is written.
template <bool Word, class Cursor> CPU_INLINE void xchg_modrm(machine_state *m, Cursor &c) {
  operand_pair p = cpu_decode_modrm(c, Word ? VARIANT_WORD : 0);
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  uint16_t a = reg_read<Word>(m, p.src), b = rm.read();
  reg_write<Word>(m, p.src, b);
  rm.write(a);
}

template <bool Word, bool ToReg, class Cursor> CPU_INLINE void mov_modrm(machine_state *m, Cursor &c) {
  operand_pair p = cpu_decode_modrm(c, (ToReg ? VARIANT_TO_REG : 0) | (Word ? VARIANT_WORD : 0));
  if (ToReg) {
    reg_write<Word>(m, p.dst, resolve_rm<Word>(m, p, p.src).read());
  } else {
    resolve_rm<Word>(m, p, p.dst).write(reg_read<Word>(m, p.src));
  }
}

// The reg field of a ModR/M byte decoded with d = 0 (the reg operand is the
// source): the group operation number.
CPU_INLINE int group_op(operand_pair p) { return p.src & 7; }

// Group 1 (80-83): p's source is replaced by the immediate.
template <bool Word> CPU_INLINE void group1(machine_state *m, operand_pair p, uint16_t imm) {
  int op = group_op(p);
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  uint32_t r = alu_apply_dynamic<Word>(m, op, rm.read(), imm);
  if (op != ALU_CMP) rm.write(r);
}

template <bool Word> CPU_INLINE void group2(machine_state *m, operand_pair p, unsigned count) {
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  count &= 0x1F;
  if (count) rm.write(alu_group2<Word>(m, group_op(p), rm.read(), count));
}

template <bool Word, class Cursor> CPU_INLINE void group3(machine_state *m, Cursor &c, operand_pair p) {
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  uint32_t v = rm.read();
  switch (group_op(p)) {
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

template <bool Word> CPU_INLINE void inc_dec(machine_state *m, operand_pair p, bool dec) {
  rm_ref<Word> rm = resolve_rm<Word>(m, p, p.dst);
  uint32_t v = rm.read();
  rm.write(dec ? flags_dec<Word>(m, v - 1) : flags_inc<Word>(m, v + 1));
}

CPU_INLINE void group4(machine_state *m, operand_pair p) {
  int op = group_op(p);
  if (op > 1) cpu_diag("invalid grp4 opcode");
  else inc_dec<false>(m, p, op == 1);
}

template <class Cursor> CPU_INLINE void group5(machine_state *m, Cursor &c, operand_pair p) {
  uint16_t &ip = c.ip;
  switch (group_op(p)) {
    case 0: inc_dec<true>(m, p, false); break;
    case 1: inc_dec<true>(m, p, true); break;
    case 2: {
      uint16_t target = resolve_rm<true>(m, p, p.dst).read();
      cpu_push(m, ip);
      ip = target;
      break;
    }
    case 3: case 5: {
      uint32_t at = cpu_operand_linear(m, p.disp, p.dst);
      uint16_t off = mem_read16(m, at), seg = mem_read16(m, at + 2);
      if (group_op(p) == 3) {
        cpu_push(m, m->sregs[SREG_CS]);
        cpu_push(m, ip);
      }
      far_jump(m, c, seg, off);
      break;
    }
    case 4: ip = resolve_rm<true>(m, p, p.dst).read(); break;
    case 6: cpu_push(m, resolve_rm<true>(m, p, p.dst).read()); break;
    default: cpu_diag("invalid grp5 opcode"); break;
  }
}

CPU_INLINE void load_far_pointer(machine_state *m, operand_pair p, int sreg) {
  uint32_t at = cpu_operand_linear(m, p.disp, p.src);
  uint16_t off = mem_read16(m, at), seg = mem_read16(m, at + 2);
  cpu_write_operand(m, p, p.dst, off);
  m->sregs[sreg] = seg;
}

template <class Cursor> CPU_INLINE uint32_t moffs_linear(machine_state *m, Cursor &c) {
  uint16_t off = c.fetch16();
  return mem_linear(string_source_segment(m), off);
}

uint16_t port_read(machine_state *m, uint16_t port) {
  return m->port_in ? m->port_in(m, port) : 0xFFFF;
}

void port_write(machine_state *m, uint16_t port, uint16_t v) {
  if (m->port_out) m->port_out(m, port, v);
}

// IN and OUT (E4-E7, EC-EF): immediate or DX port, byte or word.
template <class Cursor> CPU_INLINE void port_io(machine_state *m, Cursor &c, uint8_t op) {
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

int run_step(machine_state *m, unsigned mode);

// A repeat prefix (F2 or F3) at IP - 1. The repeated unit is what follows:
// further repeat prefixes (the last one decides; inside the unit they do
// nothing), segment overrides (the last one applies) and the instruction.
// The unit is resolved once; each repetition then runs the instruction
// with the unit's override in force.
int repeat(machine_state *m, unsigned mode, uint8_t prefix) {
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
  bool on_stub = cs == 0xF000 && (at & 0xFF00) == 0x1100;  // then each repetition is a service call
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

#define ALU_GROUP(base, OP)                                   \
  case base + 0: alu_modrm<OP, false, false>(m, c); break;       \
  case base + 1: alu_modrm<OP, true, false>(m, c); break;        \
  case base + 2: alu_modrm<OP, false, true>(m, c); break;        \
  case base + 3: alu_modrm<OP, true, true>(m, c); break;         \
  case base + 4: alu_accumulator<OP, false>(m, c); break;        \
  case base + 5: alu_accumulator<OP, true>(m, c); break;

// One instruction, or one prefix of it (then a CHAIN_ result). Inlined into
// run_step and run_slice, the only copies of the dispatch switch. A full
// step (machine_cursor) first takes a pending interrupt or runs the
// firmware service it stands on; the fast run has neither to look for.
template <class Cursor> CPU_INLINE int execute_one(machine_state *m, Cursor &c, unsigned mode) {
  if (!Cursor::fast) {
    if (!(mode & MODE_NO_IRQ) && m->irq_count > 0) cpu_take_pending_interrupt(m);
    if (cpu_on_firmware_stub(m)) return cpu_run_firmware_stub(m);
  }

  uint16_t *regs = m->regs, *sregs = m->sregs;
  uint16_t &ip = c.ip, &flags = m->flags;
  uint8_t op = c.fetch8();
  switch (op) {
    ALU_GROUP(0x00, ALU_ADD)
    ALU_GROUP(0x08, ALU_OR)
    ALU_GROUP(0x10, ALU_ADC)
    ALU_GROUP(0x18, ALU_SBB)
    ALU_GROUP(0x20, ALU_AND)
    ALU_GROUP(0x28, ALU_SUB)
    ALU_GROUP(0x30, ALU_XOR)
    ALU_GROUP(0x38, ALU_CMP)

    case 0x06: case 0x0E: case 0x16: case 0x1E: cpu_push(m, sregs[op >> 3]); break;
    case 0x07: case 0x17: case 0x1F: sregs[op >> 3] = cpu_pop(m); break;

    case 0x26: case 0x2E: case 0x36: case 0x3E:
      m->seg_override = uint8_t(((op >> 3) & 3) + 1);
      return CHAIN_OVERRIDE;

    case 0x27: alu_daa(m); break;
    case 0x2F: alu_das(m); break;
    case 0x37: alu_aaa(m); break;
    case 0x3F: alu_aas(m); break;

    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x46: case 0x47:
      regs[op & 7] = uint16_t(flags_inc<true>(m, regs[op & 7] + 1u));
      break;
    case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C: case 0x4D: case 0x4E: case 0x4F:
      regs[op & 7] = uint16_t(flags_dec<true>(m, regs[op & 7] - 1u));
      break;
    case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: case 0x56: case 0x57:
      cpu_push(m, regs[op & 7]);  // PUSH SP stores SP as it was before the push
      break;
    case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x5D: case 0x5E: case 0x5F: {
      uint16_t v = cpu_pop(m);
      regs[op & 7] = v;
      break;
    }

    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x76: case 0x77:
    case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: case 0x7D: case 0x7E: case 0x7F: {
      int rel = fetch_rel8(c);
      if (condition(m, op & 0xF)) jump_rel(c, rel);
      break;
    }

    case 0x80: case 0x82: {
      operand_pair p = cpu_decode_modrm(c, 0);
      group1<false>(m, p, c.fetch8());
      break;
    }
    case 0x81: {
      operand_pair p = cpu_decode_modrm(c, 1);
      group1<true>(m, p, c.fetch16());
      break;
    }
    case 0x83: {
      operand_pair p = cpu_decode_modrm(c, 1);
      group1<true>(m, p, uint16_t(int8_t(c.fetch8())));
      break;
    }
    case 0x84: test_modrm<false>(m, c); break;
    case 0x85: test_modrm<true>(m, c); break;
    case 0x86: xchg_modrm<false>(m, c); break;
    case 0x87: xchg_modrm<true>(m, c); break;
    case 0x88: mov_modrm<false, false>(m, c); break;
    case 0x89: mov_modrm<true, false>(m, c); break;
    case 0x8A: mov_modrm<false, true>(m, c); break;
    case 0x8B: mov_modrm<true, true>(m, c); break;
    case 0x8C: {
      operand_pair p = cpu_decode_modrm(c, VARIANT_SREG | VARIANT_WORD);
      cpu_write_operand(m, p, p.dst, cpu_read_operand(m, p, p.src));
      break;
    }
    case 0x8D: {
      operand_pair p = cpu_decode_modrm(c, VARIANT_TO_REG | VARIANT_WORD);
      cpu_write_operand(m, p, p.dst, cpu_effective_address(m, p.disp, p.src));
      break;
    }
    case 0x8E: {
      operand_pair p = cpu_decode_modrm(c, VARIANT_SREG | VARIANT_TO_REG | VARIANT_WORD);
      if (p.dst == int(OPND_SREG) + int(SREG_CS)) {
        cpu_diag("Tried writing to CS segment!");
        return STEP_STOP;
      }
      cpu_write_operand(m, p, p.dst, cpu_read_operand(m, p, p.src));
      if (p.dst == int(OPND_SREG) + int(SREG_SS)) {
        // The stack pointer load that follows runs in the same step; the
        // override belonged to this instruction only.
        m->seg_override = 0;
        return CHAIN_NEXT;
      }
      break;
    }
    case 0x8F: {
      operand_pair p = cpu_decode_modrm(c, VARIANT_WORD);
      uint16_t v = cpu_pop(m);
      cpu_write_operand(m, p, p.dst, v);
      break;
    }
    case 0x90: break;
    case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97: {
      uint16_t v = regs[op & 7];
      regs[op & 7] = regs[REG_AX];
      regs[REG_AX] = v;
      break;
    }
    case 0x98: regs[REG_AX] = uint16_t(int8_t(regs[REG_AX])); break;
    case 0x99: regs[REG_DX] = (regs[REG_AX] & 0x8000) ? 0xFFFF : 0; break;
    case 0x9A: {
      uint16_t off = c.fetch16(), seg = c.fetch16();
      cpu_push(m, sregs[SREG_CS]);
      cpu_push(m, ip);
      far_jump(m, c, seg, off);
      break;
    }
    case 0x9B: break;  // WAIT: there is no coprocessor to wait for
    case 0x9C: cpu_push(m, flags); break;
    case 0x9D:
      flags = uint16_t(cpu_pop(m) | 0xF002);
      cpu_end_fast_run(m);  // IF may be set now: a pending interrupt is due
      break;
    case 0x9E: flags = uint16_t((flags & 0xFF00) | (regs[REG_AX] >> 8)); break;
    case 0x9F: set_reg8(m, 4, uint8_t(flags)); break;  // AH

    case 0xA0: set_reg8(m, 0, mem_read8(m, moffs_linear(m, c))); break;
    case 0xA1: regs[REG_AX] = mem_read16(m, moffs_linear(m, c)); break;
    case 0xA2: mem_write8(m, moffs_linear(m, c), uint8_t(regs[REG_AX])); break;
    case 0xA3: mem_write16(m, moffs_linear(m, c), regs[REG_AX]); break;
    case 0xA4: case 0xA5: case 0xA6: case 0xA7:
    case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF:
      string_execute(m, op);
      break;
    case 0xA8: alu_logic_flags<false>(m, regs[REG_AX] & c.fetch8()); break;
    case 0xA9: alu_logic_flags<true>(m, regs[REG_AX] & c.fetch16()); break;

    case 0xB0: case 0xB1: case 0xB2: case 0xB3: case 0xB4: case 0xB5: case 0xB6: case 0xB7:
      set_reg8(m, op & 7, c.fetch8());
      break;
    case 0xB8: case 0xB9: case 0xBA: case 0xBB: case 0xBC: case 0xBD: case 0xBE: case 0xBF:
      regs[op & 7] = c.fetch16();
      break;

    case 0xC2: {
      uint16_t n = c.fetch16();
      ip = cpu_pop(m);
      regs[REG_SP] = uint16_t(regs[REG_SP] + n);
      break;
    }
    case 0xC3: ip = cpu_pop(m); break;
    case 0xC4: load_far_pointer(m, cpu_decode_modrm(c, VARIANT_TO_REG | VARIANT_WORD), SREG_ES); break;
    case 0xC5: load_far_pointer(m, cpu_decode_modrm(c, VARIANT_TO_REG | VARIANT_WORD), SREG_DS); break;
    case 0xC6: {
      operand_pair p = cpu_decode_modrm(c, 0);
      rm_ref<false> rm = resolve_rm<false>(m, p, p.dst);
      rm.write(c.fetch8());
      break;
    }
    case 0xC7: {
      operand_pair p = cpu_decode_modrm(c, VARIANT_WORD);
      rm_ref<true> rm = resolve_rm<true>(m, p, p.dst);
      rm.write(c.fetch16());
      break;
    }
    case 0xCA: case 0xCB: {
      uint16_t n = op == 0xCA ? c.fetch16() : 0;
      uint16_t off = cpu_pop(m);
      far_jump(m, c, cpu_pop(m), off);
      regs[REG_SP] = uint16_t(regs[REG_SP] + n);
      break;
    }
    case 0xCC: cpu_diag("Breakpoint"); return STEP_STOP;
    case 0xCD: {
      uint8_t vector = c.fetch8();
      software_interrupt(m, c, vector);
      break;
    }
    case 0xCE: if (flags & FLAG_OF) software_interrupt(m, c, 4); break;
    case 0xCF: {
      uint16_t off = cpu_pop(m);
      far_jump(m, c, cpu_pop(m), off);
      flags = cpu_pop(m);
      cpu_end_fast_run(m);  // as for POPF
      break;
    }

    // Count 1 is a constant in its own cases, so that the shifts fold.
    case 0xD0: group2<false>(m, cpu_decode_modrm(c, 0), 1); break;
    case 0xD1: group2<true>(m, cpu_decode_modrm(c, VARIANT_WORD), 1); break;
    case 0xD2: group2<false>(m, cpu_decode_modrm(c, 0), regs[REG_CX] & 0xFF); break;
    case 0xD3: group2<true>(m, cpu_decode_modrm(c, VARIANT_WORD), regs[REG_CX] & 0xFF); break;
    case 0xD4: if (!alu_aam(m, c.fetch8())) cpu_raise(m, 0); break;
    case 0xD5: alu_aad(m, c.fetch8()); break;
    case 0xD6: set_reg8(m, 0, (flags & FLAG_CF) ? 0xFF : 0); break;
    case 0xD7: {
      uint16_t off = uint16_t(regs[REG_BX] + (regs[REG_AX] & 0xFF));
      set_reg8(m, 0, mem_read8_at(m, string_source_segment(m), off));
      break;
    }
    case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
      cpu_decode_modrm(c, 0);  // no coprocessor: the operand is consumed, nothing else
      break;

    case 0xE0: case 0xE1: case 0xE2: {
      int rel = fetch_rel8(c);
      regs[REG_CX] = uint16_t(regs[REG_CX] - 1);
      bool zf = flags & FLAG_ZF;
      bool go = regs[REG_CX] != 0 && (op == 0xE2 || zf == (op == 0xE1));
      if (go) jump_rel(c, rel);
      break;
    }
    case 0xE3: {
      int rel = fetch_rel8(c);
      if (regs[REG_CX] == 0) jump_rel(c, rel);
      break;
    }
    case 0xE4: case 0xE5: case 0xE6: case 0xE7: case 0xEC: case 0xED: case 0xEE: case 0xEF:
      // The devices read the record (IP, insn_count): a full step's work.
      if (Cursor::fast) return leave_for_full_step(c);
      port_io(m, c, op);
      break;
    case 0xE8: {
      uint16_t rel = c.fetch16();
      cpu_push(m, ip);
      jump_rel(c, rel);
      break;
    }
    case 0xE9: {
      uint16_t rel = c.fetch16();
      jump_rel(c, rel);
      break;
    }
    case 0xEA: {
      uint16_t off = c.fetch16(), seg = c.fetch16();
      far_jump(m, c, seg, off);
      break;
    }
    case 0xEB: {
      int rel = fetch_rel8(c);
      jump_rel(c, rel);
      break;
    }

    case 0xF0: break;  // LOCK: a one-byte no-operation here
    case 0xF2: case 0xF3:
      if (Cursor::fast) return leave_for_full_step(c);
      return repeat(m, mode, op);
    case 0xF4:
      m->halted = 1;
      return STEP_YIELD;
    case 0xF5: flags ^= FLAG_CF; break;
    case 0xF6: group3<false>(m, c, cpu_decode_modrm(c, 0)); break;
    case 0xF7: group3<true>(m, c, cpu_decode_modrm(c, VARIANT_WORD)); break;
    case 0xF8: flags &= uint16_t(~FLAG_CF); break;
    case 0xF9: flags |= FLAG_CF; break;
    case 0xFA: flags &= uint16_t(~FLAG_IF); break;
    case 0xFB:
      flags |= FLAG_IF;
      cpu_end_fast_run(m);
      break;
    case 0xFC: flags &= uint16_t(~FLAG_DF); break;
    case 0xFD: flags |= FLAG_DF; break;
    case 0xFE: group4(m, cpu_decode_modrm(c, 0)); break;
    case 0xFF: group5(m, c, cpu_decode_modrm(c, VARIANT_WORD)); break;

    default:  // 0F, 60-6F, C0, C1, C8, C9, F1
      return invalid_opcode(m);
  }
  return STEP_CONTINUE;
}

#undef ALU_GROUP


// After a prefix or MOV SS: the next instructions of the same step, without
// interrupts in between, until one completes.
[[gnu::noinline]] int run_chain(machine_state *m, unsigned mode, int r) {
  bool own_override = r == CHAIN_OVERRIDE;
  r = STEP_CONTINUE;
  for (int chained = 1; chained <= MAX_CHAIN; ++chained) {
    r = run_step(m, mode | MODE_NO_IRQ | MODE_CHAINED);
    if (r >= 0) break;
    if (r == CHAIN_OVERRIDE) own_override = true;
    r = STEP_CONTINUE;
  }
  if (own_override) m->seg_override = 0;
  return r;
}

// One full step with IP in the record.
[[gnu::noinline]] int run_step(machine_state *m, unsigned mode) {
  machine_cursor c(m);
  int r = execute_one(m, c, mode);
  if (r < 0 && !(mode & MODE_CHAINED)) r = run_chain(m, mode, r);
  return r;
}


CPU_INLINE bool slice_is_over(const machine_state *m, uint32_t before, uint32_t end, uint32_t joy_end) {
  return int32_t(before - end) >= 0 && (m->joy_pending == 0 || int32_t(before - joy_end) >= 0);
}

// How many steps from `count` on can run fast: none while an interrupt can
// be taken or CS is at or above F000, else those before the slice's end.
int32_t fast_steps(const machine_state *m, uint32_t count, uint32_t end, uint32_t joy_end) {
  if (m->irq_count > 0 && (m->irq_queue[0] == 2 || (m->flags & FLAG_IF))) return 0;
  if (m->sregs[SREG_CS] >= FAST_CS_LIMIT) return 0;
  int32_t n = int32_t(end - count);
  if (m->joy_pending != 0 && int32_t(joy_end - count) > n) n = int32_t(joy_end - count);
  return n > 0 ? n : 0;
}

// The executor's slice as cpu_run_slice describes it: a full step, then as
// many fast steps as nothing can interrupt (slice_countdown, which
// cpu_end_fast_run zeroes from inside an instruction), then a full step
// again. Nothing else changes insn_count during a slice (the services only
// read it), so the count lives in a register and is stored for them before
// every full step.
[[gnu::noinline]] int run_slice(machine_state *m, uint32_t end, uint32_t joy_end) {
  uint32_t count = m->insn_count;
  for (;;) {
    uint32_t before = count++;
    m->insn_count = count;
    if (slice_is_over(m, before, end, joy_end)) return STEP_CONTINUE;
    int r = run_step(m, 0);
    if (r != STEP_CONTINUE) return r;

    m->slice_countdown = fast_steps(m, count, end, joy_end);
    host_cursor c(m);
    while (--m->slice_countdown >= 0) {
      ++count;
      r = execute_one(m, c, 0);
      if (r == STEP_CONTINUE) [[likely]] continue;
      if (r == FULL_STEP) {
        --count;
        break;
      }
      c.store();
      m->insn_count = count;
      if (r < 0) {
        r = run_chain(m, 0, r);
        c.load();
        if (r == STEP_CONTINUE) continue;
      }
      return r;
    }
    c.store();
  }
}

}  // namespace

int cpu_step(machine_state *m, int no_interrupts) { return run_step(m, no_interrupts ? MODE_NO_IRQ : 0); }

int cpu_run_slice(machine_state *m, uint32_t end, uint32_t joy_end) { return run_slice(m, end, joy_end); }
