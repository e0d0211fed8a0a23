// The key queue: a slot per press, a full queue, take/peek order, and the
// held key's repeats against the timer.
#include <gtest/gtest.h>

#include <vector>

#include "host/pc/key_queue.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

std::vector<uint16_t> queued(machine_state *m) {
  std::vector<uint16_t> out;
  for (const key_entry &k : m->dev.key_slots)
    if (k.scancode != KEY_NONE) out.push_back(k.scancode);
  return out;
}

TEST(KeyQueue, EveryPressQueuesInOrderAndAFullQueueDropsTheNext) {
  pc_test_machine t;
  machine_state *m = t.m;
  key_queue_push(m, 'a', 0x1E, 0);
  key_queue_release(m, 0x1E);
  key_queue_push(m, 'a', 0x1E, 0);  // pressed again while the first 'a' waits: both count
  key_queue_release(m, 0x1E);
  key_queue_push(m, 'b', 0x30, 0);
  key_queue_release(m, 0x30);
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x1E, 0x1E, 0x30}));
  key_queue_push(m, 'b', 0x30, 0);
  key_queue_push(m, 'b', 0x30, 0);  // the same key still held: nothing (repeats come from the timer)
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x1E, 0x1E, 0x30, 0x30}));
  key_entry first;
  ASSERT_TRUE(key_queue_take(m, &first));
  key_queue_release(m, 0x30);
  for (uint16_t s = 0x10; s < 0x15; s++) {
    key_queue_push(m, 0, s, 0);
    key_queue_release(m, s);
  }
  EXPECT_EQ(queued(m).size(), 8u);
  key_queue_push(m, 0, 0x40, 0);  // a ninth distinct key is lost
  EXPECT_EQ(queued(m).size(), 8u);
  key_entry k;
  ASSERT_TRUE(key_queue_peek(m, &k));
  EXPECT_EQ(k.scancode, 0x1E);
  ASSERT_TRUE(key_queue_take(m, &k));
  EXPECT_EQ(k.character, 'a');
  ASSERT_TRUE(key_queue_take(m, &k));
  EXPECT_EQ(k.scancode, 0x30);
  EXPECT_EQ(queued(m).size(), 6u);
  EXPECT_EQ(m->dev.key_slots[7].scancode, KEY_NONE);
  key_queue_push(m, 200, 0x41, 0);  // characters above 127 are kept as 0
  EXPECT_EQ(m->dev.held_key.character, 0);
}

// Repeat timing: the first repeat after the delay, then one per interval,
// each at the first tick on or after its due time.
TEST(KeyQueue, RepeatsFollowDelayAndInterval) {
  struct {
    int32_t delay, interval;
    std::vector<uint32_t> ticks_ms;
    std::vector<uint32_t> repeats_at;
  } cases[] = {
      {500, 100, {100, 400, 499, 500, 560, 599, 600, 655, 700, 800}, {500, 600, 700, 800}},
      {500, 100, {550, 649, 650, 1000}, {550, 650, 1000}},
      {250, 0, {249, 250, 300, 1000}, {250}},  // interval 0: one repeat only
      {750, 33, {700, 760, 790, 793, 830}, {760, 793, 830}},
  };
  for (const auto &c : cases) {
    pc_test_machine t;
    machine_state *m = t.m;
    m->dev.repeat_delay_ms = c.delay;
    m->dev.repeat_interval_ms = c.interval;
    key_queue_push(m, 'x', 0x2D, 0);
    key_entry k;
    key_queue_take(m, &k);
    std::vector<uint32_t> repeats;
    for (uint32_t now : c.ticks_ms) {
      key_queue_repeat(m, now);
      if (key_queue_take(m, &k)) repeats.push_back(now);
    }
    EXPECT_EQ(repeats, c.repeats_at) << c.delay << "/" << c.interval;
  }
}

TEST(KeyQueue, ReleasingARepeatingKeyDropsItsQueuedRepeats) {
  pc_test_machine t;
  machine_state *m = t.m;
  key_queue_push(m, 'x', 0x2D, 0);
  key_queue_release(m, 0x2D);  // not repeating yet: the press stays queued
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x2D}));
  key_queue_push(m, 'y', 0x15, 0);
  key_queue_repeat(m, 500);  // y repeats into the slot after x
  key_queue_push(m, 'z', 0x2C, 500);
  key_queue_release(m, 0x2C);
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x2D, 0x15, 0x2C}));
  key_queue_release(m, 0x15);  // y is no longer held: releasing it changes nothing
  EXPECT_EQ(queued(m).size(), 3u);

  key_queue_push(m, 'w', 0x11, 1000);
  key_queue_repeat(m, 1500);
  key_queue_repeat(m, 1600);  // repeats of the held key collapse into its waiting press
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x2D, 0x15, 0x2C, 0x11}));
  key_queue_release(m, 0x11);  // w repeated: its queued entries go, the others stay in order
  EXPECT_EQ(queued(m), (std::vector<uint16_t>{0x2D, 0x15, 0x2C}));
  key_queue_repeat(m, 2000);
  EXPECT_EQ(queued(m).size(), 3u);  // no held key, no repeats
}

}  // namespace
