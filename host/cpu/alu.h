// Results and flag effects of the arithmetic, logic, increment/decrement and
// negate operations, for byte (Word = false) and word (Word = true) operands.
// Each routine computes the result, stores the new flags word in the machine
// and returns the result truncated to the width; flags not named keep their
// value.
#pragma once

#include <cstdint>

#include "host/cpu/cpu_tables.h"
#include "host/cpu/machine.h"
#include "host/cpu/cpu_inline.h"

constexpr uint16_t FLAGS_SZP = FLAG_SF | FLAG_ZF | FLAG_PF;
constexpr uint16_t FLAGS_ARITH = FLAGS_SZP | FLAG_CF | FLAG_AF | FLAG_OF;

template <bool Word> constexpr uint32_t width_mask = Word ? 0xFFFFu : 0xFFu;
template <bool Word> constexpr uint32_t sign_bit = Word ? 0x8000u : 0x80u;
template <bool Word> constexpr int width_bits = Word ? 16 : 8;

// SF, ZF and PF of a result (PF from its low byte only), as flag bits.
template <bool Word> CPU_INLINE uint16_t szp_bits(uint32_t r) {
  if (!Word) return cpu_szp8[r & 0xFF];
  r &= 0xFFFF;
  uint16_t f = uint16_t(cpu_parity[r & 0xFF] | ((r >> 8) & FLAG_SF));
  if (r == 0) f |= FLAG_ZF;
  return f;
}

CPU_INLINE void set_flags(machine_core *m, uint16_t which, uint16_t bits) {
  m->flags = uint16_t((m->flags & ~which) | bits);
}

template <bool Word> CPU_INLINE void flags_szp(machine_core *m, uint32_t r) {
  set_flags(m, FLAGS_SZP, szp_bits<Word>(r));
}

// ADD and ADC (cin = incoming carry, 0 for ADD).
template <bool Word> CPU_INLINE uint32_t alu_add(machine_core *m, uint32_t dst, uint32_t src, uint32_t cin) {
  uint32_t r = dst + src + cin;
  uint16_t f = szp_bits<Word>(r);
  if (r > width_mask<Word>) f |= FLAG_CF;
  if ((dst ^ src ^ r) & 0x10) f |= FLAG_AF;
  if ((r ^ dst) & (r ^ src) & sign_bit<Word>) f |= FLAG_OF;
  set_flags(m, FLAGS_ARITH, f);
  return r & width_mask<Word>;
}

// SUB, SBB and CMP (cin = incoming borrow, 0 for SUB and CMP).
template <bool Word> CPU_INLINE uint32_t alu_sub(machine_core *m, uint32_t dst, uint32_t src, uint32_t cin) {
  uint32_t r = dst - src - cin;
  uint16_t f = szp_bits<Word>(r);
  if (r & (width_mask<Word> + 1)) f |= FLAG_CF;  // the borrow reaches past the width
  if ((dst ^ src ^ r) & 0x10) f |= FLAG_AF;
  if ((dst ^ src) & (dst ^ r) & sign_bit<Word>) f |= FLAG_OF;
  set_flags(m, FLAGS_ARITH, f);
  return r & width_mask<Word>;
}

template <bool Word> CPU_INLINE void alu_cmp(machine_core *m, uint32_t minuend, uint32_t subtrahend) {
  alu_sub<Word>(m, minuend, subtrahend, 0);
}

// AND, OR, XOR, TEST: CF = OF = 0, SZP from the result, AF kept.
template <bool Word> CPU_INLINE uint32_t alu_logic_flags(machine_core *m, uint32_t r) {
  set_flags(m, FLAGS_SZP | FLAG_CF | FLAG_OF, szp_bits<Word>(r));
  return r & width_mask<Word>;
}

// INC and DEC keep CF.
template <bool Word> CPU_INLINE uint32_t flags_inc(machine_core *m, uint32_t r) {
  r &= width_mask<Word>;
  uint16_t f = szp_bits<Word>(r);
  if ((r & 0xF) == 0) f |= FLAG_AF;
  if (r == sign_bit<Word>) f |= FLAG_OF;
  set_flags(m, FLAGS_SZP | FLAG_AF | FLAG_OF, f);
  return r;
}
template <bool Word> CPU_INLINE uint32_t flags_dec(machine_core *m, uint32_t r) {
  r &= width_mask<Word>;
  uint16_t f = szp_bits<Word>(r);
  if ((r & 0xF) == 0xF) f |= FLAG_AF;
  if (r == sign_bit<Word> - 1) f |= FLAG_OF;
  set_flags(m, FLAGS_SZP | FLAG_AF | FLAG_OF, f);
  return r;
}

template <bool Word> CPU_INLINE uint32_t alu_neg(machine_core *m, uint32_t v) {
  uint32_t r = (0u - v) & width_mask<Word>;
  uint16_t f = szp_bits<Word>(r);
  if (v != 0) f |= FLAG_CF;
  if (v == sign_bit<Word>) f |= FLAG_OF;
  if ((v ^ r) & 0x10) f |= FLAG_AF;
  set_flags(m, FLAGS_ARITH, f);
  return r;
}

// The eight arithmetic groups in reg-field order.
enum alu_op : int { ALU_ADD, ALU_OR, ALU_ADC, ALU_SBB, ALU_AND, ALU_SUB, ALU_XOR, ALU_CMP };

// Applies one group operation; CMP's result is never stored by the callers.
template <int Op, bool Word> CPU_INLINE uint32_t alu_apply(machine_core *m, uint32_t dst, uint32_t src) {
  uint32_t carry = m->flags & FLAG_CF;
  switch (Op) {
    case ALU_ADD: return alu_add<Word>(m, dst, src, 0);
    case ALU_OR: return alu_logic_flags<Word>(m, dst | src);
    case ALU_ADC: return alu_add<Word>(m, dst, src, carry);
    case ALU_SBB: return alu_sub<Word>(m, dst, src, carry);
    case ALU_AND: return alu_logic_flags<Word>(m, dst & src);
    case ALU_SUB: return alu_sub<Word>(m, dst, src, 0);
    case ALU_XOR: return alu_logic_flags<Word>(m, dst ^ src);
    default: alu_cmp<Word>(m, dst, src); return dst;
  }
}

// The same with the operation known only at run time (group 1, 80-83).
template <bool Word> CPU_INLINE uint32_t alu_apply_dynamic(machine_core *m, int op, uint32_t dst, uint32_t src) {
  switch (op) {
    case ALU_ADD: return alu_apply<ALU_ADD, Word>(m, dst, src);
    case ALU_OR: return alu_apply<ALU_OR, Word>(m, dst, src);
    case ALU_ADC: return alu_apply<ALU_ADC, Word>(m, dst, src);
    case ALU_SBB: return alu_apply<ALU_SBB, Word>(m, dst, src);
    case ALU_AND: return alu_apply<ALU_AND, Word>(m, dst, src);
    case ALU_SUB: return alu_apply<ALU_SUB, Word>(m, dst, src);
    case ALU_XOR: return alu_apply<ALU_XOR, Word>(m, dst, src);
    default: return alu_apply<ALU_CMP, Word>(m, dst, src);
  }
}
