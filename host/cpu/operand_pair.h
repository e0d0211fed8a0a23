// Operand codes and the decoded operand pair: every operand an instruction
// reads or writes is named by a small code, so that one read routine and one
// write routine serve all instructions.
#pragma once

#include <cstdint>

// For the small helpers of the instruction handlers: inlined into the
// dispatch switch, so that no instruction pays for calls inside it.
// Sanitizer builds (the fuzz targets) leave inlining to the compiler, which
// would otherwise take minutes over the one huge function.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(CPU_NO_FORCED_INLINE)
#define CPU_NO_FORCED_INLINE
#endif
#endif
#ifdef CPU_NO_FORCED_INLINE
#define CPU_INLINE inline
#define CPU_INLINE_LAMBDA
#else
#define CPU_INLINE [[gnu::always_inline]] inline
#define CPU_INLINE_LAMBDA __attribute__((always_inline))
#endif

// Operand codes.
enum : uint8_t {
  OPND_REG16 = 0,     // 0-7: AX..DI
  OPND_MEM16 = 8,     // 8-15: word at one of the eight address forms
  OPND_REG8 = 16,     // 16-23: AL, CL, DL, BL, AH, CH, DH, BH
  OPND_DIRECT8 = 24,  // byte at [disp16]
  OPND_DIRECT16 = 25, // word at [disp16]
  OPND_SREG = 26,     // 26-29: ES, CS, SS, DS; 30, 31: nonexistent (read 0)
  OPND_MEM8 = 32,     // 32-39: byte at the same eight address forms
  OPND_IMM8 = 40,
  OPND_IMM16 = 41,
};

// Displacement kinds of the decode table.
enum : uint8_t { DISP_NONE, DISP_BYTE, DISP_WORD, DISP_DIRECT };

// A decoded operand pair: source code, destination code, immediate value and
// displacement. In the decode table `disp` holds the displacement kind.
struct operand_pair {
  uint8_t src;
  uint8_t dst;
  uint16_t imm;
  int32_t disp;
};
static_assert(sizeof(operand_pair) == 8, "a decoded pair is one 64-bit value");

// Decode table variants: bit 0 word width, bit 1 direction (r/m is the
// source), bit 2 the segment-register form of the reg field.
enum : int { VARIANT_WORD = 1, VARIANT_TO_REG = 2, VARIANT_SREG = 4 };
