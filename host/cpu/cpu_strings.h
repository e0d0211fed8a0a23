// String instructions: the source is seg:SI (DS or the override), the
// destination always ES:DI; SI and DI move by the operand size, downwards
// when DF is set.
#pragma once

#include <cstdint>

#include "host/cpu/alu.h"
#include "host/cpu/machine.h"
#include "host/cpu/cpu_inline.h"

// seg_override holds a segment register index plus one, so that 0 can mean no override: a value of
// 1 selects sregs[0].
CPU_INLINE uint16_t string_source_segment(const machine_core *m) {
  return m->seg_override ? m->sregs[m->seg_override - 1] : m->sregs[SREG_DS];
}

// The backward step is a 16-bit two's complement value, so callers simply add it and truncate. For
// words with DF set it is 0xFFFE, and SI = 0x0001 becomes 0xFFFF, wrapping within the segment.
template <bool Word> CPU_INLINE uint16_t string_step(const machine_core *m) {
  return (m->flags & FLAG_DF) ? uint16_t(Word ? -2 : -1) : uint16_t(Word ? 2 : 1);
}

template <bool Word> CPU_INLINE uint16_t string_read(const machine_core *m, uint16_t seg, uint16_t off) {
  return Word ? mem_read16_at(m, seg, off) : mem_read8_at(m, seg, off);
}

template <bool Word> CPU_INLINE void string_write(machine_core *m, uint16_t seg, uint16_t off, uint16_t v) {
  if (Word) mem_write16_at(m, seg, off, v);
  else mem_write8_at(m, seg, off, uint8_t(v));
}

CPU_INLINE uint16_t &reg_si(machine_core *m) { return m->regs[REG_SI]; }
CPU_INLINE uint16_t &reg_di(machine_core *m) { return m->regs[REG_DI]; }

template <bool Word> CPU_INLINE void string_movs(machine_core *m) {
  uint16_t v = string_read<Word>(m, string_source_segment(m), reg_si(m));
  string_write<Word>(m, m->sregs[SREG_ES], reg_di(m), v);
  reg_si(m) = uint16_t(reg_si(m) + string_step<Word>(m));
  reg_di(m) = uint16_t(reg_di(m) + string_step<Word>(m));
}

template <bool Word> CPU_INLINE void string_cmps(machine_core *m) {
  uint16_t a = string_read<Word>(m, string_source_segment(m), reg_si(m));
  uint16_t b = string_read<Word>(m, m->sregs[SREG_ES], reg_di(m));
  // The source element is the first operand and the ES:DI element the second; swapping them would
  // reverse the carry and sign results. DF is read again for the steps below, so the compare must
  // leave it alone.
  alu_cmp<Word>(m, a, b);
  reg_si(m) = uint16_t(reg_si(m) + string_step<Word>(m));
  reg_di(m) = uint16_t(reg_di(m) + string_step<Word>(m));
}

template <bool Word> CPU_INLINE void string_stos(machine_core *m) {
  string_write<Word>(m, m->sregs[SREG_ES], reg_di(m), m->regs[REG_AX]);
  reg_di(m) = uint16_t(reg_di(m) + string_step<Word>(m));
}

template <bool Word> CPU_INLINE void string_lods(machine_core *m) {
  uint16_t v = string_read<Word>(m, string_source_segment(m), reg_si(m));
  // A byte load may replace only the low half of AX, so it goes through set_reg8 instead of
  // assigning the whole register.
  if (Word) m->regs[REG_AX] = v;
  else set_reg8(m, REG_AX, uint8_t(v));
  reg_si(m) = uint16_t(reg_si(m) + string_step<Word>(m));
}

template <bool Word> CPU_INLINE void string_scas(machine_core *m) {
  uint16_t b = string_read<Word>(m, m->sregs[SREG_ES], reg_di(m));
  // The mask drops AH for the byte form: with AX = 0x1234 the value compared is 0x34.
  alu_cmp<Word>(m, m->regs[REG_AX] & width_mask<Word>, b);
  reg_di(m) = uint16_t(reg_di(m) + string_step<Word>(m));
}

