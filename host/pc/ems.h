// Expanded memory (INT 67h): 16 KiB pages of host storage shown through
// four windows of the page frame at D000:0000. A mapped page's contents live
// in its window; mapping another page copies the window back first.
#pragma once

#include <cstdint>

struct machine_state;

constexpr uint32_t EMS_PAGE_BYTES = 16384;
constexpr uint16_t EMS_MAX_PAGES = 0x4000;  // 256 MiB

// Unmaps the windows and frees every handle's storage.
void ems_release(machine_state *m);
