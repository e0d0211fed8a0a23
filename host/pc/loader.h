// Program loading: EXE and COM images into the machine, after the program
// segment prefix at 0100:0000.
#pragma once

#include <cstdint>

struct machine_state;

// Two bytes at a file offset, little-endian; bytes past the end read as 0.
uint16_t loader_read_word(machine_state *m, int handle, uint32_t offset);

// Writes the program segment prefix (command tail from args), the memory
// control block in front of it and the environment block naming the
// program (its DOS name, as opened), and sets the DTA.
void loader_write_psp(machine_state *m, const char *args, const char *program_name);
