// Speaker events from the timer and gate ports, the per-note delay rule,
// the stream's bound when nobody plays it, and the recorder's tap.
#include <gtest/gtest.h>

#include <vector>

#include "host/pc/machine_api.h"
#include "host/pc/ports.h"
#include "host/pc/speaker.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

std::vector<speaker_event> take_all(machine_state *m) {
  // Room for a full stream, so one call takes everything waiting; the vector then shrinks to the
  // number of events returned.
  std::vector<speaker_event> out(SPEAKER_STREAM_LIMIT);
  out.resize(size_t(machine_take_speaker_events(m, out.data(), int(out.size()))));
  return out;
}

// Programs timer channel 2 as a square wave, then sends the divisor low byte first, as that
// control word demands: 3000 is 0x0BB8, so 0xB8 goes out before 0x0B.
void set_divisor(machine_state *m, uint16_t divisor) {
  pc_port_out(m, 0x43, 0xB6);
  pc_port_out(m, 0x42, divisor & 0xFF);
  pc_port_out(m, 0x42, divisor >> 8);
}

TEST(SpeakerPorts, ToneNeedsTheGateOpenBeforeTheDivisor) {
  pc_test_machine t;
  machine_state *m = t.m;
  set_divisor(m, 3000);  // gate closed: no tone
  EXPECT_TRUE(take_all(m).empty());
  pc_port_out(m, 0x61, 0x03);  // opening the gate emits nothing by itself
  EXPECT_TRUE(take_all(m).empty());
  // The same divisor as before, 3000, now with the gate open: only this write yields a tone, of
  // about 397.7 Hz.
  set_divisor(m, 0x0BB8);
  auto e = take_all(m);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, SPEAKER_TONE);
  EXPECT_NEAR(e[0].frequency, 1193182.0 / 3000, 1e-9);
  pc_port_out(m, 0x42, 0x10);  // half a divisor: nothing yet
  EXPECT_TRUE(take_all(m).empty());
  // The high byte completes the divisor 0x0010. No new control word is needed, as the channel
  // still expects low and high bytes in turn.
  pc_port_out(m, 0x42, 0x00);
  e = take_all(m);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NEAR(e[0].frequency, 1193182.0 / 0x10, 1e-9);
  EXPECT_EQ(pc_port_in(m, 0x61), 0x03);
  // Clears the speaker data bit and leaves the timer gate bit set; losing one of the two is enough
  // for a silence.
  pc_port_out(m, 0x61, 0x01);
  e = take_all(m);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].kind, SPEAKER_SILENCE);
}

struct emit_step {
  // In the table below, 1 is a tone and 0 a silence.
  uint8_t kind;
  double frequency;
  // The only measure of distance between events of one tick, since the host time stands still. A
  // count lower than the one before means a new slice.
  uint32_t insn_count;
};

// Each case: events emitted in one tick (tick_host_ms 1000) and the times
// they take effect after the per-note rule.
TEST(SpeakerStream, PerNoteDelayKeepsShortNotesAudible) {
  const double sample = 2000.0 / 48000;  // two sample periods
  struct {
    const char *what;
    bool step_sound;
    double note_delay;
    std::vector<emit_step> steps;
    // Delays add up from the predecessor's adjusted time: tones at counts 100, 500 and 900 land on
    // 1000, 1001 and 1002. Only 10 instructions apart, the second moves by just two sample
    // periods. A different note after a silence is not delayed, so its time can be earlier than
    // that of the silence.
    std::vector<double> times;
  } cases[] = {
      {"tones 10 instructions apart", true, 1.0, {{1, 440, 100}, {1, 660, 110}}, {1000, 1000 + sample}},
      {"tones far apart in one tick", true, 1.0, {{1, 440, 100}, {1, 660, 500}, {1, 880, 900}}, {1000, 1001, 1002}},
      {"a click stays short", true, 1.0, {{1, 440, 100}, {0, 0, 105}}, {1000, 1000}},
      {"without step sound the click is held", false, 1.0, {{1, 440, 100}, {0, 0, 105}}, {1000, 1000 + sample}},
      {"the same note struck again", true, 1.0, {{1, 440, 100}, {0, 0, 200}, {1, 440, 300}}, {1000, 1001, 1002}},
      {"another note after a silence", true, 1.0, {{1, 440, 100}, {0, 0, 200}, {1, 660, 300}}, {1000, 1001, 1000}},
      {"a new slice began", true, 1.0, {{1, 440, 100}, {1, 660, 5}}, {1000, 1000}},
      {"-D 0", true, 0.0, {{1, 440, 100}, {1, 660, 500}}, {1000, 1000}},
      {"-D 2.5", true, 2.5, {{1, 440, 100}, {0, 0, 500}, {1, 440, 900}}, {1000, 1002.5, 1005}},
  };
  for (const auto &c : cases) {
    // A new machine for each case, because the rule remembers earlier events and would carry them
    // into the next case.
    pc_test_machine t;
    machine_state *m = t.m;
    machine_set_step_sound(m, c.step_sound);
    machine_set_note_delay(m, c.note_delay);
    m->dev.tick_host_ms = 1000.7;  // stamped as whole milliseconds
    for (const auto &s : c.steps) {
      m->insn_count = s.insn_count;
      speaker_emit(m, s.kind, s.frequency);
    }
    auto e = take_all(m);
    ASSERT_EQ(e.size(), c.times.size()) << c.what;
    for (size_t i = 0; i < e.size(); i++) EXPECT_NEAR(e[i].time_ms, c.times[i], 1e-9) << c.what << " #" << i;
  }
}

