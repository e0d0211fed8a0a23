// The speaker event stream and its per-note delay rule.
#include "host/pc/speaker.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/pc/machine_record.h"

namespace {

constexpr int FIRST_CAPACITY = 128;
// Events this close (in instructions of one slice) count as one gesture.
constexpr int32_t CLOSE_INSNS = 31;

// Makes room for one more event; false when the event must be dropped.
bool speaker_make_room(speaker_stream *s) {
  if (s->count < s->capacity) return true;
  if (s->capacity >= SPEAKER_STREAM_LIMIT) {
    // Nobody is consuming: the oldest half is stale by now.
    int drop = s->count / 2;
    std::memmove(s->events, s->events + drop, size_t(s->count - drop) * sizeof(speaker_event));
    s->count -= drop;
    s->taken = s->taken > drop ? s->taken - drop : 0;
    if (!s->overrun_reported) {
      std::fprintf(stderr, "speaker buffer full! dropped %d old events\n", drop);
      s->overrun_reported = true;
    }
    return true;
  }
  int grown = s->capacity ? s->capacity * 2 : FIRST_CAPACITY;
  auto *events = static_cast<speaker_event *>(std::realloc(s->events, size_t(grown) * sizeof(speaker_event)));
  if (!events) {
    if (!s->overrun_reported) {
      std::fprintf(stderr, "speaker buffer overrun!\n");
      s->overrun_reported = true;
    }
    return false;
  }
  if (s->capacity) std::fprintf(stderr, "speaker buffer overrun! scaling (%d -> %d)\n", s->capacity, grown);
  s->events = events;
  s->capacity = grown;
  return true;
}

}  // namespace

speaker_stream *speaker_stream_create() {
  auto *s = new (std::nothrow) speaker_stream();
  if (!s) return nullptr;
  s->play_cursor_ms = -1.0;
  s->note_delay_ms = 1.0;
  s->sample_rate = 48000;
  return s;
}

void speaker_stream_destroy(speaker_stream *s) {
  if (!s) return;
  std::free(s->events);
  delete s;
}

void speaker_apply_note_delay(const speaker_stream *s, bool step_sound, speaker_event *n) {
  if (s->count == 0) return;
  const speaker_event &p = s->events[s->count - 1];
  int64_t gap = int64_t(n->insn_count) - p.insn_count;
  double d;
  if (gap <= 0) d = 0.0;  // a new slice began in between
  else if (gap <= CLOSE_INSNS) d = 2000.0 / s->sample_rate;
  else d = s->note_delay_ms;
  if (p.kind == SPEAKER_TONE) {
    // A click (tone then silence a few instructions later) may stay short.
    if (step_sound && n->kind == SPEAKER_SILENCE && gap > 0 && gap <= CLOSE_INSNS) return;
    n->time_ms = std::fmax(n->time_ms, p.time_ms + d);
  } else if (n->kind == SPEAKER_TONE && s->count >= 2) {
    // The same note struck again after a silence gets a gap.
    const speaker_event &before = s->events[s->count - 2];
    if (before.kind == SPEAKER_TONE && before.frequency == n->frequency)
      n->time_ms = std::fmax(n->time_ms, p.time_ms + d);
  }
}

void speaker_emit(machine_state *m, uint8_t kind, double frequency) {
  speaker_stream *s = m->dev.speaker;
  if (!s) return;
  speaker_event raw{};
  raw.kind = kind;
  raw.insn_count = int32_t(m->insn_count);
  raw.frequency = kind == SPEAKER_TONE ? frequency : 0.0;
  raw.time_ms = std::floor(m->dev.tick_host_ms);
  void (*tap)(void *, const speaker_event *);
  void *tap_ctx;
  {
    std::lock_guard<std::mutex> hold(s->lock);
    if (speaker_make_room(s)) {
      speaker_event e = raw;
      if (kind == SPEAKER_SILENCE && s->play_cursor_ms > e.time_ms) e.time_ms = std::floor(s->play_cursor_ms);
      speaker_apply_note_delay(s, m->dev.step_sound, &e);
      s->events[s->count++] = e;
    }
    tap = s->tap;
    tap_ctx = s->tap_ctx;
  }
  if (tap) tap(tap_ctx, &raw);
}

int speaker_take(speaker_stream *s, speaker_event *out, int max) {
  std::lock_guard<std::mutex> hold(s->lock);
  int n = s->count - s->taken;
  if (n > max) n = max;
  if (n <= 0) return 0;
  std::memcpy(out, s->events + s->taken, size_t(n) * sizeof(speaker_event));
  s->taken += n;
  // Keep the last two events as the predecessors of the per-note rule.
  int keep = s->count < 2 ? s->count : 2;
  int drop = s->taken < s->count - keep ? s->taken : s->count - keep;
  if (drop > 0) {
    std::memmove(s->events, s->events + drop, size_t(s->count - drop) * sizeof(speaker_event));
    s->count -= drop;
    s->taken -= drop;
  }
  return n;
}
