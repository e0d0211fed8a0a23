// INT 33h: a two-button mouse driver fed by the front end's pointer.
#include <cstdio>

#include "host/pc/display.h"
#include "host/pc/services.h"

int mouse_service(machine_state *m) {
  pc_devices *d = &m->dev;
  switch (m->regs[REG_AX]) {
    case 0x0000:
      m->regs[REG_AX] = 0xFFFF;  // present
      m->regs[REG_BX] = 0xFFFF;  // two buttons
      return STEP_CONTINUE;
    case 0x0003: {
      // Text-mode mouse coordinates: 8 units per character cell.
      int cw = d->display->cell_width > 0 ? d->display->cell_width : 8;
      int ch = d->display->cell_height > 0 ? d->display->cell_height : 8;
      m->regs[REG_BX] = d->mouse_buttons;
      m->regs[REG_CX] = uint16_t(d->mouse_x * 8 / cw);
      m->regs[REG_DX] = uint16_t(d->mouse_y * 8 / ch);
      return STEP_CONTINUE;
    }
    case 0x000B:
      m->regs[REG_CX] = uint16_t(d->mouse_motion_x);
      m->regs[REG_DX] = uint16_t(d->mouse_motion_y);
      d->mouse_motion_x = 0;
      d->mouse_motion_y = 0;
      return STEP_CONTINUE;
    default: std::fprintf(stderr, "mouse %04X\n", m->regs[REG_AX]); return STEP_CONTINUE;
  }
}
