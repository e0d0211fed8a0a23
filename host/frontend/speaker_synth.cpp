/*
 * Turns timed tone and silence events into samples. The renderer places events in the buffer by
 * their distance from cursor_ms, asks square_wave_level for a tone's level at a running sample
 * count, scales it to the volume and lets sample_writer store it in the device's format. The
 * cursor, the sample count and the shortened event list carry over to the next call, so one state
 * belongs to one stream. The tables must be built first.
 */
#include "host/frontend/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static int16_t cos_table[16384];      // 16384 * cos(2 pi k / 16384)
static int16_t harmonic_table[512];  // square wave Fourier coefficients * 32768

void speaker_synth_build_tables() {
  for (int k = 0; k < 16384; k++)
    cos_table[k] = int16_t(16384.0f * std::cos(float(2 * M_PI) * float(k) / 16384.0f));
  harmonic_table[0] = 0;
  for (int k = 1; k < 512; k++)
    harmonic_table[k] =
        int16_t(32768.0f * std::sin(float(k) * float(M_PI / 2)) / (float(k) * float(M_PI)));
}

int square_wave_level(double frequency, uint32_t p, int rate) {
  const int64_t f = int64_t(frequency * 64);  // the fundamental in 1/64 Hz
  const int64_t nyquist = 32 * int64_t(rate);  // half the rate, in 1/64 Hz
  if (f >= nyquist) return 16384;
  // Phase of the fundamental in 1/16384 turns, kept in integers: 1000 Hz at 48000 samples a second
  // gives f = 64000, so p = 12 lands on 4096, a quarter turn.
  const uint64_t base = uint64_t(p) * 256 * uint64_t(f) / uint64_t(rate);
  int32_t sum = harmonic_table[1] * cos_table[base & 16383];
  for (int64_t h = 2; h <= 511 && h * f < nyquist; h++)
    sum += harmonic_table[h] * cos_table[(uint64_t(h) * base) & 16383];
  return 16384 + (sum >> 14);
}

namespace {
struct sample_writer {
  const audio_format &fmt;
  uint8_t *buffer;
  int silence;

  void put(int i, int v) {
    if (fmt.is_16bit) {
      uint16_t out = uint16_t(fmt.is_signed ? v - 32768 : v);
      buffer[2 * i] = uint8_t(out);
      buffer[2 * i + 1] = uint8_t(out >> 8);
    } else {
      buffer[i] = uint8_t(fmt.is_signed ? v - 128 : v);
    }
  }
  void quiet(int from, int to) {
    for (int i = from; i < to; i++) put(i, silence);
  }
};
}  // namespace

void speaker_synth_render(speaker_synth_state *s, const audio_format &fmt, speaker_event *events,
                          int *count, uint8_t *buffer, int bytes, double now_ms, int volume_level) {
  const int n = fmt.is_16bit ? bytes / 2 : bytes;
  const int unit = fmt.is_16bit ? 256 : 1;
  const int low = (128 - volume_level) * unit, high = (128 + volume_level) * unit;
  // Unsigned centre values; put() shifts them for signed formats.
  sample_writer out{fmt, buffer, 128 * unit};
  const double dur = double(n) / fmt.rate * 1000;
  const double spms = n / dur;

  if (s->cursor_ms < 0) {
    // The first buffer: what came before it is stale, but the speaker's
    // current state (the last event) carries on from now, so a tone that
    // was switched on before the device started is not lost.
    s->cursor_ms = now_ms;
    out.quiet(0, n);
    if (*count > 0) {
      events[0] = events[*count - 1];
      events[0].time_ms = now_ms;
      *count = 1;
    }
    return;
  }
  const double next = std::max(now_ms, s->cursor_ms + dur);
  if (*count == 0) {
    out.quiet(0, n);
    s->cursor_ms = now_ms;
    return;
  }

  const double start = s->cursor_ms;
  int stop = *count - 1;
  // An event starts no earlier than the one before it ended, so time stamps out of order shrink an
  // event to nothing instead of overwriting samples. The starting value lies far before the
  // buffer.
  int64_t prev_end = -(int64_t(1) << 30);
  for (int i = 0; i < *count; i++) {
    int64_t from = std::max(int64_t((events[i].time_ms - start) * spms), prev_end);
    // The last event covers the buffer to its end.
    int64_t to = i + 1 < *count ? int64_t((events[i + 1].time_ms - start) * spms) : n;
    to = std::max(to, from);
    prev_end = to;
    if (i == 0 && from > 0) out.quiet(0, int(std::min<int64_t>(from, n)));
    if (i == 0 && from >= n) {
      stop = 0;
      break;
    }
    if (from < 0) {
      if (to < 0) continue;
      from = 0;
    }
    const int first = int(from), last = int(std::min<int64_t>(to, n));
    if (events[i].kind == SPEAKER_TONE) {
      for (int j = first; j < last; j++) {
        int level = square_wave_level(events[i].frequency, s->note_phase + uint32_t(j - first), fmt.rate);
        // Volume 12 in 16 bits gives low 29696 and high 35840, and the centre level 16384 then
        // maps to 32768.
        int v = low + int((int64_t(level) * (high - low)) >> 15);
        out.put(j, std::clamp(v, low, high));
      }
      // Counting on across buffers keeps a held tone from jumping in phase at the seam.
      s->note_phase += uint32_t(std::max(0, last - first));
    } else {
      out.quiet(first, last);
      s->note_phase = 0;
    }
    if (to >= n) {
      stop = i;
      break;
    }
  }

  const int left = *count - stop;
  std::memmove(events, events + stop, size_t(left) * sizeof *events);
  *count = left;
  // With several events left the cursor moves on by one buffer (or to now, if later), which keeps
  // their spacing. With one left it returns to now, so no lag builds up.
  s->cursor_ms = left == 1 ? now_ms : next;
  events[0].time_ms = s->cursor_ms;
}
