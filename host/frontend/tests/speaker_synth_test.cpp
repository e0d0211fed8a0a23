// The speaker synthesis: the band-limited wave and how events become samples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/frontend/speaker_synth.h"

class SpeakerSynth : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { speaker_synth_build_tables(); }
};

// An independent square wave: the Fourier series up to `harmonics`, in doubles.
static double reference_level(double f, uint32_t p, int rate, int harmonics) {
  double phase = 2 * M_PI * f * p / rate, sum = 0;
  for (int h = 1; h <= harmonics; h += 2) sum += std::sin(h * M_PI / 2) / (h * M_PI) * std::cos(h * phase);
  return 16384 + 16384 * 2 * sum;
}

TEST_F(SpeakerSynth, SquareWaveKeepsTheHarmonicsBelowNyquist) {
  struct {
    double f;
    int harmonics;  // the highest one below half of 48000
  } cases[] = {{1000, 23}, {7000, 3}, {12000, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.f);
    double worst = 0, worst_with_next = 0;
    for (uint32_t p = 0; p < 4800; p++) {
      int got = square_wave_level(c.f, p, 48000);
      worst = std::max(worst, std::fabs(got - reference_level(c.f, p, 48000, c.harmonics)));
      worst_with_next = std::max(worst_with_next, std::fabs(got - reference_level(c.f, p, 48000, c.harmonics + 2)));
    }
    EXPECT_LT(worst, 40);             // table quantisation only
    EXPECT_GT(worst_with_next, 300);  // and not one harmonic more
  }
  // Low notes sum all 511 harmonics: a square wave with flat plateaus at
  // about 8192 and 24576, repeating every period (20 Hz: 2400 samples).
  for (uint32_t p : {100u, 300u, 500u}) {
    EXPECT_NEAR(square_wave_level(20, p, 48000), 24576, 120);
    EXPECT_NEAR(square_wave_level(20, p + 1200, 48000), 8192, 120);
    EXPECT_EQ(square_wave_level(20, p, 48000), square_wave_level(20, p + 2400, 48000));
  }
  // At or above the Nyquist frequency only the centre line remains.
  for (uint32_t p = 0; p < 100; p++) EXPECT_EQ(square_wave_level(30000, p, 48000), 16384);
  EXPECT_EQ(square_wave_level(24000, 7, 48000), 16384);
}

static std::vector<int16_t> render(speaker_synth_state *s, std::vector<speaker_event> *events, int samples,
                                   double now, int volume, int rate = 48000) {
  std::vector<int16_t> out(samples, 0x5555);
  int count = int(events->size());
  speaker_synth_render(s, {rate, true, true}, events->data(), &count, reinterpret_cast<uint8_t *>(out.data()),
                       samples * 2, now, volume);
  events->resize(count);
  return out;
}

static speaker_event tone(double f, double t) { return {SPEAKER_TONE, 0, f, t}; }
static speaker_event silence(double t) { return {SPEAKER_SILENCE, 0, 0, t}; }

static bool all_zero(const std::vector<int16_t> &v, size_t from = 0, size_t to = SIZE_MAX) {
  for (size_t i = from; i < std::min(to, v.size()); i++)
    if (v[i] != 0) return false;
  return true;
}

TEST_F(SpeakerSynth, FirstBufferIsSilentAndKeepsOnlyTheCurrentState) {
  speaker_synth_state s{-1, 0};
  std::vector<speaker_event> ev = {tone(440, 10), silence(20)};
  EXPECT_TRUE(all_zero(render(&s, &ev, 4096, 1000, 60)));
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].kind, SPEAKER_SILENCE);
  EXPECT_EQ(s.cursor_ms, 1000);

  // A tone switched on before the first buffer sounds from the second one on.
  s = {-1, 0};
  ev = {silence(5), tone(440, 10)};
  EXPECT_TRUE(all_zero(render(&s, &ev, 4096, 1000, 60)));
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].time_ms, 1000);
  EXPECT_FALSE(all_zero(render(&s, &ev, 4096, 1085, 60)));
}

TEST_F(SpeakerSynth, NoActivityIsExactSilenceAndTheCursorFollowsTheClock) {
  speaker_synth_state s{500, 0};
  std::vector<speaker_event> ev;
  EXPECT_TRUE(all_zero(render(&s, &ev, 4096, 700, 60)));
  EXPECT_EQ(s.cursor_ms, 700);
  EXPECT_TRUE(all_zero(render(&s, &ev, 4096, 2000, 60)));
  EXPECT_EQ(s.cursor_ms, 2000);
}

