// The instruction stream at CS:IP, read through a cursor. The dispatch is
// written once over either kind:
// - machine_cursor keeps IP in the machine record and forms every address
//   in full (with the 1 MiB wrap): single steps and their prefix chains,
//   the repeated instructions, and the slice's full steps, which meet the
//   interrupts and the firmware stubs;
// - host_cursor holds a host pointer to the code segment, IP and the
//   slice's instruction count in registers through the fast run of a
//   slice, where the record's IP and insn_count are stale: they are stored
//   back (store) before anything that can see them and read again (load)
//   after anything that can change them. chained_host_cursor is the same
//   for the instruction after a prefix in the fast run.
//
// A host pointer covers a whole segment only while CS is below F000 (from
// F000 on, the segment reaches the end of the megabyte; the stubs live in
// F000): a CS load at or above F000 ends the fast run.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/cpu/machine.h"
#include "host/cpu/cpu_inline.h"

constexpr uint16_t FAST_CS_LIMIT = 0xF000;

struct machine_cursor {
  static constexpr bool fast = false;
  static constexpr bool runs = false;  // one instruction per call
  machine_core *m;
  uint16_t &ip;

  explicit machine_cursor(machine_core *machine) : m(machine), ip(machine->ip) {}

  CPU_INLINE uint8_t fetch8() {
    uint8_t v = mem_read8_at(m, m->sregs[SREG_CS], ip);
    ip = uint16_t(ip + 1);
    return v;
  }
  // A 16-bit field in one load, unless its two bytes are not consecutive in
  // memory (IP at FFFF wraps to CS:0000; linear FFFFF wraps to 0).
  CPU_INLINE uint16_t fetch16() {
    uint16_t at = ip;
    uint32_t lin = mem_linear(m->sregs[SREG_CS], at);
    ip = uint16_t(at + 2);
    if (at != 0xFFFF && lin != MEM_MASK) [[likely]] {
      uint16_t v;
      std::memcpy(&v, m->mem + lin, 2);  // little-endian host
      return v;
    }
    return uint16_t(m->mem[lin] | (mem_read8_at(m, m->sregs[SREG_CS], uint16_t(at + 1)) << 8));
  }
  CPU_INLINE void store() {}
  CPU_INLINE void load() {}
  CPU_INLINE void rebase() {}
  // A full step is one instruction.
  CPU_INLINE bool next_step() { return false; }
};

struct host_cursor {
  static constexpr bool fast = true;
  static constexpr bool runs = true;  // instructions while the fast run may go on
  machine_core *m;
  const uint8_t *code;  // the code segment's first byte
  uint16_t ip;
  uint32_t count;  // insn_count

  explicit host_cursor(machine_core *machine) : m(machine) { load(); }

  // Counts the next step, unless the fast run has taken all it may.
  CPU_INLINE bool next_step() {
    if (count >= m->fast_end) return false;
    ++count;
    return true;
  }

  CPU_INLINE uint8_t fetch8() { return code[ip++]; }
  CPU_INLINE uint16_t fetch16() {
    uint16_t at = ip;
    ip = uint16_t(at + 2);
    if (at != 0xFFFF) [[likely]] {
      uint16_t v;
      std::memcpy(&v, code + at, 2);
      return v;
    }
    return uint16_t(code[0xFFFF] | (code[0] << 8));
  }
  CPU_INLINE void store() {
    m->ip = ip;
    m->insn_count = count;
  }
  CPU_INLINE void load() {
    ip = m->ip;
    count = m->insn_count;
    rebase();
  }
  // After a CS load: a CS at or above F000 ends the fast run before the
  // next fetch.
  CPU_INLINE void rebase() {
    uint16_t cs = m->sregs[SREG_CS];
    code = m->mem + (uint32_t(cs) << 4);
    if (cs >= FAST_CS_LIMIT) cpu_end_fast_run(m);
  }
};

// The fast run's cursor for the one instruction that follows a prefix.
struct chained_host_cursor : host_cursor {
  static constexpr bool runs = false;
  using host_cursor::host_cursor;
};
