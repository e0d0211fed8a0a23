// Interrupt entry, the pending-interrupt queue and the firmware stubs
// through which emulated code reaches the host's services.
#pragma once

#include "host/cpu/machine.h"

// Takes the oldest pending interrupt when it may be taken now (vector 2
// always, any other only with IF set); at most one per call.
void cpu_take_pending_interrupt(machine_core *m);

// Vector n's firmware stub is the byte at F000:(1100h + n); executing it
// runs the host's service for n. The stubs hold IRET, so a program that
// copies a vector and jumps through it later reaches the same service.
constexpr uint16_t FIRMWARE_SEGMENT = 0xF000;
constexpr uint16_t FIRMWARE_STUB_BASE = 0x1100;
constexpr uint32_t FIRMWARE_STUB_LINEAR = (uint32_t(FIRMWARE_SEGMENT) << 4) + FIRMWARE_STUB_BASE;

inline bool cpu_is_firmware_stub(uint16_t cs, uint16_t ip) {
  return cs == FIRMWARE_SEGMENT && (ip & 0xFF00) == FIRMWARE_STUB_BASE;
}

// True when CS:IP stands on the firmware stub of a vector.
inline bool cpu_on_firmware_stub(const machine_core *m) { return cpu_is_firmware_stub(m->sregs[SREG_CS], m->ip); }

// Points all 256 vectors at their stubs and fills the stubs with IRET.
void cpu_install_firmware_stubs(machine_core *m);

// Runs the host service of the stub at CS:IP and returns from the interrupt
// unless the service asks to be called again (STEP_YIELD).
int cpu_run_firmware_stub(machine_core *m);
