// INT 16h, the keyboard services on the key queue, and the idle throttle.
#include <cmath>
#include <cstdio>

#include "host/pc/key_queue.h"
#include "host/pc/services.h"

// Slows down a program that polls in a tight loop by counting polls within one millisecond. The
// first sets the count to 1, and the 17th takes it past 16, which resets it and returns STEP_WAIT.
// A poll in a new millisecond starts again at 1, so slow polling never waits.
int idle_throttle(machine_state *m) {
  pc_devices *d = &m->dev;
  if (d->idle_throttle_off) return STEP_CONTINUE;
  int64_t now = int64_t(std::floor(m->clock_ms)) + m->time_base_ms;
  if (now != d->idle_poll_time) {
    d->idle_poll_time = now;
    d->idle_poll_count = 1;
    return STEP_CONTINUE;
  }
  if (++d->idle_poll_count > 16) {
    d->idle_poll_count = 0;
    return STEP_WAIT;
  }
  return STEP_CONTINUE;
}

namespace {

// AL selects what changes: both values, or the interval alone for 04h. An unknown AL is logged and
// leaves both as they were.
void set_repeat(machine_state *m) {
  pc_devices *d = &m->dev;
  switch (reg_al(m)) {
    case 0x00:
      d->repeat_delay_ms = 500;
      d->repeat_interval_ms = 100;
      break;
    case 0x04: d->repeat_interval_ms = 0; break;
    case 0x05: {
      uint8_t bh = reg_bh(m), bl = reg_bl(m);
      // BH from 0 to 3 gives 250, 500, 750 or 1000 ms.
      d->repeat_delay_ms = (bh & 3) * 250 + 250;
      // BL holds a 3-bit step and a 2-bit power of two. BL 0 gives 8 * 1 * 4.17, cut to 33 ms; BL
      // 1Fh gives 15 * 8 * 4.17, cut to 500 ms.
      d->repeat_interval_ms = int32_t(((bl & 7) + 8) * double(1 << ((bl >> 3) & 3)) * 4.17);
      break;
    }
    default: std::fprintf(stderr, "int 0x16:0x03 subfunction=%02X\n", reg_al(m)); break;
  }
}

void put_key(machine_state *m, const key_entry &k) {
  set_ah(m, uint8_t(k.scancode));
  set_al(m, uint8_t(k.character));
  // A clear zero flag is how function 01h tells the program that a key is waiting; function 00h
  // shares this helper.
  set_flag(m, FLAG_ZF, false);
}

}  // namespace

int bios_keyboard_service(machine_state *m) {
  key_entry k;
  switch (reg_ah(m)) {
    case 0x00:
      // Asked again until a key arrives; the registers stay untouched meanwhile.
      if (!key_queue_take(m, &k)) return STEP_YIELD;
      put_key(m, k);
      return STEP_CONTINUE;
    case 0x01:
      if (key_queue_peek(m, &k)) {
        put_key(m, k);
        return STEP_CONTINUE;
      }
      set_flag(m, FLAG_ZF, true);
      // A program waiting for a key repeats this call over an empty queue, so only this outcome of
      // function 01h counts towards the throttle.
      return idle_throttle(m);
    case 0x02: set_al(m, m->dev.shift_state); return STEP_CONTINUE;
    case 0x03: set_repeat(m); return STEP_CONTINUE;
    case 0x09: set_al(m, 7); return STEP_CONTINUE;
    default: std::fprintf(stderr, "int 0x16 AX=%04X\n", m->regs[REG_AX]); return STEP_CONTINUE;
  }
}
