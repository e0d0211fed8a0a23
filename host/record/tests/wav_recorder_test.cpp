// WAV recordings are measured with sox: soxi for the header and length, stat
// for levels, and its raw decoding for individual samples.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/frontend/speaker_synth.h"
#include "host/record/wav_recorder.h"
#include "test_support.h"

namespace {

class Wav : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    speaker_synth_build_tables();
  }

  // Records the events into path and closes at stop_ms.
  void record(double start_ms, const std::vector<speaker_event> &events, double stop_ms,
              wav_render_settings settings = {1.0, true}) {
    int error = 0;
    wav_recorder *r = wav_recorder_open(path.c_str(), start_ms, &error);
    ASSERT_NE(r, nullptr);
    for (const speaker_event &e : events) ASSERT_EQ(wav_recorder_add(r, e), 0);
    wav_recorder_close(r, stop_ms, settings);
  }

  // The samples as sox decodes them.
  std::vector<int16_t> samples(const std::string &file) {
    run_output("sox " + file + " -t s16 -e signed -b 16 -L " + file + ".raw");
    std::vector<uint8_t> raw = read_file(file + ".raw");
    std::vector<int16_t> out(raw.size() / 2);
    for (size_t i = 0; i < out.size(); i++) out[i] = int16_t(raw[2 * i] | raw[2 * i + 1] << 8);
    return out;
  }

  // One field of `sox FILE -n stat`.
  double stat(const std::string &file, const std::string &field) {
    std::istringstream in(run_output("sox " + file + " -n stat 2>&1"));
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(line.find(':') + 1));
    ADD_FAILURE() << "no " << field;
    return NAN;
  }

  std::string path = "rec.wav";
  wav_recording w{};  // the recording the program keeps beside the machine
};

speaker_event tone(double hz, int32_t insn, double t) { return {SPEAKER_TONE, insn, hz, t}; }
speaker_event silence(int32_t insn, double t) { return {SPEAKER_SILENCE, insn, 0.0, t}; }

TEST_F(Wav, SilentRecordingLastsFromStartToStopTick) {
  record(1000.7, {}, 1500.0);
  std::string info;
  for (const char *field : {"-r", "-c", "-b", "-s", "-e"}) info += run_output(std::string("soxi ") + field + " " + path);
  EXPECT_EQ(info, "48000\n1\n16\n24000\nSigned Integer PCM\n");
  EXPECT_EQ(stat(path, "Maximum amplitude"), 0.0);
  EXPECT_EQ(stat(path, "Minimum amplitude"), 0.0);
  std::vector<uint8_t> bytes = read_file(path);
  ASSERT_EQ(bytes.size(), 44u + 48000u);
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24; };
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(u32(28), 96000u);
  EXPECT_EQ(bytes[32] | bytes[33] << 8, 2);
  EXPECT_EQ(u32(40), 48000u);
}

// 200 ms of a 1 kHz tone between two ticks: 9600 samples of a band-limited
// square wave swinging about ±13184, one period every 48 samples.
TEST_F(Wav, OneKilohertzToneForTwoHundredMilliseconds) {
  record(2000, {tone(1000.0, 500, 2000)}, 2200);
  EXPECT_EQ(run_output("soxi -s " + path), "9600\n");
  EXPECT_NEAR(stat(path, "RMS     amplitude"), 13184 / 32768.0, 0.01);
  EXPECT_LT(stat(path, "Maximum amplitude"), 26368 / 32768.0);
  std::vector<int16_t> s = samples(path);
  ASSERT_EQ(s.size(), 9600u);
  std::vector<int> magnitude;
  int rising = 0;
  for (size_t i = 0; i < s.size(); i++) {
    magnitude.push_back(std::abs(int(s[i])));
    if (i > 0 && s[i - 1] < 0 && s[i] >= 0) rising++;
  }
  std::nth_element(magnitude.begin(), magnitude.begin() + long(magnitude.size() / 2), magnitude.end());
  EXPECT_NEAR(magnitude[magnitude.size() / 2], 13184, 700);
  EXPECT_EQ(rising, 200);
}

