// The whole machine record: the processor's part (host/cpu/machine.h) and,
// beside it, the device registers of the PC services (host/pc/devices.h).
// The processor and its hooks see the first part only; a hook of the PC's
// gets the whole record back with machine_of.
#pragma once

#include "host/cpu/machine.h"
#include "host/pc/devices.h"

struct machine_state : machine_core {
  pc_devices dev;  // timer, speaker, video, keyboard, mouse, EMS, DOS state
};

// The whole record of a processor's part: every machine the PC's hooks are
// plugged into is a machine_state.
inline machine_state *machine_of(machine_core *core) { return static_cast<machine_state *>(core); }
inline const machine_state *machine_of(const machine_core *core) { return static_cast<const machine_state *>(core); }
