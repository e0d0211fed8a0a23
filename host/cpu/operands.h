// The ModR/M decoder and the operand access routines: one table lookup per
// ModR/M byte gives the (source, destination) pair of operand codes, then the
// displacement is read; reads and writes go through the codes.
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

CPU_INLINE uint32_t cpu_memory_linear(const machine_state *m, int32_t disp, uint8_t code) {
  return mem_linear(cpu_operand_segment(m, code), cpu_memory_offset(m, disp, code));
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
// With the width known at compile time, the reg operand is always a register
// and the r/m operand is a register or one linear address, resolved once for
// both the read and the write of a read-modify-write instruction.

template <bool Word> CPU_INLINE bool opnd_is_register(uint8_t code) {
  return Word ? code < OPND_MEM16 : (code & 0xF8) == OPND_REG8;
}

template <bool Word> CPU_INLINE uint16_t reg_read(const machine_state *m, uint8_t code) {
  return Word ? m->regs[code & 7] : reg8(m, code & 7);
}

template <bool Word> CPU_INLINE void reg_write(machine_state *m, uint8_t code, uint32_t v) {
  if (Word) m->regs[code & 7] = uint16_t(v);
  else set_reg8(m, code & 7, uint8_t(v));
}

template <bool Word> struct rm_ref {
  machine_state *m;
  uint32_t lin;
  uint8_t code;
  bool mem;

  CPU_INLINE uint16_t read() const {
    if (!mem) return reg_read<Word>(m, code);
    return Word ? mem_read16(m, lin) : mem_read8(m, lin);
  }
  CPU_INLINE void write(uint32_t v) const {
    if (!mem) reg_write<Word>(m, code, v);
    else if (Word) mem_write16(m, lin, uint16_t(v));
    else mem_write8(m, lin, uint8_t(v));
  }
};

template <bool Word> CPU_INLINE rm_ref<Word> resolve_rm(machine_state *m, operand_pair p, uint8_t code) {
  if (opnd_is_register<Word>(code)) return {m, 0, code, false};
  return {m, cpu_memory_linear(m, p.disp, code), code, true};
}
