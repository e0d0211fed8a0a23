// Band-limited PC speaker synthesis: the square wave as a sum of cosine
// harmonics below the Nyquist frequency, and the rendering of timed speaker
// events into an audio buffer. No audio device here: the device callback
// (audio_device.cpp) and the WAV recorder both call into this.
#pragma once

#include <cstdint>

#include "host/pc/machine_api.h"  // speaker_event

// Builds the cosine and harmonic tables; call once before any synthesis.
void speaker_synth_build_tables();

// The square wave at sample p of a tone: 0..32768, 16384 being the centre
// line (also returned for tones at or above the Nyquist frequency).
int square_wave_level(double frequency, uint32_t p, int rate);

struct audio_format {
  int rate;        // samples per second
  bool is_16bit;   // else 8-bit samples
  bool is_signed;  // signed 8-bit or signed 16-bit little-endian
};

// The renderer's position in the event stream.
struct speaker_synth_state {
  double cursor_ms;  // host time at which the next buffer starts; -1 before the first
  uint32_t note_phase;  // samples of the current tone rendered so far (wraps after hours)
};

// Renders one buffer from the pending events at host time now_ms, then drops
// the events that are done: the last one always stays, as the speaker's
// current state. The caller holds the lock that guards the events.
void speaker_synth_render(speaker_synth_state *s, const audio_format &fmt, speaker_event *events,
                          int *count, uint8_t *buffer, int bytes, double now_ms, int volume_level);
