// The speaker event stream: every change of the PC speaker that the timer
// and speaker ports produce, queued for the audio synthesis, with the
// per-note delay rule that keeps very short notes audible.
//
// The stream is guarded by its own lock, taken inside machine_lock by the
// port path and alone by the audio callback; never hold it while taking
// machine_lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "host/pc/speaker_event.h"

struct machine_state;

// Events are kept while nobody consumes them, but never more than this many:
// at the limit the oldest half is dropped (no audio device, or programs that
// run before audio starts, must not grow the stream without bound).
constexpr int SPEAKER_STREAM_LIMIT = 1 << 16;

struct speaker_stream {
  std::mutex lock;  // speaker_lock
  speaker_event *events;
  int count, capacity;
  int taken;  // leading events already handed out by speaker_take
  // The audio synthesis' play cursor in host ms (-1 before any audio was
  // produced); the audio callback keeps it current under the lock.
  double play_cursor_ms;
  bool overrun_reported;  // the once-only "cannot grow" or "full" report; the audio callback re-arms it

  // Settings the front end sets.
  double note_delay_ms;  // per-note delay, 1.0 ms unless -D says otherwise
  int sample_rate;       // of the audio device, 48000 until one opens

  // Gets every new event, unadjusted, after the lock is released, while a
  // WAV recording is active; null otherwise.
  void (*tap)(void *ctx, const speaker_event *event);
  void *tap_ctx;
};

// Creates the stream of machine_init (empty, no storage); null when the host
// has no memory for it.
speaker_stream *speaker_stream_create();
void speaker_stream_destroy(speaker_stream *s);

// Appends a tone (kind SPEAKER_TONE, frequency in Hz) or a silence event,
// stamped with the machine's insn_count and tick_host_ms, after the per-note
// delay rule. Takes the stream's lock itself.
void speaker_emit(machine_state *m, uint8_t kind, double frequency);

// The per-note delay rule: adjusts n's time_ms against its predecessors in
// the stream (events[count-1], events[count-2]); the lock is held.
void speaker_apply_note_delay(const speaker_stream *s, bool step_sound, speaker_event *n);

// Copies out up to max events that were not handed out before and returns
// their number. The last two stay in the stream as the predecessors of the
// per-note rule. For consumers other than the audio callback (the headless
// runner, tests); takes the lock itself.
int speaker_take(speaker_stream *s, speaker_event *out, int max);