TEST(SpeakerStream, RuleSeesPredecessorsAcrossTakes) {
  pc_test_machine t;
  machine_state *m = t.m;
  m->dev.tick_host_ms = 50;
  m->insn_count = 100;
  speaker_emit(m, SPEAKER_TONE, 440);
  m->insn_count = 200;
  speaker_emit(m, SPEAKER_SILENCE, 0);
  EXPECT_EQ(take_all(m).size(), 2u);
  m->insn_count = 300;
  speaker_emit(m, SPEAKER_TONE, 440);  // the same note again, after a take
  auto e = take_all(m);
  ASSERT_EQ(e.size(), 1u);
  // Tone at 50, silence at 51, this tone at 52. Had the take wiped the rule's memory, it would be
  // stamped 50.
  EXPECT_DOUBLE_EQ(e[0].time_ms, 52);
}

TEST(SpeakerStream, SilenceIsNotStampedBeforeWhatWasPlayed) {
  pc_test_machine t;
  machine_state *m = t.m;
  m->dev.tick_host_ms = 100;
  // Playback has already run past the current tick's time.
  m->dev.speaker->play_cursor_ms = 180.5;
  speaker_emit(m, SPEAKER_TONE, 440);
  m->insn_count = 1000;
  speaker_emit(m, SPEAKER_SILENCE, 0);
  auto e = take_all(m);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_DOUBLE_EQ(e[0].time_ms, 100);  // tones keep the tick time
  // The tick and the note delay alone would put the silence near 101, behind the cursor; it moves
  // up to the cursor's 180.5, in whole milliseconds.
  EXPECT_DOUBLE_EQ(e[1].time_ms, 180);
}

TEST(SpeakerStream, StaysBoundedWithoutAConsumerAndKeepsTheNewest) {
  pc_test_machine t;
  machine_state *m = t.m;
  // Enough to overflow the stream several times, with an odd remainder so the end does not fall on
  // a multiple of the limit.
  const int total = SPEAKER_STREAM_LIMIT * 3 + 17;
  for (int i = 0; i < total; i++) {
    m->insn_count = uint32_t(i);
    m->dev.tick_host_ms = i / 100;
    speaker_emit(m, SPEAKER_TONE, 100.0 + i);
  }
  EXPECT_LE(m->dev.speaker->count, SPEAKER_STREAM_LIMIT);
  EXPECT_LE(m->dev.speaker->capacity, SPEAKER_STREAM_LIMIT);
  auto e = take_all(m);
  ASSERT_FALSE(e.empty());
  EXPECT_DOUBLE_EQ(e.back().frequency, 100.0 + total - 1);
  // Frequencies were emitted 1 apart, so steps of exactly 1 up to the last one show that only the
  // oldest events were dropped, with no gap in the middle.
  for (size_t i = 1; i < e.size(); i++) EXPECT_DOUBLE_EQ(e[i].frequency, e[i - 1].frequency + 1) << i;
}

TEST(SpeakerStream, TapGetsEveryEventUnadjusted) {
  pc_test_machine t;
  machine_state *m = t.m;
  // Static because a lambda passed as a plain function pointer cannot capture; it outlives the
  // test, hence the clear.
  static std::vector<speaker_event> tapped;
  tapped.clear();
  machine_set_speaker_tap(m, [](void *, const speaker_event *e) { tapped.push_back(*e); }, nullptr);
  m->dev.tick_host_ms = 400.9;
  m->insn_count = 10;
  speaker_emit(m, SPEAKER_TONE, 440);
  m->insn_count = 500;
  speaker_emit(m, SPEAKER_TONE, 880);  // adjusted to 401 in the stream
  // With the tap removed, the silence that follows reaches the stream but not the tapped list,
  // which stays at two.
  machine_set_speaker_tap(m, nullptr, nullptr);
  speaker_emit(m, SPEAKER_SILENCE, 0);
  ASSERT_EQ(tapped.size(), 2u);
  EXPECT_DOUBLE_EQ(tapped[1].time_ms, 400);
  EXPECT_EQ(tapped[1].insn_count, 500);
  EXPECT_DOUBLE_EQ(tapped[1].frequency, 880);
  EXPECT_DOUBLE_EQ(take_all(m)[1].time_ms, 401);
}

}  // namespace
