/*
 * Plays the speaker event stream of one machine through SDL. audio_open fills the feed and opens
 * the device paused; audio_start resets the synthesiser and unpauses it. From then on SDL's
 * callback goes through machine_audio_render, with render_buffer turning events into samples and
 * returning the play cursor.
 */
#include "host/frontend/audio_device.h"

#include <SDL.h>

#include "host/frontend/speaker_synth.h"
#include "host/pc/machine_api.h"

namespace {
SDL_AudioDeviceID device;
audio_format format;
speaker_synth_state synth;
// What the open device plays: the machine's speaker at the program's volume.
struct audio_feed {
  machine_state *m;
  const speaker_volume *volume;
};
// SDL keeps a pointer to this for its callbacks, so it must outlive audio_open.
audio_feed feed;

struct callback_buffer {
  Uint8 *bytes;
  int size;
  double now_ms;
  int volume;
};

double render_buffer(void *ctx, speaker_event *events, int *count) {
  auto *b = static_cast<callback_buffer *>(ctx);
  speaker_synth_render(&synth, format, events, count, b->bytes, b->size, b->now_ms, b->volume);
  return synth.cursor_ms;
}

void audio_callback(void *userdata, Uint8 *buffer, int bytes) {
  auto *f = static_cast<audio_feed *>(userdata);
  callback_buffer b{buffer, bytes, double(SDL_GetTicks()), f->volume->load()};
  machine_audio_render(f->m, render_buffer, &b);
}
}  // namespace

bool audio_open(machine_state *m, const speaker_volume *volume) {
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  // At 48000 Hz one buffer lasts about 85 ms.
  want.samples = 4096;
  want.callback = audio_callback;
  feed = {m, volume};
  want.userdata = &feed;
  // Only the rate may differ from the request, so the rate SDL reports back is the one used for
  // synthesis and passed to the machine.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_Log("Could not open audio device! %s", SDL_GetError());
    return false;
  }
  format.rate = have.freq;
  format.is_16bit = SDL_AUDIO_BITSIZE(have.format) == 16;
  format.is_signed = have.format == AUDIO_S8 || have.format == AUDIO_S16LSB;
  machine_set_sample_rate(m, format.rate);
  return true;
}

bool audio_is_open() { return device != 0; }

void audio_start(machine_state *m, double note_delay_ms) {
  synth = {-1, 0};  // the device is still paused: no callback runs yet
  machine_audio_start(m, note_delay_ms);
  SDL_PauseAudioDevice(device, 0);
}

void audio_close() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  // Zero marks a closed device, so a second audio_close returns at once.
  device = 0;
}
