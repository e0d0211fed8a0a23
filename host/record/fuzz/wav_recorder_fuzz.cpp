// Random speaker event streams into a WAV recording with a small event
// limit: the sanitizers catch any write past the event list, and a full list
// must end the recording cleanly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/frontend/speaker_synth.h"
#include "host/record/wav_recorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool tables = (speaker_synth_build_tables(), true);
  (void)tables;
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  const size_t max_events = 4096u << (next() % 3);
  const wav_render_settings settings{double(next() % 8) / 2, bool(next() & 1)};
  int error = 0;
  double now = 1000 + next();
  wav_recorder *r = wav_recorder_open("fuzz-recording.wav", now, &error);
  if (!r) return 0;
  r->max_events = max_events;
  int32_t insn = 0;
  while (at < size) {
    const uint8_t op = next();
    // Few milliseconds between events keep the rendered audio short.
    now += op % 4 == 0 ? next() % 3 : 0;
    insn = op & 0x80 ? int32_t(next()) : insn + next();  // a new slice restarts the count
    const speaker_event e{uint8_t(op & 1), insn, 20.0 + next() * 120.0, now};
    for (int repeat = (op >> 1) % 8 == 0 ? 600 : 1; repeat > 0; repeat--)
      if (wav_recorder_add(r, e) != 0) {
        wav_recorder_close(r, now, settings);
        return 0;
      }
  }
  wav_recorder_close(r, now + next() % 4, settings);
  return 0;
}
