// The ModR/M decoders and the operand access routines. Most instructions
// take their operands through with_modrm (at the end), which forms the r/m
// operand straight from the byte. The few whose operands are of mixed kinds
// (segment register moves, LEA, LDS/LES, POP r/m, the coprocessor escapes)
// use the operand codes: one table lookup per ModR/M byte gives the
// (source, destination) pair of codes, then the displacement is read;
// reads and writes go through the codes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "host/cpu/cpu_tables.h"
#include "host/cpu/fetch_cursor.h"
#include "host/cpu/machine.h"
#include "host/cpu/operand_pair.h"

// Reads the ModR/M byte and its displacement at CS:IP.
template <class Cursor> CPU_INLINE operand_pair cpu_decode_modrm(Cursor &c, int variant) {
  operand_pair p = cpu_decode_table[(variant << 8) | c.fetch8()];
  switch (p.disp) {
    case DISP_NONE: break;
    case DISP_BYTE: p.disp = int8_t(c.fetch8()); break;
    case DISP_WORD: p.disp = int16_t(c.fetch16()); break;
    default: p.disp = c.fetch16(); break;
  }
  return p;
}

// The accumulator forms of the arithmetic groups (opcode AND 7 = 4 or 5):
// AL, imm8 or AX, imm16.
template <class Cursor> CPU_INLINE operand_pair cpu_decode_alu(Cursor &c, uint8_t opcode) {
  if (opcode & 1) return {OPND_IMM16, OPND_REG16, c.fetch16(), 0};
  return {OPND_IMM8, OPND_REG8, c.fetch8(), 0};
}

CPU_INLINE bool opnd_is_memory(uint8_t code) {
  return (code >= OPND_MEM16 && code < OPND_REG8) || code == OPND_DIRECT8 ||
         code == OPND_DIRECT16 || (code >= OPND_MEM8 && code < OPND_IMM8);
}

// How each memory code forms its address: base register, index register
// (each ANDed with a mask, so that an absent one adds 0) and default
// segment. Codes 8-15 and 32-39 are the eight ModR/M forms, 24 and 25 the
// direct address; every other code has no address.
struct address_form {
  uint8_t base, index;
  uint16_t base_mask, index_mask;
  uint8_t segment;
};
namespace operands_detail {
constexpr address_form none = {0, 0, 0, 0, SREG_DS};
constexpr address_form modrm_forms[8] = {
    {REG_BX, REG_SI, 0xFFFF, 0xFFFF, SREG_DS}, {REG_BX, REG_DI, 0xFFFF, 0xFFFF, SREG_DS},
    {REG_BP, REG_SI, 0xFFFF, 0xFFFF, SREG_SS}, {REG_BP, REG_DI, 0xFFFF, 0xFFFF, SREG_SS},
    {REG_SI, 0, 0xFFFF, 0, SREG_DS},           {REG_DI, 0, 0xFFFF, 0, SREG_DS},
    {REG_BP, 0, 0xFFFF, 0, SREG_SS},           {REG_BX, 0, 0xFFFF, 0, SREG_DS},
};
constexpr std::array<address_form, 64> make_address_forms() {
  std::array<address_form, 64> t{};
  for (int c = 0; c < 64; ++c) {
    if (c >= OPND_MEM16 && c < OPND_MEM16 + 8) t[c] = modrm_forms[c - OPND_MEM16];
    else if (c >= OPND_MEM8 && c < OPND_MEM8 + 8) t[c] = modrm_forms[c - OPND_MEM8];
    else t[c] = none;  // direct addresses: displacement only, DS
  }
  return t;
}
}  // namespace operands_detail
inline constexpr std::array<address_form, 64> cpu_address_forms = operands_detail::make_address_forms();

// The offset of a memory code's operand: base registers + displacement,
// mod 64 KiB.
CPU_INLINE uint16_t cpu_memory_offset(const machine_state *m, int32_t disp, uint8_t code) {
  const address_form &f = cpu_address_forms[code & 63];
  return uint16_t((m->regs[f.base] & f.base_mask) + (m->regs[f.index] & f.index_mask) + disp);
}

// The same for any code: 0 for one without an address (which is what LEA
// stores for a register operand).
CPU_INLINE uint16_t cpu_effective_address(const machine_state *m, int32_t disp, uint8_t code) {
  return opnd_is_memory(code) ? cpu_memory_offset(m, disp, code) : 0;
}

// The segment a memory operand uses: the override when there is one, else SS
// for the BP-based forms and DS for the rest.
CPU_INLINE uint16_t cpu_operand_segment(const machine_state *m, uint8_t code) {
  unsigned s = m->seg_override ? m->seg_override - 1u : cpu_address_forms[code & 63].segment;
  return m->sregs[s & 3];
}

// The linear address of a memory code's operand (for other codes, of
// offset 0 of DS: a harmless place for the invalid register forms of LES,
// LDS and the far CALL and JMP).
CPU_INLINE uint32_t cpu_operand_linear(const machine_state *m, int32_t disp, uint8_t code) {
  return mem_linear(cpu_operand_segment(m, code), cpu_effective_address(m, disp, code));
}

