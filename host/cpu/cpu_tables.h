// The processor's read-only tables: the parity, and the sign, zero and
// parity flags, of a byte. They are computed at compile time, so they are
// complete before any code runs and no caller can ever see them half-built.
#pragma once

#include <array>
#include <cstdint>

#include "host/cpu/machine.h"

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

}  // namespace cpu_tables_detail

// Entry n is FLAG_PF when n has an even number of one bits, else 0.
inline constexpr std::array<uint8_t, 256> cpu_parity = cpu_tables_detail::make_parity();
inline constexpr std::array<uint8_t, 256> cpu_szp8 = cpu_tables_detail::make_szp8();
