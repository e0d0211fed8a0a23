// The real-time executor's rules on a fake host clock: timer catch-up, the
// self-tuning slice budget, step results, halting, the game port, and the
// thread's fast-forward and shutdown.
#include "host/cpu/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/pc/machine_api.h"

namespace {

std::atomic<uint32_t> fake_ms{0};
std::atomic<uint32_t> fake_step{0};  // added to the clock at every reading
uint32_t fake_now() { return fake_ms.fetch_add(fake_step) + fake_step; }

struct executor_fixture : ::testing::Test {
  std::unique_ptr<machine_state> machine{new machine_state()};
  machine_state *m = machine.get();
  executor_state e;
  void SetUp() override {
    ASSERT_EQ(machine_init(m, -1), 0);
    machine_set_time(m, 0, 0);
    fake_ms = 0;
    fake_step = 0;
    e.now_ms = fake_now;
    executor_init(&e, m);
  }
  void TearDown() override { machine_release(m); }
  void load(const char *program, const char *tail = "") {
    const std::string file = std::string(PC_TEST_PROGRAMS) + "/" + program;
    ASSERT_EQ(machine_load_host_program(m, file.c_str(), tail), MACHINE_OK);
  }
};

// After a 300 ms stall the next callback delivers the missed ticks back to
// back and the emulated clock is where it should be.
TEST_F(executor_fixture, TimerCatchesUpAfterAStall) {
  e.tick_start_ms = 1000;
  EXPECT_EQ(timer_catch_up(&e, 1054), 55u);  // on time: next at 109.8 ms
  EXPECT_EQ(m->irq_count, 1);
  EXPECT_EQ(timer_catch_up(&e, 1054 + 55 + 300), 30u);  // 300 ms late
  EXPECT_EQ(m->irq_count, 7);  // six ticks in that one call: all that were due by then
  EXPECT_NEAR(m->clock_ms, 7 * TIMER_PERIOD_MS, 1e-9);
  EXPECT_EQ(timer_catch_up(&e, 1439), 55u);
  // Back on schedule: each callback comes when the next tick is due.
  uint32_t at = 1439 + 55;
  for (int i = 0; i < 175; i++) at += timer_catch_up(&e, at);
  EXPECT_NEAR(e.tick_accum_ms, 183 * TIMER_PERIOD_MS, 1e-6);
  EXPECT_EQ(int64_t(at - e.tick_start_ms), int64_t(e.tick_accum_ms + TIMER_PERIOD_MS));
}

TEST_F(executor_fixture, TimerStopsWhenTheProgramEnds) {
  e.running = false;
  EXPECT_EQ(timer_callback(54, &e), 0u);
  e.running = true;
  EXPECT_GT(timer_callback(54, &e), 0u);
}

TEST_F(executor_fixture, SliceBudgetGrowsWhenFastAndShrinksToItsFloorWhenSlow) {
  load("SPIN.COM");
  fake_step = 0;  // slices take no time
  for (int i = 0; i < 5; i++) EXPECT_EQ(executor_slice(&e), 0);
  EXPECT_EQ(e.slice_budget, 1000 * 20 / 19 * 20 / 19 * 20 / 19 * 20 / 19 * 20 / 19);
  uint32_t before = m->insn_count;
  EXPECT_EQ(executor_slice(&e), 0);
  EXPECT_EQ(m->insn_count - before, uint32_t(1000 * 20 / 19 * 20 / 19 * 20 / 19 * 20 / 19 * 20 / 19) + 1);
  fake_step = 5;  // a slice now takes 5 ms
  for (int i = 0; i < 40; i++) executor_slice(&e);
  int32_t floor = e.slice_budget;  // stops shrinking once at or below 524
  EXPECT_LE(floor, 524);
  EXPECT_GT(floor, 524 * 19 / 20);
  executor_slice(&e);
  EXPECT_EQ(e.slice_budget, floor);
  fake_step = 2;  // 2 ms: left alone
  executor_slice(&e);
  EXPECT_EQ(e.slice_budget, floor);
  fake_step = 1;  // 1 ms: grows again
  executor_slice(&e);
  EXPECT_EQ(e.slice_budget, floor * 20 / 19);
}

TEST_F(executor_fixture, WaitsSleepAndResetTheCounterAndStopEnds) {
  load("SLEEPTICKS.COM", "1");
  e.running = true;
  int r = executor_slice(&e);
  EXPECT_EQ(r, 1000);  // the program's one-second sleep
  EXPECT_EQ(m->insn_count, 0u);
  // Ticks wake it; after four of them it ends.
  for (int i = 0; i < 4; i++) {
    timer_catch_up(&e, fake_ms);
    while (executor_slice(&e) == 0 && e.running) {
    }
  }
  EXPECT_FALSE(e.running);
  EXPECT_EQ(mem_read16(m, 0xB8000), 4);
}

TEST_F(executor_fixture, HaltedMachineIdlesUntilItCanTakeAnInterrupt) {
  load("HALTOFF.COM");
  EXPECT_EQ(executor_slice(&e), 0);  // CLI, HLT
  EXPECT_TRUE(m->halted);
  EXPECT_EQ(executor_slice(&e), EXECUTOR_IDLE);
  timer_catch_up(&e, 54);  // vector 8 queued, IF clear
  EXPECT_EQ(executor_slice(&e), EXECUTOR_IDLE);
  EXPECT_TRUE(m->halted);
  m->flags |= FLAG_IF;  // as if the program had allowed interrupts
  EXPECT_EQ(executor_slice(&e), 0);
  EXPECT_FALSE(m->halted);
}

TEST_F(executor_fixture, GamePortMeasurementIsNeverSplitAcrossSlices) {
  load("JOYSTICK.COM");
  e.slice_budget = 10;
  fake_step = 10;  // slow slices: the budget stays small
  e.running = true;
  int slices = 0;
  while (e.running && slices < 1000) {
    executor_slice(&e);
    EXPECT_EQ(m->slice_holds, 0) << "slice " << slices;
    slices++;
  }
  EXPECT_FALSE(e.running);
  EXPECT_EQ(mem_read16(m, 0xB8000), 255);
}

// The thread itself: with fast forward held, every wait is one tick at once,
// so the program's tick handler runs without any timer and the program ends.
TEST_F(executor_fixture, FastForwardTurnsEveryWaitIntoATick) {
  load("SLEEPTICKS.COM", "5");
  e.fast_forward = true;
  e.running = true;
  std::thread thread(executor_main, &e);
  thread.join();
  EXPECT_FALSE(e.running);
  EXPECT_EQ(mem_read16(m, 0xB8000), 20);
  EXPECT_EQ(mem_read16(m, 0xB8002), 20);
  EXPECT_NEAR(m->clock_ms, 20 * TIMER_PERIOD_MS, 1e-6);
}

// Stopping from outside ends a sleeping executor (a broadcast wakes it).
TEST_F(executor_fixture, ClearingRunningEndsTheThread) {
  load("SLEEPTICKS.COM", "9");
  e.running = true;
  std::thread thread(executor_main, &e);
  executor_stop(&e);  // the program is asleep for a second, or about to be
  thread.join();
  EXPECT_FALSE(e.running);
}

// A service that never returns holds the machine for good: everything that
// must end the run from outside still gets through, in bounded time.
TEST_F(executor_fixture, AStuckServiceHoldsNothingElseUp) {
  load("SLEEPTICKS.COM", "9");
  e.running = true;
  e.machine_lock.lock();  // as the executor does around a service that hangs
  auto started = std::chrono::steady_clock::now();
  auto elapsed_ms = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  };
  EXPECT_FALSE(executor_lock_for(&e, 50));
  EXPECT_GE(elapsed_ms(), 45);
  EXPECT_EQ(e.lock_waiters.load(), 0);  // the waiter gave up and says so
  std::atomic<bool> timer_done{false};
  uint32_t next = 1;
  std::thread timer([&] {
    next = timer_callback(TIMER_FIRST_INTERVAL_MS, &e);
    timer_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(timer_done);  // a tick waits while the run goes on
  started = std::chrono::steady_clock::now();
  executor_stop(&e);          // closing the window, or SIGTERM
  timer.join();
  EXPECT_LT(elapsed_ms(), 2000);
  EXPECT_EQ(next, 0u);        // the timer cancels itself
  EXPECT_FALSE(e.running);
  e.machine_lock.unlock();
  // Once the machine is free again, the limited lock takes it at once.
  EXPECT_TRUE(executor_lock_for(&e, 1000));
  executor_unlock(&e);
}

}  // namespace
