// One change of the PC speaker: a tone starting (or changing frequency) or
// silence, stamped with the instruction count of its slice and the host
// time at which it takes effect.  Produced by the timer and speaker ports,
// consumed by the audio synthesis and the WAV recorder.
#pragma once

#include <cstdint>

enum : uint8_t { SPEAKER_SILENCE = 0, SPEAKER_TONE = 1 };

struct speaker_event {
  uint8_t kind;        // SPEAKER_TONE or SPEAKER_SILENCE
  int32_t insn_count;  // the machine's insn_count when the port was written
  double frequency;    // Hz, 1193182.0 / divisor; tones only
  double time_ms;      // host milliseconds, a whole number
};
