/*
 * Collects speaker events in memory while a recording runs and turns them into samples at the
 * stop. wav_start opens the file, wav_add_event stores events, and wav_finish has
 * wav_recorder_close add a final silence, render the stretches between events and fill in the
 * sizes. render and write_samples share the recorder's cursor, phase and previous tone. A non-null
 * recorder pointer means a recording is active; closing frees the recorder, so wav_finish clears
 * the pointer.
 */
#include "host/record/wav_recorder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/frontend/speaker_synth.h"
#include "host/record/record_file.h"

namespace {

constexpr size_t FIRST_CAPACITY = 4096;
constexpr int LOW_LEVEL = 6400, HIGH_LEVEL = 59136;  // ±26368 around the centre 32768

// The header is 44 bytes long, with the two sizes at offsets 4 and 40. wav_recorder_close relies
// on these positions, so adding a field here means changing it too.
void write_header(std::FILE *f) {
  std::fwrite("RIFF", 1, 4, f);
  record_put_u32(f, 0);  // file size - 8, patched at the stop
  std::fwrite("WAVEfmt ", 1, 8, f);
  record_put_u32(f, 16);
  record_put_u16(f, 1);  // PCM
  record_put_u16(f, 1);  // mono
  record_put_u32(f, WAV_RATE);
  record_put_u32(f, WAV_RATE * 2);
  record_put_u16(f, 2);
  record_put_u16(f, 16);
  std::fwrite("data", 1, 4, f);
  record_put_u32(f, 0);  // data size, patched at the stop
}

// Writes n samples of the state being rendered, little-endian on disk.
void write_samples(wav_recorder *r, int64_t n) {
  uint8_t chunk[2 * 4096];
  for (int64_t done = 0; done < n;) {
    const int len = int(n - done < 4096 ? n - done : 4096);
    for (int j = 0; j < len; j++) {
      int v = 32768;
      if (r->previous_on) {
        const int64_t s = square_wave_level(r->previous_frequency, uint32_t(r->phase + uint32_t(done + j)), WAV_RATE);
        // Maps levels 0..32768 onto LOW_LEVEL..HIGH_LEVEL: 32768 gives 6400 + 52736 = 59136, and
        // 16384 gives the centre 32768. The clamps hold levels outside that range.
        v = LOW_LEVEL + int((s * 52736) >> 15);
        if (v < LOW_LEVEL) v = LOW_LEVEL;
        if (v > HIGH_LEVEL) v = HIGH_LEVEL;
      }
      const uint16_t out = uint16_t(v - 32768);
      chunk[2 * j] = uint8_t(out);
      chunk[2 * j + 1] = uint8_t(out >> 8);
    }
    std::fwrite(chunk, 2, size_t(len), r->file);
    done += len;
  }
}

// Whether event i keeps the stretch before it sounding for the per-note
// minimum: after a tone (unless a very short click ends it with step sound
// on), or when a note is struck again right after falling silent.
bool minimum_applies(const speaker_event *ev, size_t i, bool step_sound) {
  const speaker_event &p = ev[i - 1], &e = ev[i];
  if (p.kind == SPEAKER_SILENCE)
    return i >= 2 && ev[i - 2].kind == SPEAKER_TONE && ev[i - 2].frequency == e.frequency;
  return !(step_sound && e.kind == SPEAKER_SILENCE && int64_t(e.insn_count) - p.insn_count < 32);
}

// An event ends the stretch before it: the samples up to its time are written with the previous
// state, and then the event's own state becomes the previous one. The state must be updated after
// write_samples.
void render(wav_recorder *r, const speaker_event *events, size_t count, const wav_render_settings &settings) {
  for (size_t i = 0; i < count; i++) {
    const speaker_event &e = events[i];
    double t = e.time_ms;
    if (i > 0 && minimum_applies(events, i, settings.step_sound)) {
      double d = 0;
      // With a delay of 1.0 and the cursor at 100, an event at 100 moves to 101 and the tone gets
      // 48 samples. Fewer than 32 instructions after the previous event, the minimum is two
      // samples' time, about 0.04 ms, which the truncation drops when the cursor is at a whole
      // millisecond.
      if (r->previous_counter < e.insn_count)
        d = int64_t(e.insn_count) - r->previous_counter < 32 ? 2000.0 / WAV_RATE : settings.note_delay_ms;
      t = std::fmax(t, std::trunc(d + r->cursor_ms));
    }
    const int64_t n = int64_t((t - r->cursor_ms) * WAV_RATE / 1000 + 0.5);
    if (n > 0) write_samples(r, n);
    r->previous_frequency = e.frequency;
    r->previous_on = e.kind == SPEAKER_TONE;
    r->previous_counter = e.insn_count;
    r->cursor_ms += double(n) * 1000 / WAV_RATE;
    // A silence restarts the count; from one tone to the next it runs on, so the wave does not
    // start over at a change of frequency.
    r->phase = e.kind == SPEAKER_SILENCE ? 0 : uint32_t(r->phase + uint32_t(n));
  }
}

}  // namespace

