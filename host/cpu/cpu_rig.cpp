/*
 * Brings a bare processor to a known state and loads a .COM image; reset must come first, as it
 * clears all memory.
 */
#include "host/cpu/cpu_rig.h"

#include <cstring>

#include "host/cpu/cpu_interrupt.h"

void cpu_rig_reset(machine_core *m) {
  std::memset(m->mem, 0, sizeof m->mem);
  cpu_install_firmware_stubs(m);
  std::memset(m->regs, 0, sizeof m->regs);
  std::memset(m->sregs, 0, sizeof m->sregs);
  m->ip = 0;
  m->flags = 0x0202;
  m->seg_override = 0;
  m->halted = 0;
  m->irq_count = 0;
  std::memset(m->irq_queue, 0, sizeof m->irq_queue);
  m->slice_holds = 0;
  m->insn_count = 0;
}

void cpu_rig_load_com(machine_core *m, uint16_t seg, const uint8_t *image, size_t size) {
  // 0x100 + 0xFF00 is 0x10000, so a longer image would wrap onto offset 0.
  if (size > 0xFF00) size = 0xFF00;
  for (size_t i = 0; i < size; ++i) mem_write8_at(m, seg, uint16_t(0x100 + i), image[i]);
  for (uint16_t &s : m->sregs) s = seg;
  m->ip = 0x100;
  m->regs[REG_SP] = 0xFFFE;
}
