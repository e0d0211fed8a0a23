// Find first and find next on the current DOS directory: patterns of the
// form "*" followed by up to 16 characters that a name must end with.
#pragma once

#include <cstdint>

struct machine_state;

constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;

// Lists the matches, sorted by name regardless of case, and copies the first
// to the DTA. Returns 0, or DOS_ERR_NO_MORE_FILES (also for patterns of
// another form).
int dos_find_first(machine_state *m, const char *pattern, uint16_t attributes);
// Copies the next match to the DTA; 0 or DOS_ERR_NO_MORE_FILES.
int dos_find_next(machine_state *m);
void dos_find_release(machine_state *m);
