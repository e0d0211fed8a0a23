// Group 2: shifts and rotates. The count is masked to five bits, as later
// processors do; a count of 0 changes neither the operand nor any flag.
#pragma once

#include <cstdint>

#include "host/cpu/alu.h"

// Group 2 operations in reg-field order (6 is SHL again).
enum shift_op : int { SH_ROL, SH_ROR, SH_RCL, SH_RCR, SH_SHL, SH_SHR, SH_SHL6, SH_SAR };

CPU_INLINE uint16_t flag_if(bool c, uint16_t bit) { return c ? bit : 0; }

template <bool Word> CPU_INLINE uint32_t alu_shl(machine_core *m, uint32_t v, unsigned count) {
  uint64_t wide = uint64_t(v) << count;
  uint32_t r = uint32_t(wide) & width_mask<Word>;
  bool cf = (wide >> width_bits<Word>) & 1;
  uint16_t f = szp_bits<Word>(r) | flag_if(cf, FLAG_CF);
  uint16_t which = FLAGS_SZP | FLAG_CF;
  if (count == 1) {
    which |= FLAG_OF;
    f |= flag_if(((r & sign_bit<Word>) != 0) != cf, FLAG_OF);
  }
  set_flags(m, which, f);
  return r;
}

// SHR (arithmetic = false) and SAR (arithmetic = true).
template <bool Word> CPU_INLINE uint32_t alu_shr(machine_core *m, uint32_t v, unsigned count, bool arithmetic) {
  bool sign = v & sign_bit<Word>;
  // Sign-extend for SAR so that bits beyond the width read as the sign.
  int32_t sv = arithmetic && sign ? int32_t(v | ~width_mask<Word>) : int32_t(v);
  uint32_t r = uint32_t(sv >> count) & width_mask<Word>;
  bool cf = (sv >> (count - 1)) & 1;
  uint16_t f = szp_bits<Word>(r) | flag_if(cf, FLAG_CF);
  uint16_t which = FLAGS_SZP | FLAG_CF;
  if (count == 1) {
    which |= FLAG_OF;
    f |= flag_if(!arithmetic && sign, FLAG_OF);
  }
  set_flags(m, which, f);
  return r;
}

template <bool Word> CPU_INLINE uint32_t alu_rotate(machine_core *m, int kind, uint32_t v, unsigned count) {
  constexpr unsigned bits = width_bits<Word>;
  constexpr uint32_t mask = width_mask<Word>, sign = sign_bit<Word>;
  uint32_t r;
  bool cf;
  if (kind == SH_ROL || kind == SH_ROR) {
    unsigned n = count % bits;
    if (kind == SH_ROL) {
      r = n ? ((v << n) | (v >> (bits - n))) & mask : v;
      cf = r & 1;
    } else {
      r = n ? ((v >> n) | (v << (bits - n))) & mask : v;
      cf = r & sign;
    }
  } else {
    // Through CF: a (bits + 1)-bit rotation with CF above the operand.
    unsigned n = count % (bits + 1);
    if (n == 0) return v;
    uint64_t wide = uint64_t(v) | (uint64_t(m->flags & FLAG_CF) << bits);
    uint64_t all = (uint64_t(1) << (bits + 1)) - 1;
    if (kind == SH_RCL) wide = ((wide << n) | (wide >> (bits + 1 - n))) & all;
    else wide = ((wide >> n) | (wide << (bits + 1 - n))) & all;
    r = uint32_t(wide) & mask;
    cf = (wide >> bits) & 1;
  }
  uint16_t which = FLAG_CF, f = flag_if(cf, FLAG_CF);
  if (count == 1 || (count % bits == 1 && (kind == SH_ROL || kind == SH_ROR))) {
    bool top = r & sign, below = r & (sign >> 1);
    bool of = (kind == SH_ROL || kind == SH_RCL) ? top != cf : top != below;
    which |= FLAG_OF;
    f |= flag_if(of, FLAG_OF);
  }
  set_flags(m, which, f);
  return r;
}

// Dispatches one group-2 operation; count is already masked to five bits.
template <bool Word> CPU_INLINE uint32_t alu_group2(machine_core *m, int op, uint32_t v, unsigned count) {
  if (count == 0) return v;
  switch (op) {
    case SH_SHL: case SH_SHL6: return alu_shl<Word>(m, v, count);
    case SH_SHR: return alu_shr<Word>(m, v, count, false);
    case SH_SAR: return alu_shr<Word>(m, v, count, true);
    default: return alu_rotate<Word>(m, op, v, count);
  }
}
