// The lasting settings (host/frontend/settings_file.h) on the running
// program: applied at start, written back when the player changes one.
#pragma once

#include "host/frontend/session.h"

struct machine_state;

// Reads the settings file and applies it: the volume (unless -V gave one),
// step sound and blinking to the machine. Call before the executor starts.
void settings_keeper_start(machine_state *m, bool volume_given, speaker_volume *volume);

// The window scale kept in the file, 0 when none is.
int settings_keeper_window_scale();

// Once a frame, machine_lock held: writes the file when the volume, step
// sound, blinking or window scale changed since the last frame (a setting
// given on the command line is written only once the player changes it).
void settings_keeper_frame(const machine_state *m, int volume);
