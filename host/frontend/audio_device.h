// The audio device: SDL's callback renders the speaker event stream of the
// machine with the band-limited synthesis at the user's volume.
#pragma once

#include <atomic>
#include <cstdint>

struct machine_state;

// Speaker volume, 0..127 (the command line's 0..100 gives 0..60); the overlay
// changes it, the audio thread reads it without a lock.
extern std::atomic<uint8_t> volume_level;

// Opens the first output device for the machine's speaker stream: 48000 Hz
// asked, signed 16-bit mono, 4096 frames a callback. Logs and returns false
// on failure.
bool audio_open(machine_state *m);
bool audio_is_open();

// Resets the play cursor, applies a requested per-note delay that is >= 0
// and starts the device.
void audio_start(machine_state *m, double note_delay_ms);

void audio_close();
