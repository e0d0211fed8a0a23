#include "host/frontend/audio_device.h"

#include <SDL.h>

#include "host/frontend/speaker_synth.h"
#include "host/pc/machine_api.h"

std::atomic<uint8_t> volume_level{12};

namespace {
SDL_AudioDeviceID device;
audio_format format;
speaker_synth_state synth;

struct callback_buffer {
  Uint8 *bytes;
  int size;
  double now_ms;
};

double render_buffer(void *ctx, speaker_event *events, int *count) {
  auto *b = static_cast<callback_buffer *>(ctx);
  speaker_synth_render(&synth, format, events, count, b->bytes, b->size, b->now_ms, volume_level.load());
  return synth.cursor_ms;
}

void audio_callback(void *userdata, Uint8 *buffer, int bytes) {
  callback_buffer b{buffer, bytes, double(SDL_GetTicks())};
  machine_audio_render(static_cast<machine_state *>(userdata), render_buffer, &b);
}
}  // namespace

bool audio_open(machine_state *m) {
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = 4096;
  want.callback = audio_callback;
  want.userdata = m;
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
  device = 0;
}