wav_recorder *wav_recorder_open(const char *path, double start_ms, int *error) {
  std::FILE *f = nullptr;
  wav_recorder *r = static_cast<wav_recorder *>(record_create(path, sizeof(wav_recorder), &f, error));
  if (!r) return nullptr;
  r->file = f;
  // The stream uses a buffer inside the recorder, so the file has to be closed before the recorder
  // is freed. The list fields are not set here and must come zeroed from record_create.
  std::setvbuf(f, r->io_buffer, _IOFBF, sizeof r->io_buffer);
  r->cursor_ms = std::trunc(start_ms);
  r->max_events = WAV_MAX_EVENTS;
  write_header(f);
  return r;
}

int wav_recorder_add(wav_recorder *r, const speaker_event &e) {
  if (r->count == r->capacity) {
    // Capacity doubles from 4096, and the limit is tested against the new capacity, not the count:
    // with max_events at 5000 the list stops at 4096. On failure the old array stays valid, so the
    // events kept so far can still be rendered.
    const size_t grown = r->capacity == 0 ? FIRST_CAPACITY : 2 * r->capacity;
    if (grown > r->max_events || grown + 1 > SIZE_MAX / sizeof(speaker_event)) return -1;
    void *p = std::realloc(r->events, (grown + 1) * sizeof(speaker_event));
    if (!p) return -1;
    r->events = static_cast<speaker_event *>(p);
    r->capacity = grown;
  }
  r->events[r->count] = e;
  r->events[r->count].time_ms = std::trunc(e.time_ms);  // whole tick milliseconds
  r->count++;
  return 0;
}

void wav_recorder_close(wav_recorder *r, double stop_ms, const wav_render_settings &settings) {
  // The list always has a spare record for the closing off event.
  speaker_event none[1];
  // Without any events the array was never allocated, and the closing event goes into the local
  // record at index 0.
  speaker_event *events = r->events ? r->events : none;
  events[r->count] = speaker_event{SPEAKER_SILENCE, 0, 0.0, std::trunc(stop_ms)};
  render(r, events, r->count + 1, settings);
  std::free(r->events);

  // One second of sound is 96000 data bytes in a file of 96044, so 96036 goes to offset 4 and
  // 96000 to offset 40.
  std::fseek(r->file, 0, SEEK_END);
  const long size = std::ftell(r->file);
  std::fseek(r->file, 4, SEEK_SET);
  record_put_u32(r->file, uint32_t(size - 8));
  std::fseek(r->file, 40, SEEK_SET);
  record_put_u32(r->file, uint32_t(size - 44));
  std::fclose(r->file);
  std::free(r);
}

bool wav_active(const wav_recording *w) { return w->recorder != nullptr; }

int wav_start(wav_recording *w, double tick_host_ms) {
  if (w->recorder) return -1;
  char name[32];
  if (record_pick_name("audio%d.wav", name, sizeof name) != 0) return -1;
  int error = 0;
  w->recorder = wav_recorder_open(name, tick_host_ms, &error);
  if (!w->recorder) {
    if (error == -1) std::fprintf(stderr, "Could not open file '%s' for writing!\n", name);
    else std::fprintf(stderr, "Could not start audio writing - internal error!\n");
    return -1;
  }
  std::fprintf(stderr, "Audio writing started [%s].\n", name);
  return 0;
}

void wav_add_event(wav_recording *w, const speaker_event &e, const wav_render_settings &settings) {
  if (!w->recorder || wav_recorder_add(w->recorder, e) == 0) return;
  // The event that did not fit is lost, but its time serves as the stop time, so the last stored
  // state is rendered up to it.
  wav_finish(w, e.time_ms, settings);
  std::fprintf(stderr, "Audio writing stopped - too many speaker events!\n");
}

void wav_finish(wav_recording *w, double stop_ms, const wav_render_settings &settings) {
  if (!w->recorder) return;
  wav_recorder_close(w->recorder, stop_ms, settings);
  w->recorder = nullptr;
}

void wav_toggle(wav_recording *w, double tick_host_ms, const wav_render_settings &settings) {
  if (!w->recorder) {
    wav_start(w, tick_host_ms);
    return;
  }
  wav_finish(w, tick_host_ms, settings);
  std::fprintf(stderr, "Audio writing stopped.\n");
}
