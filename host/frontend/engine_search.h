// Where quon86 finds the engine: in C: first (the program the DOS layer
// opens, as machine_run_commands does), then beside the quon86 executable,
// then in the data folder it was installed with. The engine is loaded from
// where it lies; nothing is copied into the player's folder.
#pragma once

#include <string>
#include <vector>

struct machine_state;

// The engine files to try after C:, in order: KRA.EXE beside the running
// executable, in <executable>/../share/quon86 (an installed copy, wherever
// its prefix went) and in the data folder configured at build time.
std::vector<std::string> engine_search_files();

// Loads the first of engine_search_files() that exists with the world as
// its command tail. MACHINE_OK, or MACHINE_NO_PROGRAM when none does.
int engine_load_from_search_path(machine_state *m, const char *world_path);
