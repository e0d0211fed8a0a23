// The audio device: SDL's callback renders the speaker event stream of the
// machine with the band-limited synthesis at the user's volume.
#pragma once

#include "host/frontend/session.h"

struct machine_state;

// Opens the first output device for the machine's speaker stream, played at
// `volume` (the program's, read at every callback): 48000 Hz asked, signed
// 16-bit mono, 4096 frames a callback. Logs and returns false on failure.
bool audio_open(machine_state *m, const speaker_volume *volume);
bool audio_is_open();

// Resets the play cursor, applies a requested per-note delay that is >= 0
// and starts the device.
void audio_start(machine_state *m, double note_delay_ms);

void audio_close();
