// Port reads and writes of the emulated PC.
#include "host/pc/ports.h"

#include <cstdio>

#include "host/pc/machine_record.h"
#include "host/pc/speaker.h"

namespace {

constexpr uint8_t SPEAKER_GATE_BITS = 3;  // port 61h: timer 2 gate and speaker data

// A read of the game port: each running axis timer counts down once and
// reports its bit while it runs. A running timer holds the slice open
// (slice_holds) so that the program's measuring loop is not cut by a tick.
uint8_t game_port_read(machine_state *m) {
  pc_devices *d = &m->dev;
  uint8_t result = d->joy_state & 0xF0;
  uint8_t *timers[2] = {&d->joy_timer_x, &d->joy_timer_y};
  for (int axis = 0; axis < 2; axis++) {
    if (*timers[axis] == 0) continue;
    (*timers[axis])--;
    result |= uint8_t(1 << axis);
    if (*timers[axis] == 0) m->slice_holds--;
  }
  d->joy_state = result;
  return result;
}

// A write to the game port starts both one-shots.
void game_port_trigger(machine_state *m) {
  pc_devices *d = &m->dev;
  if (d->joy_timer_x == 0) m->slice_holds++;
  if (d->joy_timer_y == 0) m->slice_holds++;
  d->joy_timer_x = d->joy_reload_x;
  d->joy_timer_y = d->joy_reload_y;
}

void pit2_write(machine_state *m, uint8_t byte) {
  pc_devices *d = &m->dev;
  if (!d->pit2_high_next) {
    d->pit2_divisor = uint16_t((d->pit2_divisor & 0xFF00) | byte);
    d->pit2_high_next = true;
    return;
  }
  d->pit2_divisor = uint16_t((d->pit2_divisor & 0x00FF) | (byte << 8));
  d->pit2_high_next = false;
  if ((d->port61 & SPEAKER_GATE_BITS) == SPEAKER_GATE_BITS) {
    // A divisor of 0 counts 65536 on the real timer.
    double divisor = d->pit2_divisor ? d->pit2_divisor : 65536.0;
    speaker_emit(m, SPEAKER_TONE, PIT_CLOCK_HZ / divisor);
  }
}

}  // namespace

uint16_t pc_port_in(machine_core *core, uint16_t port) {
  machine_state *m = machine_of(core);
  pc_devices *d = &m->dev;
  switch (port) {
    case 0x61: return d->port61;
    case 0x201: return game_port_read(m);
    case 0x3D4: return d->crt_index;
    case 0x3D5:
      std::fprintf(stderr, "CRT port in %02X\n", d->crt_index);
      return 0;
    case 0x3D9: return d->crt_color_select;
    case 0x3DA: {
      uint8_t status = d->crt_status;
      // The retrace bit is reported once; display enable toggles on every read.
      d->crt_status = uint8_t((d->crt_status & ~CRT_STATUS_RETRACE) ^ 1);
      return status;
    }
    default:
      std::fprintf(stderr, "port in %04X\n", port);
      return 0;
  }
}

void pc_port_out(machine_core *core, uint16_t port, uint16_t value) {
  machine_state *m = machine_of(core);
  pc_devices *d = &m->dev;
  uint8_t byte = uint8_t(value);
  switch (port) {
    case 0x42: pit2_write(m, byte); return;
    case 0x43: return;  // mode commands; the byte order is not reset
    case 0x61:
      d->port61 = byte;
      if ((byte & SPEAKER_GATE_BITS) != SPEAKER_GATE_BITS) speaker_emit(m, SPEAKER_SILENCE, 0.0);
      return;
    case 0x201: game_port_trigger(m); return;
    case 0x3D4: d->crt_index = byte; return;
    case 0x3D5:
      if (d->crt_index != 14 && d->crt_index != 15)
        std::fprintf(stderr, "CRT port out %02X = %02X\n", d->crt_index, byte);
      return;
    case 0x3D9: d->crt_color_select = byte; return;
    default:
      if (port == 0x3D8) d->crt_mode_control = byte;
      std::fprintf(stderr, "port out %04X = %04X\n", port, value);
      return;
  }
}
