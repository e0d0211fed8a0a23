// The firmware behind the interrupt stubs: one service per vector.
#include <cstdio>

#include "host/pc/bios_data.h"
#include "host/pc/machine_record.h"
#include "host/pc/services.h"

namespace {

// Keeps the 32-bit tick count as two 16-bit words in the BIOS data area, then passes the tick on
// to interrupt 1Ch.
int bios_timer_tick(machine_state *m) {
  mem_write16(m, BIOS_TICK_COUNT, uint16_t(mem_read16(m, BIOS_TICK_COUNT) + 1));
  // A low word of zero means it just wrapped: 0xFFFF + 1 is cut to 0, so the carry goes into the
  // high word.
  if (mem_read16(m, BIOS_TICK_COUNT) == 0)
    mem_write16(m, BIOS_TICK_COUNT + 2, uint16_t(mem_read16(m, BIOS_TICK_COUNT + 2) + 1));
  cpu_raise(m, 0x1C);
  return STEP_CONTINUE;
}

}  // namespace

// The step result tells the run loop whether to go on, wait or stop, so services that may wait
// return their own.
int int_service(machine_core *core, uint8_t vector) {
  machine_state *m = machine_of(core);
  switch (vector) {
    case 0x08: return bios_timer_tick(m);
    case 0x10: return bios_video_service(m);
    case 0x11: m->regs[REG_AX] = mem_read16(m, BIOS_EQUIPMENT); return STEP_CONTINUE;
    case 0x12: m->regs[REG_AX] = mem_read16(m, BIOS_MEMORY_KIB); return STEP_CONTINUE;
    case 0x13: std::fprintf(stderr, "int 0x13 AX=%04X\n", m->regs[REG_AX]); return STEP_CONTINUE;
    // Carry set with AH=86h is the BIOS answer for an unsupported function.
    case 0x15:
      std::fprintf(stderr, "todo: sysconf interrupt %04X\n", m->regs[REG_AX]);
      set_carry(m, true);
      set_ah(m, 0x86);
      return STEP_CONTINUE;
    case 0x16: return bios_keyboard_service(m);
    case 0x1C: return STEP_CONTINUE;
    // A COM program's final RET also ends here, through the INT 20h at PSP:0000.
    case 0x20: return STEP_STOP;
    case 0x21: return dos_service(m);
    case 0x33: return mouse_service(m);
    case 0x67: return ems_service(m);
    case 0xA5: return bios_host_service(m);
    default:
      std::fprintf(stderr, "unknown interrupt %02X %04X\n", vector, m->regs[REG_AX]);
      return STEP_CONTINUE;
  }
}
