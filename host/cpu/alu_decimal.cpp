// Decimal adjustments: packed BCD (DAA, DAS) and unpacked BCD (AAA, AAS,
// AAM, AAD) fix-ups of AL after an arithmetic instruction.
#include "host/cpu/alu_muldiv.h"

namespace {

uint8_t al_of(const machine_core *m) { return uint8_t(m->regs[REG_AX]); }

void set_al(machine_core *m, uint8_t v) { set_reg8(m, REG_AX, v); }

// DAA and DAS share their shape: adjust the low digit by 6, then the high
// digit by 0x60; `sub` selects subtraction.
void decimal_adjust(machine_core *m, bool sub) {
  uint8_t old_al = al_of(m), al = old_al;
  bool old_cf = m->flags & FLAG_CF, old_af = m->flags & FLAG_AF;
  uint16_t f = 0;
  if ((old_al & 0xF) > 9 || old_af) {
    al = uint8_t(sub ? al - 6 : al + 6);
    f |= FLAG_AF;
    if (old_cf || (sub ? old_al < 6 : old_al > 0xF9)) f |= FLAG_CF;
  }
  if (old_al > 0x99 || old_cf) {
    al = uint8_t(sub ? al - 0x60 : al + 0x60);
    f |= FLAG_CF;
  }
  set_al(m, al);
  set_flags(m, FLAGS_SZP | FLAG_CF | FLAG_AF, uint16_t(f | szp_bits<false>(al)));
}

// AAA and AAS: CF = AF = whether the low digit needed adjusting.
void ascii_adjust(machine_core *m, bool sub) {
  uint16_t &ax = m->regs[REG_AX];
  bool adjust = (ax & 0xF) > 9 || (m->flags & FLAG_AF);
  if (adjust) {
    if (sub) {
      ax = uint16_t(ax - 6);
      ax = uint16_t(ax - 0x100);
    } else {
      ax = uint16_t(ax + 0x106);
    }
  }
  ax = uint16_t(ax & 0xFF0F);
  set_flags(m, FLAG_CF | FLAG_AF, adjust ? FLAG_CF | FLAG_AF : 0);
}

}  // namespace

void alu_daa(machine_core *m) { decimal_adjust(m, false); }
void alu_das(machine_core *m) { decimal_adjust(m, true); }
void alu_aaa(machine_core *m) { ascii_adjust(m, false); }
void alu_aas(machine_core *m) { ascii_adjust(m, true); }

bool alu_aam(machine_core *m, uint8_t base) {
  if (base == 0) return false;
  uint8_t al = al_of(m);
  m->regs[REG_AX] = uint16_t(((al / base) << 8) | (al % base));
  flags_szp<false>(m, al % base);
  return true;
}

void alu_aad(machine_core *m, uint8_t base) {
  uint16_t ax = m->regs[REG_AX];
  uint8_t al = uint8_t((ax & 0xFF) + (ax >> 8) * base);
  m->regs[REG_AX] = al;
  flags_szp<false>(m, al);
}
