// The processor's part of the machine record (memory, registers, flags,
// interrupt queue, hooks, emulated clock), with the memory operations every
// part uses. The PC's services keep their device registers beside it in the
// whole record, machine_state (host/pc/machine_record.h), which the
// processor never needs to see: its hooks are handed this part.
//
// Every function takes the machine it works on, so tests can build as many
// machines as they like; the application keeps exactly one.
#pragma once

#include <bit>
#include <cstdint>

struct machine_core;

// Step results, returned by cpu_step and by every interrupt service.
enum : int {
  STEP_STOP = 0,       // the program ended or the machine cannot go on
  STEP_CONTINUE = 1,   // carry on with the next instruction
  STEP_YIELD = 2,      // end the slice now without sleeping
  STEP_WAIT = 3,       // 3 and 4: end the slice and sleep 20 ms
  STEP_SLEEP_BASE = 5  // 5 + n: end the slice and sleep n ms
};

using port_in_hook = uint16_t (*)(machine_core *m, uint16_t port);
using port_out_hook = void (*)(machine_core *m, uint16_t port, uint16_t value);
using int_service_hook = int (*)(machine_core *m, uint8_t vector);

constexpr uint32_t MEM_SIZE = 0x100000;
constexpr uint32_t MEM_MASK = 0xFFFFF;

// Register indexes in encoding order.
enum : int { REG_AX, REG_CX, REG_DX, REG_BX, REG_SP, REG_BP, REG_SI, REG_DI };
enum : int { SREG_ES, SREG_CS, SREG_SS, SREG_DS };

// Flags word bits.
enum : uint16_t {
  FLAG_CF = 1u << 0,
  FLAG_ONE = 1u << 1,
  FLAG_PF = 1u << 2,
  FLAG_AF = 1u << 4,
  FLAG_ZF = 1u << 6,
  FLAG_SF = 1u << 7,
  FLAG_TF = 1u << 8,
  FLAG_IF = 1u << 9,
  FLAG_DF = 1u << 10,
  FLAG_OF = 1u << 11,
};

struct machine_core {
  uint8_t mem[MEM_SIZE];
  uint16_t regs[8];   // AX, CX, DX, BX, SP, BP, SI, DI (AL = low byte of AX)
  uint16_t sregs[4];  // ES, CS, SS, DS
  uint16_t ip;
  uint16_t flags;
  uint8_t seg_override;  // 0 none, else segment register index + 1
  uint8_t halted;
  // Devices with work in flight that a slice's end would cut (the game
  // port's running axis timers); while nonzero, cpu_run_slice runs on to its
  // later end. Each device adds one per piece of work and takes it back.
  int32_t slice_holds;
  uint32_t insn_count;
  // The insn_count at which the slice's current fast run ends and the
  // slice looks at the machine again (see cpu_end_fast_run); meaningful
  // only inside cpu_run_slice.
  uint32_t fast_end;
  port_in_hook port_in;
  port_out_hook port_out;
  int_service_hook int_service;
  uint8_t irq_queue[256];
  int32_t irq_count;
  int32_t time_base_ms;
  double clock_ms;
};

