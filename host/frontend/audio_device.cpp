#include "host/frontend/audio_device.h"

#include <SDL.h>

#include <mutex>

#include "host/frontend/speaker_synth.h"
#include "host/pc/speaker.h"

std::atomic<uint8_t> volume_level{12};

namespace {
SDL_AudioDeviceID device;
audio_format format;
speaker_synth_state synth;

void audio_callback(void *userdata, Uint8 *buffer, int bytes) {
  auto *s = static_cast<speaker_stream *>(userdata);
  const double now = SDL_GetTicks();
  std::lock_guard<std::mutex> hold(s->lock);
  speaker_synth_render(&synth, format, s->events, &s->count, buffer, bytes, now, volume_level.load());
  s->taken = 0;  // the callback is the stream's only consumer while it runs
  s->play_cursor_ms = synth.cursor_ms;
  s->overrun_reported = false;
}
}  // namespace

bool audio_open(speaker_stream *stream) {
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16LSB;
  want.channels = 1;
  want.samples = 4096;
  want.callback = audio_callback;
  want.userdata = stream;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_Log("Could not open audio device! %s", SDL_GetError());
    return false;
  }
  format.rate = have.freq;
  format.is_16bit = SDL_AUDIO_BITSIZE(have.format) == 16;
  format.is_signed = have.format == AUDIO_S8 || have.format == AUDIO_S16LSB;
  std::lock_guard<std::mutex> hold(stream->lock);
  stream->sample_rate = format.rate;
  return true;
}

bool audio_is_open() { return device != 0; }

void audio_start(speaker_stream *stream, double note_delay_ms) {
  {
    std::lock_guard<std::mutex> hold(stream->lock);
    synth = {-1, 0};
    stream->play_cursor_ms = -1;
    if (note_delay_ms >= 0) stream->note_delay_ms = note_delay_ms;
  }
  SDL_PauseAudioDevice(device, 0);
}

void audio_close() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
}
