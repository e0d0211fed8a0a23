// The real-time drive of the machine in quon86: the executor thread runs the
// program in self-tuning slices of instructions while the 18.2 Hz timer
// delivers ticks in step with the host clock, with catch-up after stalls;
// the main thread's frames and the timer take the machine between slices.
//
// Threads other than the executor lock the machine with executor_lock /
// executor_unlock, which let a waiting tick or frame in at the end of the
// current slice. Everything the executor needs from the host clock goes
// through `now_ms`, so the slice and catch-up rules can be checked without
// real time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct machine_state;

constexpr int32_t EXECUTOR_FIRST_BUDGET = 1000;
constexpr uint32_t TIMER_FIRST_INTERVAL_MS = 54;

struct executor_state {
  machine_state *m = nullptr;
  std::mutex machine_lock;
  std::condition_variable machine_cond;  // broadcast by every holder before it unlocks
  std::atomic<int32_t> lock_waiters{0};  // non-executor threads trying to take the lock
  std::atomic<bool> running{false};
  std::atomic<bool> fast_forward{false};  // F9 held
  uint32_t tick_start_ms = 0;             // host counter when the timer started
  double tick_accum_ms = 0;               // scheduled time of the last tick, from tick_start_ms
  int32_t slice_budget = EXECUTOR_FIRST_BUDGET;
  uint32_t (*now_ms)() = nullptr;  // the host millisecond counter (SDL_GetTicks unless set)
};

// Prepares the shared state for a loaded machine (before the thread starts).
void executor_init(executor_state *e, machine_state *m);

// The outside protocol: count as a waiter, take the lock; broadcast, release.
void executor_lock(executor_state *e);
void executor_unlock(executor_state *e);

// The outside protocol with a time limit: false (and nothing held) when the
// executor did not let go of the machine within timeout_ms, as when a
// service it runs is stuck; a caller that must go on (the frame loop, the
// timer, shutdown) then does without the machine.
bool executor_lock_for(executor_state *e, uint32_t timeout_ms);

// Ends the run from another thread (the window closed): clears running and
// wakes the executor, which leaves its loop at once. It takes no lock, so
// an executor stuck in a service cannot hold it up.
void executor_stop(executor_state *e);

// Starts the thread "KRA Executor" (sets running first). Returns false with
// the platform's error text available from SDL_GetError when it cannot.
bool executor_start(executor_state *e);
// The thread body: slices until running is false; returns 0.
int executor_main(void *e);

// One pass of the machine's run loop (host/pc/run_loop.h) with machine_lock
// held, on the host clock: runs a slice of the tuned budget (or one pass of
// the settings overlay) and returns how long to sleep in ms, 0 for none, or
// EXECUTOR_IDLE when nothing can happen before another thread changes the
// machine (halted, or waiting for a key): the executor then waits for the
// next broadcast instead of spinning.
constexpr int EXECUTOR_IDLE = -1;
int executor_slice(executor_state *e);

// Starts the 54 ms timer: records tick_start_ms, zeroes tick_accum_ms.
bool timer_start(executor_state *e);
// The timer's callback (SDL_AddTimer's form): ticks, catches up, returns
// the next interval, or 0 (cancelling the timer) once running is false.
uint32_t timer_callback(uint32_t interval, void *e);
// Its work with machine_lock held, for a call that began at call_start:
// one tick, then as many more as the timer has fallen behind. Returns the
// next interval in ms (at least 1).
uint32_t timer_catch_up(executor_state *e, uint32_t call_start);