// Each case starts a 1 kHz tone at tick stamp 3000 and follows it, at the
// same stamp, with the event given; the second event's own sound is silent
// (a tone above the Nyquist frequency, or an off). How many samples the
// first tone lasts shows whether and how the minimum duration applied.
TEST_F(Wav, MinimumDurationOfNotesAtTheSameTick) {
  struct {
    const char *name;
    speaker_event second;
    wav_render_settings settings;
    size_t first_lasts;
  } cases[] = {
      {"tones 32 or more instructions apart: one note delay", tone(30000, 132, 3000), {1.0, true}, 48},
      {"tones closer: two sample periods, lost to the whole ms", tone(30000, 131, 3000), {1.0, true}, 0},
      {"a new slice in between: no minimum", tone(30000, 50, 3000), {1.0, true}, 0},
      {"note delay 2.5 ms counts whole milliseconds", tone(30000, 500, 3000), {2.5, true}, 96},
      {"a short click with step sound stays short", silence(110, 3000), {1.0, true}, 0},
      {"an off far enough away waits the note delay", silence(300, 3000), {1.0, true}, 48},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    record(3000, {tone(1000, 100, 3000), c.second}, 3010, c.settings);
    std::vector<int16_t> s = samples(path);
    ASSERT_EQ(s.size(), 480u);
    size_t last_sound = 0;
    for (size_t i = 0; i < s.size(); i++)
      if (s[i] != 0) last_sound = i + 1;
    EXPECT_EQ(last_sound, c.first_lasts);
  }
}

// Tone, off, the same tone again, all at one stamp: the note sounds its
// minimum, then a gap of the note delay separates the repeat.
TEST_F(Wav, RepeatedNoteIsSeparatedByAGap) {
  record(3000, {tone(1000, 100, 3000), silence(200, 3000), tone(1000, 300, 3000)}, 3010);
  std::vector<int16_t> s = samples(path);
  ASSERT_EQ(s.size(), 480u);
  auto sounding = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to; i++) n += s[i] != 0;
    return n;
  };
  EXPECT_GE(sounding(0, 48), 44);
  EXPECT_EQ(sounding(48, 96), 0);
  EXPECT_GE(sounding(96, 480), 360);  // all but the exact zero crossings
  EXPECT_GT(s[96], 12000);  // the repeat starts again in the middle of its high half
}

TEST_F(Wav, HotKeyStartsAndStopsWithMessagesAndFreeNames) {
  ::testing::internal::CaptureStderr();
  wav_toggle(&w, 100, {1.0, true});
  EXPECT_TRUE(wav_active(&w));
  wav_add_event(&w, tone(440, 10, 150), {1.0, true});
  wav_toggle(&w, 200, {1.0, true});
  EXPECT_FALSE(wav_active(&w));
  wav_toggle(&w, 300, {1.0, true});
  wav_finish(&w, 310, {1.0, true});  // shutdown: no message
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Audio writing started [audio0.wav].\n"
            "Audio writing stopped.\n"
            "Audio writing started [audio1.wav].\n");
  EXPECT_EQ(run_output("soxi -s audio0.wav audio1.wav"), "4800\n480\n");
  EXPECT_GT(stat("audio0.wav", "Maximum amplitude"), 0.3);
}

TEST_F(Wav, AllTenThousandNamesTaken) {
  for (int n = 0; n < 10000; n++) std::fclose(std::fopen(("audio" + std::to_string(n) + ".wav").c_str(), "wb"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(wav_start(&w, 0), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Could not generate filename to write to!\n");
  EXPECT_FALSE(wav_active(&w));
}

// When the event list cannot grow the recording stops at that event, says
// so, and leaves a complete file of everything up to it.
TEST_F(Wav, FullEventListStopsTheRecordingWithAValidFile) {
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(wav_start(&w, 0), 0);
  w.recorder->max_events = 4096;
  for (int i = 0; i < 5000 && wav_active(&w); i++)
    wav_add_event(&w, i % 2 ? silence(i * 100, i) : tone(500 + i, i * 100, i), {1.0, true});
  EXPECT_FALSE(wav_active(&w));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Audio writing started [audio0.wav].\n"
            "Audio writing stopped - too many speaker events!\n");
  // Events 0..4095 were kept; the recording ends at event 4096's stamp.
  EXPECT_EQ(run_output("soxi -s audio0.wav"), std::to_string(4096 * 48) + "\n");
  EXPECT_GT(stat("audio0.wav", "RMS     amplitude"), 0.1);
}

}  // namespace
