// The emulated hardware behind IN and OUT: timer channel 2 and the speaker
// gate (which produce speaker events), the game port's axis timers, and the
// colour text adapter's index, colour-select and status registers.
#pragma once

#include <cstdint>

struct machine_core;

constexpr double PIT_CLOCK_HZ = 1193182.0;
constexpr uint8_t CRT_STATUS_RETRACE = 0x08;  // set by the front end once per frame

// The processor's port hooks (they take its part of the machine record).
uint16_t pc_port_in(machine_core *core, uint16_t port);
void pc_port_out(machine_core *core, uint16_t port, uint16_t value);
