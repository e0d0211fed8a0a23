// A bare processor rig for tests, fuzzing and benchmarks: memory cleared,
// every vector pointing at its firmware stub (F000:1100+n) and the stubs
// filled with IRET, flags at their reset value. The full PC, with its BIOS
// data and services, is machine_init's job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/cpu/machine.h"

void cpu_rig_reset(machine_core *m);

// Copies a .COM image to seg:0100 and points every segment register at seg,
// IP at 0x100 and SP at 0xFFFE, as DOS starts a .COM program.
void cpu_rig_load_com(machine_core *m, uint16_t seg, const uint8_t *image, size_t size);
