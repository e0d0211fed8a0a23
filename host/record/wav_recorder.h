// Ctrl+F6 WAV recordings of the PC speaker: 16-bit mono PCM at 48000 samples
// per second. The recorder keeps its own copy of every speaker event and
// renders them all when the recording stops, with the band-limited square
// wave of live playback at a fixed level (whatever the volume), applying the
// per-note minimum duration itself on the raw event times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/pc/machine_api.h"  // speaker_event

constexpr int WAV_RATE = 48000;

// The playback settings the rendering follows, as they are at the stop.
struct wav_render_settings {
  double note_delay_ms;  // per-note minimum duration (1.0 by default)
  bool step_sound;       // very short clicks stay short
};

struct wav_recorder {
  std::FILE *file;
  double cursor_ms;  // host time up to which samples have been written
  speaker_event *events;
  size_t count, capacity;  // the array holds capacity + 1 records: the last is
                           // kept for the off event the stop appends
  uint32_t phase;          // samples of the current tone rendered so far
  bool previous_on;
  int32_t previous_counter;
  double previous_frequency;
  // Events the recording may hold (WAV_MAX_EVENTS from the open; tests set
  // less); beyond it (or when memory runs out) the recording stops.
  size_t max_events;
  char io_buffer[64 * 1024];
};

// Large enough for hours of busy music.
constexpr size_t WAV_MAX_EVENTS = size_t(1) << 26;

// Creates the file at path and writes the header with empty sizes; samples
// start at host time start_ms (whole milliseconds). Returns nullptr when the
// file cannot be created (-1 in *error) or the recorder allocated (-2).
wav_recorder *wav_recorder_open(const char *path, double start_ms, int *error);

// Keeps a copy of an event. Returns 0, or -1 when the list cannot grow (the
// event is not kept; the recording should be stopped).
int wav_recorder_add(wav_recorder *r, const speaker_event &e);

// Renders every event up to stop_ms, patches the header and closes the file.
void wav_recorder_close(wav_recorder *r, double stop_ms, const wav_render_settings &settings);

// The Ctrl+F6 recording of the program that owns the machine (quon86 keeps
// one): started and stopped with the hot key on the main thread; events
// arrive from the thread that produced them. All under machine_lock. Host
// times are whole milliseconds of tick_host_ms.
struct wav_recording {
  wav_recorder *recorder;  // null while none is active
};

bool wav_active(const wav_recording *w);

// Picks the first free audio%d.wav and starts recording; prints what happened.
int wav_start(wav_recording *w, double tick_host_ms);

// The speaker stream's tap: called for every event appended while a
// recording is active, with the event's time as the integer part of
// tick_host_ms. When the list cannot grow, the recording stops there with a
// message, and the file is complete up to that event.
void wav_add_event(wav_recording *w, const speaker_event &e, const wav_render_settings &settings);

// Stops an active recording at stop_ms (also at shutdown); nothing otherwise.
void wav_finish(wav_recording *w, double stop_ms, const wav_render_settings &settings);

// The Ctrl+F6 key: starts a recording, or stops the active one and prints
// "Audio writing stopped.".
void wav_toggle(wav_recording *w, double tick_host_ms, const wav_render_settings &settings);
