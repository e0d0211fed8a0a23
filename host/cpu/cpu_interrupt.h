// Interrupt entry, the pending-interrupt queue and the firmware stubs
// through which emulated code reaches the host's services.
#pragma once

#include "host/cpu/machine.h"

// Takes the oldest pending interrupt when it may be taken now (vector 2
// always, any other only with IF set); at most one per call.
void cpu_take_pending_interrupt(machine_state *m);

// True when CS:IP stands on the firmware stub of a vector (F000:11nn).
inline bool cpu_on_firmware_stub(const machine_state *m) {
  return m->sregs[SREG_CS] == 0xF000 && (m->ip & 0xFF00) == 0x1100;
}

// Runs the host service of the stub at CS:IP and returns from the interrupt
// unless the service asks to be called again (STEP_YIELD).
int cpu_run_firmware_stub(machine_state *m);