TEST_F(SpeakerSynth, ToneAtFullVolumeAndSilentAtZero) {
  speaker_synth_state s{1000, 0};
  std::vector<speaker_event> ev = {tone(1000, 1000)};
  std::vector<int16_t> out = render(&s, &ev, 4800, 1000, 60);
  // The plateaus of a 48-sample period sit at 30 * 256 either side of zero.
  for (int period = 0; period < 100; period++) {
    EXPECT_NEAR(out[period * 48], 7680, 300);
    EXPECT_NEAR(out[period * 48 + 24], -7680, 300);
  }
  ASSERT_EQ(ev.size(), 1u);  // still sounding
  EXPECT_EQ(s.note_phase, 4800u);

  s = {1000, 0};
  ev = {tone(1000, 1000)};
  EXPECT_TRUE(all_zero(render(&s, &ev, 4800, 1000, 0)));
}

TEST_F(SpeakerSynth, EventsSplitTheBufferAndTheLastOneCarriesOn) {
  speaker_synth_state s{1000, 0};
  // 48 samples per ms: silence for 10 ms, tone A for 20 ms, then tone B.
  std::vector<speaker_event> ev = {tone(500, 1010), tone(2000, 1030)};
  std::vector<int16_t> out = render(&s, &ev, 4800, 1000, 60);
  EXPECT_TRUE(all_zero(out, 0, 480));
  EXPECT_FALSE(all_zero(out, 480, 1440));
  // Each tone starts its wave at its own first sample: A (period 96) is high
  // for its first 24 samples, low from 24 to 72; B (period 24) low from 6 to 18.
  EXPECT_GT(out[480 + 10], 0);
  EXPECT_LT(out[480 + 40], 0);
  EXPECT_GT(out[480 + 90], 0);
  EXPECT_GT(out[1440 + 2], 0);
  EXPECT_LT(out[1440 + 12], 0);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].frequency, 2000);
  EXPECT_EQ(ev[0].time_ms, 1000);  // re-stamped at "now"
  EXPECT_EQ(s.cursor_ms, 1000);
  EXPECT_FALSE(all_zero(render(&s, &ev, 4800, 1100, 60)));  // B is still on in the next buffer

  // A silence event ends it and resets the tone's phase.
  ev.push_back(silence(1100 + 50));
  out = render(&s, &ev, 4800, 1100, 60);
  EXPECT_FALSE(all_zero(out, 0, 2400));
  EXPECT_TRUE(all_zero(out, 2400));
  EXPECT_EQ(s.note_phase, 0u);
}

TEST_F(SpeakerSynth, EventsBeyondTheBufferWait) {
  speaker_synth_state s{1000, 0};
  std::vector<speaker_event> ev = {tone(440, 1200), silence(1300)};
  EXPECT_TRUE(all_zero(render(&s, &ev, 4800, 1000, 60)));
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(s.cursor_ms, 1100);  // cursor + 100 ms: the next buffer's start
  EXPECT_EQ(ev[0].time_ms, 1100);
}

TEST_F(SpeakerSynth, EightBitAndUnsignedFormats) {
  struct {
    audio_format fmt;
    int centre;
  } cases[] = {{{48000, false, false}, 128}, {{48000, false, true}, 0}, {{48000, true, false}, 32768}};
  for (auto c : cases) {
    speaker_synth_state s{1000, 0};
    std::vector<speaker_event> ev = {silence(1000), tone(1000, 1050)};
    std::vector<uint8_t> buf(9600, 0x55);
    int count = 2, n = c.fmt.is_16bit ? 4800 : 9600;
    speaker_synth_render(&s, c.fmt, ev.data(), &count, buf.data(), int(buf.size()), 1000, 60);
    auto sample = [&](int i) {
      if (c.fmt.is_16bit) return c.fmt.is_signed ? int(int16_t(buf[2 * i] | buf[2 * i + 1] << 8)) : buf[2 * i] | buf[2 * i + 1] << 8;
      return c.fmt.is_signed ? int(int8_t(buf[i])) : int(buf[i]);
    };
    int split = 2400, swing = c.fmt.is_16bit ? 6000 : 25;
    int lo = 1 << 20, hi = -(1 << 20);
    for (int i = 0; i < n; i++) {
      if (i < split) ASSERT_EQ(sample(i), c.centre) << i;
      else lo = std::min(lo, sample(i)), hi = std::max(hi, sample(i));
    }
    EXPECT_LT(lo, c.centre - swing);
    EXPECT_GT(hi, c.centre + swing);
  }
}
