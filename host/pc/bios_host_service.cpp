// INT A5h: the host's own services for programs that know about it (idle
// control, sleeping, key repeat, step sound, blinking).
#include "host/pc/services.h"

namespace {

constexpr uint16_t HOST_QUERY = 0xBABA;
constexpr uint16_t HOST_CALL = 0x1515;

}  // namespace

int bios_host_service(machine_state *m) {
  uint16_t cx = m->regs[REG_CX];
  if (cx != HOST_QUERY && cx != HOST_CALL) return STEP_CONTINUE;
  set_carry(m, false);
  uint8_t ah = reg_ah(m);
  if (ah == 0 || ah > 6) {
    set_carry(m, true);
    return STEP_CONTINUE;
  }
  if (cx == HOST_QUERY) {
    m->regs[REG_CX] = HOST_CALL;
    return STEP_CONTINUE;
  }
  pc_devices *d = &m->dev;
  switch (ah) {
    case 1: d->idle_throttle_off = reg_al(m) == 0; break;
    case 2: return STEP_WAIT;
    case 3: return STEP_SLEEP_BASE + m->regs[REG_DX];
    case 4:
      // BX the delay, DX the interval; 0xFFFF leaves either as it is.
      if (m->regs[REG_BX] != 0xFFFF) d->repeat_delay_ms = m->regs[REG_BX];
      if (m->regs[REG_DX] != 0xFFFF) d->repeat_interval_ms = m->regs[REG_DX];
      break;
    case 5: d->step_sound = reg_al(m) != 0; break;
    case 6:
      d->blink_enabled = reg_al(m) != 0;
      d->blink_half_period_ms = m->regs[REG_DX];
      break;
    default: break;
  }
  return STEP_CONTINUE;
}
