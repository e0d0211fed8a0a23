// What every interrupt service shares: register and flag helpers, and the
// per-vector services that the dispatcher calls.
#pragma once

#include <cstdint>

#include "host/pc/machine_record.h"

inline uint8_t reg_ah(const machine_state *m) { return uint8_t(m->regs[REG_AX] >> 8); }
inline uint8_t reg_al(const machine_state *m) { return uint8_t(m->regs[REG_AX]); }
inline uint8_t reg_bh(const machine_state *m) { return uint8_t(m->regs[REG_BX] >> 8); }
inline uint8_t reg_bl(const machine_state *m) { return uint8_t(m->regs[REG_BX]); }
inline uint8_t reg_ch(const machine_state *m) { return uint8_t(m->regs[REG_CX] >> 8); }
inline uint8_t reg_cl(const machine_state *m) { return uint8_t(m->regs[REG_CX]); }
inline uint8_t reg_dh(const machine_state *m) { return uint8_t(m->regs[REG_DX] >> 8); }
inline uint8_t reg_dl(const machine_state *m) { return uint8_t(m->regs[REG_DX]); }
inline void set_al(machine_state *m, uint8_t v) { set_reg8(m, 0, v); }
inline void set_ah(machine_state *m, uint8_t v) { set_reg8(m, 4, v); }
inline void set_bl(machine_state *m, uint8_t v) { set_reg8(m, 3, v); }
inline void set_bh(machine_state *m, uint8_t v) { set_reg8(m, 7, v); }
inline void set_cl(machine_state *m, uint8_t v) { set_reg8(m, 1, v); }
inline void set_ch(machine_state *m, uint8_t v) { set_reg8(m, 5, v); }
inline void set_dl(machine_state *m, uint8_t v) { set_reg8(m, 2, v); }
inline void set_dh(machine_state *m, uint8_t v) { set_reg8(m, 6, v); }

inline void set_flag(machine_state *m, uint16_t flag, bool on) {
  m->flags = on ? uint16_t(m->flags | flag) : uint16_t(m->flags & ~flag);
}
inline void set_carry(machine_state *m, bool on) { set_flag(m, FLAG_CF, on); }

// The services, by vector (each returns a step result).
int int_service(machine_core *core, uint8_t vector);  // the processor's service hook
int bios_video_service(machine_state *m);     // 10h
int bios_keyboard_service(machine_state *m);  // 16h
int bios_host_service(machine_state *m);      // A5h
int dos_service(machine_state *m);            // 21h
int mouse_service(machine_state *m);          // 33h
int ems_service(machine_state *m);            // 67h

// The idle throttle shared by the keyboard poll and the DOS clock: a
// program that polls more than 16 times between two timer ticks sleeps.
int idle_throttle(machine_state *m);