// Memory access. Linear addresses wrap at 1 MiB.
inline uint32_t mem_linear(uint16_t seg, uint16_t off) {
  return ((uint32_t(seg) << 4) + off) & MEM_MASK;
}
inline uint8_t mem_read8(const machine_core *m, uint32_t linear) {
  return m->mem[linear & MEM_MASK];
}
inline void mem_write8(machine_core *m, uint32_t linear, uint8_t v) {
  m->mem[linear & MEM_MASK] = v;
}
// A word at linear 0xFFFFF takes its high byte from linear 0 (the megabyte
// has no byte after it; wrapping keeps every access inside the record).
inline uint16_t mem_read16(const machine_core *m, uint32_t linear) {
  return uint16_t(m->mem[linear & MEM_MASK] | (m->mem[(linear + 1) & MEM_MASK] << 8));
}
inline void mem_write16(machine_core *m, uint32_t linear, uint16_t v) {
  m->mem[linear & MEM_MASK] = uint8_t(v);
  m->mem[(linear + 1) & MEM_MASK] = uint8_t(v >> 8);
}
inline uint8_t mem_read8_at(const machine_core *m, uint16_t seg, uint16_t off) {
  return mem_read8(m, mem_linear(seg, off));
}
inline uint16_t mem_read16_at(const machine_core *m, uint16_t seg, uint16_t off) {
  return mem_read16(m, mem_linear(seg, off));
}
inline void mem_write8_at(machine_core *m, uint16_t seg, uint16_t off, uint8_t v) {
  mem_write8(m, mem_linear(seg, off), v);
}
inline void mem_write16_at(machine_core *m, uint16_t seg, uint16_t off, uint16_t v) {
  mem_write16(m, mem_linear(seg, off), v);
}
inline void cpu_push(machine_core *m, uint16_t v) {
  m->regs[REG_SP] = uint16_t(m->regs[REG_SP] - 2);
  mem_write16_at(m, m->sregs[SREG_SS], m->regs[REG_SP], v);
}
inline uint16_t cpu_pop(machine_core *m) {
  uint16_t v = mem_read16_at(m, m->sregs[SREG_SS], m->regs[REG_SP]);
  m->regs[REG_SP] = uint16_t(m->regs[REG_SP] + 2);
  return v;
}
// Byte registers: AL, CL, DL, BL are the low bytes of AX..BX, AH..BH the high.
// The host is little-endian, so byte register r is byte (r & 3) * 2 + (r >> 2)
// of the register array: one indexed access, no branch.
static_assert(std::endian::native == std::endian::little, "byte registers assume a little-endian host");
inline uint8_t reg8(const machine_core *m, int r) {
  return reinterpret_cast<const uint8_t *>(m->regs)[((r & 3) << 1) | ((r >> 2) & 1)];
}
inline void set_reg8(machine_core *m, int r, uint8_t v) {
  reinterpret_cast<uint8_t *>(m->regs)[((r & 3) << 1) | ((r >> 2) & 1)] = v;
}

// Ends the fast run of the current slice after the instruction that is
// running: the next step looks at everything (slice end, pending interrupt,
// firmware stub). Whatever may change one of those calls it: cpu_raise,
// the instructions that can set IF, port I/O (a device that takes
// or gives back a hold on the slice moves its end), a CS load at or above F000.
inline void cpu_end_fast_run(machine_core *m) { m->fast_end = 0; }

// Queues an interrupt (and ends the fast run of a slice, so that it is
// looked at); a request beyond 256 pending entries is dropped.
void cpu_raise(machine_core *m, uint8_t vector);

// Pushes FLAGS, CS and IP, clears IF and `halted`, and jumps through the
// vector's entry in the interrupt vector table.
void cpu_enter_interrupt(machine_core *m, uint8_t vector);

// Executes one instruction (with its prefixes, and the interrupt or firmware
// service due before it) and returns a step result.
int cpu_step(machine_core *m, int no_interrupts);

// Runs the executor's slice without a call per instruction: repeatedly,
// insn_count is incremented, and when the count before the increment has
// reached `end` the slice ends with STEP_CONTINUE, unless a device holds the
// slice open (slice_holds != 0), which stretches it until the count has
// reached `hold_end`. Otherwise one cpu_step (interrupts allowed) runs,
// and any result but STEP_CONTINUE ends the slice with that result. Counts
// compare modulo 2^32, so a slice may cross the counter's wrap. (Most
// steps take a fast path with exactly that effect: host/cpu/cpu_step.cpp.)
int cpu_run_slice(machine_core *m, uint32_t end, uint32_t hold_end);

// The processor's read-only tables (parity, sign-zero-parity) are compile-time
// constants (host/cpu/cpu_tables.h), complete before any code runs.
