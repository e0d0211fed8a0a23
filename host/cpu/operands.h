// The ModR/M decoder and the operand access routines: with_modrm (at the
// end) forms the r/m operand straight from the byte and runs an
// instruction's body with it.
#pragma once

#include <cstdint>

#include "host/cpu/fetch_cursor.h"
#include "host/cpu/machine.h"
#include "host/cpu/cpu_inline.h"

// The instructions with a ModR/M byte know their width at compile time:
// their reg field names a register (or a group's operation, or a segment
// register), and their r/m operand is a register (mod 3) or one linear
// address, formed with the form's default segment and resolved once for
// both the read and the write of a read-modify-write instruction.

CPU_INLINE uint8_t modrm_reg(uint8_t modrm) { return (modrm >> 3) & 7; }

template <bool Word> CPU_INLINE uint16_t reg_read(const machine_core *m, uint8_t r) {
  return Word ? m->regs[r & 7] : reg8(m, r & 7);
}

template <bool Word> CPU_INLINE void reg_write(machine_core *m, uint8_t r, uint32_t v) {
  if (Word) m->regs[r & 7] = uint16_t(v);
  else set_reg8(m, r & 7, uint8_t(v));
}

// The memory operand of a ModR/M byte with mod 0-2: base and index
// registers of its r/m form plus the displacement that follows, mod 64 KiB,
// and the form's own segment (SS for the BP-based forms).
struct memory_address {
  uint16_t offset;
  unsigned segment;
};
template <class Cursor> CPU_INLINE memory_address modrm_address(const machine_core *m, Cursor &c, uint8_t modrm) {
  const uint16_t *r = m->regs;
  uint16_t off;
  unsigned seg = SREG_DS;
  switch (modrm & 7) {
    case 0: off = uint16_t(r[REG_BX] + r[REG_SI]); break;
    case 1: off = uint16_t(r[REG_BX] + r[REG_DI]); break;
    case 2: off = uint16_t(r[REG_BP] + r[REG_SI]), seg = SREG_SS; break;
    case 3: off = uint16_t(r[REG_BP] + r[REG_DI]), seg = SREG_SS; break;
    case 4: off = r[REG_SI]; break;
    case 5: off = r[REG_DI]; break;
    case 6:
      if (modrm < 0x40) {
        off = c.fetch16();  // mod 0: a direct address
      } else {
        off = r[REG_BP];
        seg = SREG_SS;
      }
      break;
    default: off = r[REG_BX]; break;
  }
  if ((modrm & 0xC0) == 0x40) off = uint16_t(off + int8_t(c.fetch8()));
  else if ((modrm & 0xC0) == 0x80) off = uint16_t(off + c.fetch16());
  return {off, seg};
}

// Its linear address, in the override's segment when there is one.
template <class Cursor> CPU_INLINE uint32_t modrm_linear(const machine_core *m, Cursor &c, uint8_t modrm) {
  memory_address a = modrm_address(m, c, modrm);
  unsigned seg = m->seg_override ? m->seg_override - 1u : a.segment;
  return mem_linear(m->sregs[seg & 3], a.offset);
}

// The r/m operand: a register, or a byte or word of memory.
template <bool Word> struct register_operand {
  machine_core *m;
  uint8_t reg;

  CPU_INLINE uint16_t read() const { return reg_read<Word>(m, reg); }
  CPU_INLINE void write(uint32_t v) const { reg_write<Word>(m, reg, v); }
};
template <bool Word> struct memory_operand {
  machine_core *m;
  uint32_t lin;

  CPU_INLINE uint16_t read() const { return Word ? mem_read16(m, lin) : mem_read8(m, lin); }
  CPU_INLINE void write(uint32_t v) const {
    if (Word) mem_write16(m, lin, uint16_t(v));
    else mem_write8(m, lin, uint8_t(v));
  }
};

// Fetches a ModR/M byte with its displacement and returns body(rm, reg),
// with the r/m operand and the reg field. The body is compiled once for
// each kind of r/m operand, so that neither tests the kind again.
template <bool Word, class Cursor, class Body>
CPU_INLINE decltype(auto) with_modrm(machine_core *m, Cursor &c, Body body) {
  uint8_t modrm = c.fetch8();
  if (modrm >= 0xC0) return body(register_operand<Word>{m, uint8_t(modrm & 7)}, modrm_reg(modrm));
  return body(memory_operand<Word>{m, modrm_linear(m, c, modrm)}, modrm_reg(modrm));
}