// Reads any operand code; byte codes give their value zero-extended.
CPU_INLINE uint16_t cpu_read_operand(const machine_state *m, operand_pair p, uint8_t code) {
  if (code < OPND_MEM16) return m->regs[code];
  if (code >= OPND_REG8 && code < OPND_DIRECT8) return reg8(m, code - OPND_REG8);
  switch (code) {
    case OPND_DIRECT16: return mem_read16(m, cpu_operand_linear(m, p.disp, code));
    case OPND_DIRECT8: return mem_read8(m, cpu_operand_linear(m, p.disp, code));
    case OPND_IMM8: return uint8_t(p.imm);
    case OPND_IMM16: return p.imm;
    default: break;
  }
  if (code < OPND_REG8) return mem_read16(m, cpu_operand_linear(m, p.disp, code));
  if (code >= OPND_MEM8 && code < OPND_IMM8) return mem_read8(m, cpu_operand_linear(m, p.disp, code));
  if (code >= OPND_SREG && code < OPND_SREG + 4) return m->sregs[code - OPND_SREG];
  return 0;
}

// Writes any operand code; byte codes store the low 8 bits. Immediates and
// the nonexistent segment registers discard the value.
CPU_INLINE void cpu_write_operand(machine_state *m, operand_pair p, uint8_t code, uint16_t v) {
  if (code < OPND_MEM16) {
    m->regs[code] = v;
  } else if (code >= OPND_REG8 && code < OPND_DIRECT8) {
    set_reg8(m, code - OPND_REG8, uint8_t(v));
  } else if (code < OPND_REG8 || code == OPND_DIRECT16) {
    mem_write16(m, cpu_operand_linear(m, p.disp, code), v);
  } else if (code == OPND_DIRECT8 || (code >= OPND_MEM8 && code < OPND_IMM8)) {
    mem_write8(m, cpu_operand_linear(m, p.disp, code), uint8_t(v));
  } else if (code >= OPND_SREG && code < OPND_SREG + 4) {
    m->sregs[code - OPND_SREG] = v;
  }
}

// --- Fast access for the ModR/M forms ----------------------------------------
// Most instructions with a ModR/M byte know their width at compile time:
// their reg operand is always a register, and their r/m operand a register
// (mod 3) or one linear address, formed straight from the byte with the
// form's default segment and resolved once for both the read and the write
// of a read-modify-write instruction. (The operand codes above serve the
// segment register moves, LEA, LDS/LES and POP r/m.)

CPU_INLINE uint8_t modrm_reg(uint8_t modrm) { return (modrm >> 3) & 7; }

template <bool Word> CPU_INLINE uint16_t reg_read(const machine_state *m, uint8_t r) {
  return Word ? m->regs[r & 7] : reg8(m, r & 7);
}

template <bool Word> CPU_INLINE void reg_write(machine_state *m, uint8_t r, uint32_t v) {
  if (Word) m->regs[r & 7] = uint16_t(v);
  else set_reg8(m, r & 7, uint8_t(v));
}

// The memory operand of a ModR/M byte with mod 0-2: base and index
// registers of its r/m form plus the displacement that follows, mod 64 KiB,
// in the override's segment or the form's own (SS for the BP-based forms).
template <class Cursor> CPU_INLINE uint32_t modrm_linear(const machine_state *m, Cursor &c, uint8_t modrm) {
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
  if (m->seg_override) seg = m->seg_override - 1u;
  return mem_linear(m->sregs[seg & 3], off);
}

// The r/m operand: a register, or a byte or word of memory.
template <bool Word> struct register_operand {
  machine_state *m;
  uint8_t reg;

  CPU_INLINE uint16_t read() const { return reg_read<Word>(m, reg); }
  CPU_INLINE void write(uint32_t v) const { reg_write<Word>(m, reg, v); }
};
template <bool Word> struct memory_operand {
  machine_state *m;
  uint32_t lin;

  CPU_INLINE uint16_t read() const { return Word ? mem_read16(m, lin) : mem_read8(m, lin); }
  CPU_INLINE void write(uint32_t v) const {
    if (Word) mem_write16(m, lin, uint16_t(v));
    else mem_write8(m, lin, uint8_t(v));
  }
};

// Fetches a ModR/M byte with its displacement and runs body(rm, reg) with
// the r/m operand and the reg field (a register, or the operation of a
// group). The body is compiled once for each kind of r/m operand, so that
// neither tests the kind again.
template <bool Word, class Cursor, class Body> CPU_INLINE void with_modrm(machine_state *m, Cursor &c, Body body) {
  uint8_t modrm = c.fetch8();
  if (modrm >= 0xC0) body(register_operand<Word>{m, uint8_t(modrm & 7)}, modrm_reg(modrm));
  else body(memory_operand<Word>{m, modrm_linear(m, c, modrm)}, modrm_reg(modrm));
}