CPU_INLINE bool is_string_opcode(uint8_t op) {
  // The gap at A8 and A9 is deliberate: those opcodes are TEST with an immediate, not string
  // instructions.
  return (op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF);
}

// Executes one string instruction given its opcode (one of A4-A7, AA-AF).
CPU_INLINE void string_execute(machine_core *m, uint8_t op) {
  switch (op) {
    case 0xA4: string_movs<false>(m); break;
    case 0xA5: string_movs<true>(m); break;
    case 0xA6: string_cmps<false>(m); break;
    case 0xA7: string_cmps<true>(m); break;
    case 0xAA: string_stos<false>(m); break;
    case 0xAB: string_stos<true>(m); break;
    case 0xAC: string_lods<false>(m); break;
    case 0xAD: string_lods<true>(m); break;
    case 0xAE: string_scas<false>(m); break;
    // Besides AF, this catches every value not listed above, so callers must filter opcodes first,
    // as is_string_opcode does.
    default: string_scas<true>(m); break;
  }
}

// REP MOVS, STOS and LODS (n repetitions, n > 0): the same effect as
// running the instruction n times, with the segments, the direction and
// SI and DI held in locals and written back once.
template <bool Word> CPU_INLINE void string_rep_movs(machine_core *m, uint16_t n) {
  const uint32_t src = uint32_t(string_source_segment(m)) << 4, dst = uint32_t(m->sregs[SREG_ES]) << 4;
  const uint16_t step = string_step<Word>(m);
  uint16_t si = reg_si(m), di = reg_di(m);
  // The count is tested after the decrement, so n = 0 would wrap to 0xFFFF and run 65536 times.
  // Copying one element at a time in order also matters when the ranges overlap: a forward byte
  // move with the same segment and DI = SI + 1 spreads the first byte over the whole destination,
  // which a block move would not do.
  do {
    if (Word) mem_write16(m, dst + di, mem_read16(m, src + si));
    else mem_write8(m, dst + di, mem_read8(m, src + si));
    // The offsets wrap at 16 bits on their own, apart from the linear bases, so a long run stays
    // inside its segment.
    si = uint16_t(si + step);
    di = uint16_t(di + step);
  } while (--n != 0);
  reg_si(m) = si;
  reg_di(m) = di;
}

template <bool Word> CPU_INLINE void string_rep_stos(machine_core *m, uint16_t n) {
  const uint32_t dst = uint32_t(m->sregs[SREG_ES]) << 4;
  // AX cannot change during the run, so it is read once; the byte form stores only its low half.
  const uint16_t step = string_step<Word>(m), v = m->regs[REG_AX];
  uint16_t di = reg_di(m);
  do {
    if (Word) mem_write16(m, dst + di, v);
    else mem_write8(m, dst + di, uint8_t(v));
    di = uint16_t(di + step);
  } while (--n != 0);
  reg_di(m) = di;
}

// Only the last value loaded stays in the accumulator.
template <bool Word> CPU_INLINE void string_rep_lods(machine_core *m, uint16_t n) {
  // The first n - 1 loads are skipped, not performed. With n = 3, words, DF clear and SI = 0x0100,
  // SI moves to 0x0104, and the single load below reads there and leaves SI at 0x0106.
  reg_si(m) = uint16_t(reg_si(m) + string_step<Word>(m) * (n - 1));
  string_lods<Word>(m);
}

// CMPS and SCAS are left out because their repeat prefixes also test ZF after each element and may
// stop early.
CPU_INLINE bool is_repeatable_without_test(uint8_t op) {
  return op == 0xA4 || op == 0xA5 || (op >= 0xAA && op <= 0xAD);
}

// Repeats one of A4, A5, AA-AD n times (n > 0).
CPU_INLINE void string_repeat(machine_core *m, uint8_t op, uint16_t n) {
  switch (op) {
    case 0xA4: string_rep_movs<false>(m, n); break;
    case 0xA5: string_rep_movs<true>(m, n); break;
    case 0xAA: string_rep_stos<false>(m, n); break;
    case 0xAB: string_rep_stos<true>(m, n); break;
    case 0xAC: string_rep_lods<false>(m, n); break;
    default: string_rep_lods<true>(m, n); break;
  }
}
