// The F11 settings overlay: a box drawn straight into the emulated text
// page with the version, the hot keys and a small menu (volume, player step
// sound, blinking, exit). It reads the machine's own key queue, so the
// executor runs it instead of the program while it is open; closing it puts
// the page back exactly as it was.
#pragma once

#include "host/frontend/session.h"

struct machine_state;

// Opens the overlay (machine lock held): saves the page and silences the
// speaker. Its volume line shows and changes `volume` until it closes.
void ui_activate(machine_state *m, speaker_volume *volume);

bool overlay_is_open(machine_state *m);

// Draws and handles at most one key (machine lock held).
void overlay_step(machine_state *m);
