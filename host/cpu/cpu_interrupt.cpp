/*
 * Raised vectors wait first in, first out until a full step takes one through the vector table at
 * address 0. Entry pushes flags, CS and IP, the frame that the stub runner pops in reverse.
 */
#include "host/cpu/cpu_interrupt.h"

#include <cstring>

void cpu_raise(machine_core *m, uint8_t vector) {
  cpu_end_fast_run(m);
  // A full queue drops the new vector.
  if (m->irq_count < 0 || m->irq_count >= int32_t(sizeof m->irq_queue)) return;
  m->irq_queue[m->irq_count++] = vector;
}

void cpu_enter_interrupt(machine_core *m, uint8_t vector) {
  cpu_push(m, m->flags);
  cpu_push(m, m->sregs[SREG_CS]);
  cpu_push(m, m->ip);
  m->flags = uint16_t(m->flags & ~FLAG_IF);
  m->halted = 0;
  m->ip = mem_read16(m, uint32_t(vector) * 4);
  m->sregs[SREG_CS] = mem_read16(m, uint32_t(vector) * 4 + 2);
}

void cpu_take_pending_interrupt(machine_core *m) {
  if (m->irq_count <= 0) return;
  // Only the head is examined, so a vector 2 queued behind a masked one waits too.
  uint8_t vector = m->irq_queue[0];
  if (vector != 2 && !(m->flags & FLAG_IF)) return;
  int32_t rest = m->irq_count - 1;
  if (rest > int32_t(sizeof m->irq_queue) - 1) rest = int32_t(sizeof m->irq_queue) - 1;
  std::memmove(m->irq_queue, m->irq_queue + 1, size_t(rest));
  m->irq_count = rest;
  cpu_enter_interrupt(m, vector);
}

void cpu_install_firmware_stubs(machine_core *m) {
  for (uint32_t v = 0; v < 256; v++) {
    mem_write16(m, v * 4, uint16_t(FIRMWARE_STUB_BASE + v));
    mem_write16(m, v * 4 + 2, FIRMWARE_SEGMENT);
  }
  std::memset(m->mem + FIRMWARE_STUB_LINEAR, 0xCF, 256);
}

int cpu_run_firmware_stub(machine_core *m) {
  uint8_t vector = uint8_t(m->ip);
  // With IF on and, after STEP_YIELD, the frame still on the stack, pending interrupts can run
  // before the service is called again.
  m->flags |= FLAG_IF;
  int r = m->int_service ? m->int_service(m, vector) : STEP_CONTINUE;
  if (r == STEP_YIELD) return r;
  // Return from the interrupt, keeping the status flags the service set and
  // restoring only the caller's IF.
  m->ip = cpu_pop(m);
  m->sregs[SREG_CS] = cpu_pop(m);
  uint16_t saved = cpu_pop(m);
  m->flags = uint16_t((m->flags & ~FLAG_IF) | (saved & FLAG_IF));
  return r;
}
