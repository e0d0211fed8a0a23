// The processor's read-only tables: parity and operand decode. They are
// computed at compile time, so they are complete before any code runs and no
// caller can ever see them half-built.
#pragma once

#include <array>
#include <cstdint>

#include "host/cpu/machine.h"
#include "host/cpu/operand_pair.h"

namespace cpu_tables_detail {

constexpr std::array<uint8_t, 256> make_parity() {
  std::array<uint8_t, 256> t{};
  for (int n = 0; n < 256; ++n) {
    int ones = 0;
    for (int b = 0; b < 8; ++b) ones += (n >> b) & 1;
    t[n] = (ones & 1) ? 0 : FLAG_PF;
  }
  return t;
}

// SF, ZF and PF of a byte result.
constexpr std::array<uint8_t, 256> make_szp8() {
  std::array<uint8_t, 256> t = make_parity();
  for (int n = 0; n < 256; ++n) t[n] = uint8_t(t[n] | (n == 0 ? FLAG_ZF : 0) | (n & 0x80 ? FLAG_SF : 0));
  return t;
}

// Entry variant * 256 + modrm: the reg operand from the reg field, the r/m
// operand from mod and rm, swapped when the direction bit says r/m is the
// source; `disp` holds the displacement kind.
constexpr operand_pair decode_entry(int index) {
  int variant = index >> 8, modrm = index & 0xFF;
  bool word = variant & VARIANT_WORD, to_reg = variant & VARIANT_TO_REG,
       sreg = variant & VARIANT_SREG;
  int mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
  bool word_rm = word || sreg;

  uint8_t reg_code = sreg ? uint8_t(OPND_SREG + reg % 6)
                          : uint8_t(word ? reg : reg + OPND_REG8);
  uint8_t rm_code;
  int32_t disp_kind;
  if (mod == 3) {
    rm_code = uint8_t(word_rm ? rm : rm + OPND_REG8);
    disp_kind = DISP_NONE;
  } else if (mod == 0 && rm == 6) {
    rm_code = word_rm ? OPND_DIRECT16 : OPND_DIRECT8;
    disp_kind = DISP_DIRECT;
  } else {
    rm_code = uint8_t(word_rm ? rm + OPND_MEM16 : rm + OPND_MEM8);
    disp_kind = mod;  // 0 none, 1 byte, 2 word
  }
  if (to_reg) return {rm_code, reg_code, 0, disp_kind};
  return {reg_code, rm_code, 0, disp_kind};
}

constexpr std::array<operand_pair, 2048> make_decode() {
  std::array<operand_pair, 2048> t{};
  for (int i = 0; i < 2048; ++i) t[i] = decode_entry(i);
  return t;
}

}  // namespace cpu_tables_detail

// Entry n is FLAG_PF when n has an even number of one bits, else 0.
inline constexpr std::array<uint8_t, 256> cpu_parity = cpu_tables_detail::make_parity();
inline constexpr std::array<uint8_t, 256> cpu_szp8 = cpu_tables_detail::make_szp8();
inline constexpr std::array<operand_pair, 2048> cpu_decode_table = cpu_tables_detail::make_decode();
