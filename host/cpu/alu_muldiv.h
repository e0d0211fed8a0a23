// Group 3 multiply and divide, and the decimal adjustments. Multiplies set
// only CF and OF; divides change no flag and report a divide error instead of
// storing anything (the caller raises vector 0).
#pragma once

#include <cstdint>

#include "host/cpu/alu.h"

CPU_INLINE void set_cf_of(machine_core *m, bool v) {
  set_flags(m, FLAG_CF | FLAG_OF, v ? FLAG_CF | FLAG_OF : 0);
}

template <bool Word> CPU_INLINE void alu_mul(machine_core *m, uint32_t v) {
  uint16_t *r = m->regs;
  if (Word) {
    uint32_t p = uint32_t(r[REG_AX]) * v;
    r[REG_AX] = uint16_t(p);
    r[REG_DX] = uint16_t(p >> 16);
    set_cf_of(m, r[REG_DX] != 0);
  } else {
    r[REG_AX] = uint16_t((r[REG_AX] & 0xFF) * v);
    set_cf_of(m, (r[REG_AX] >> 8) != 0);
  }
}

template <bool Word> CPU_INLINE void alu_imul(machine_core *m, uint32_t v) {
  uint16_t *r = m->regs;
  if (Word) {
    int32_t p = int32_t(int16_t(r[REG_AX])) * int16_t(v);
    r[REG_AX] = uint16_t(p);
    r[REG_DX] = uint16_t(uint32_t(p) >> 16);
    set_cf_of(m, p < -32768 || p > 32767);
  } else {
    int32_t p = int32_t(int8_t(r[REG_AX])) * int8_t(v);
    r[REG_AX] = uint16_t(p);
    set_cf_of(m, p < -128 || p > 127);
  }
}

// Returns false on a divide error, leaving the registers unchanged.
template <bool Word> CPU_INLINE bool alu_div(machine_core *m, uint32_t v) {
  uint16_t *r = m->regs;
  if (v == 0) return false;
  if (Word) {
    uint32_t n = (uint32_t(r[REG_DX]) << 16) | r[REG_AX];
    uint32_t q = n / v;
    if (q > 0xFFFF) return false;
    r[REG_AX] = uint16_t(q);
    r[REG_DX] = uint16_t(n % v);
  } else {
    uint32_t n = r[REG_AX], q = n / v;
    if (q > 0xFF) return false;
    r[REG_AX] = uint16_t(((n % v) << 8) | q);
  }
  return true;
}

// Signed: quotient truncated towards zero, remainder with the dividend's sign.
template <bool Word> CPU_INLINE bool alu_idiv(machine_core *m, uint32_t v) {
  uint16_t *r = m->regs;
  if (Word) {
    int64_t d = int16_t(v);
    if (d == 0) return false;
    int64_t n = int32_t((uint32_t(r[REG_DX]) << 16) | r[REG_AX]);
    int64_t q = n / d;
    if (q < -32768 || q > 32767) return false;
    r[REG_AX] = uint16_t(q);
    r[REG_DX] = uint16_t(n % d);
  } else {
    int32_t d = int8_t(v);
    if (d == 0) return false;
    int32_t n = int16_t(r[REG_AX]), q = n / d;
    if (q < -128 || q > 127) return false;
    r[REG_AX] = uint16_t(((uint32_t(n % d) & 0xFF) << 8) | (uint32_t(q) & 0xFF));
  }
  return true;
}

// Decimal adjustments of AL (AAA and AAS also adjust AH).
void alu_daa(machine_core *m);
void alu_das(machine_core *m);
void alu_aaa(machine_core *m);
void alu_aas(machine_core *m);
// Return false for a base of 0 (AAM), which the caller treats as a divide error.
bool alu_aam(machine_core *m, uint8_t base);
void alu_aad(machine_core *m, uint8_t base);
