// What quon86 keeps beside its machine: the recordings its hot keys start
// and stop, and the speaker volume that the settings overlay changes and the
// audio callback reads. They belong to the program, not to the library:
// main() owns the one record and hands it to the frame loop, the overlay,
// the audio device and the settings keeper.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/record/gif_recorder.h"
#include "host/record/wav_recorder.h"

// Speaker volume, 0..127 (the command line's 0..100 gives 0..60): the
// overlay changes it, the audio thread reads it without a lock.
using speaker_volume = std::atomic<uint8_t>;

struct session_state {
  gif_recording gif{};  // Ctrl+F5, under machine_lock
  wav_recording wav{};  // Ctrl+F6, under machine_lock
  speaker_volume volume{12};
};
