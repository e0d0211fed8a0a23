// The executor thread's slices and the timer's ticks in real time.
#include "host/cpu/executor.h"

#include <SDL.h>

#include <chrono>
#include <climits>
#include <thread>

#include "host/cpu/machine.h"
#include "host/pc/machine_api.h"

namespace {

constexpr int IDLE_WAIT_MS = 20;  // the longest an idle executor sleeps without a broadcast
constexpr uint32_t TIMER_LOCK_WAIT_MS = 100;
constexpr int32_t BUDGET_FLOOR = 524;  // slices do not shrink below about 525 instructions
constexpr int32_t BUDGET_CEILING = INT32_MAX / 20;

uint32_t sdl_now_ms() { return SDL_GetTicks(); }

// Slices that finish within 1 ms grow by 1/19; slices over 4 ms shrink by 1/20.
void tune_budget(executor_state *e, uint32_t elapsed) {
  int64_t b = e->slice_budget;
  if (elapsed <= 1) b = b * 20 / 19;
  else if (elapsed > 4 && b > BUDGET_FLOOR) b = b * 19 / 20;
  e->slice_budget = int32_t(b < BUDGET_CEILING ? b : BUDGET_CEILING);
}

}  // namespace

void executor_init(executor_state *e, machine_state *m) {
  e->m = m;
  e->lock_waiters = 0;
  e->running = false;
  e->fast_forward = false;
  e->tick_start_ms = 0;
  e->tick_accum_ms = 0;
  e->slice_budget = EXECUTOR_FIRST_BUDGET;
  if (!e->now_ms) e->now_ms = sdl_now_ms;
  machine_set_host_clock(m, e->now_ms);  // key presses are stamped like the timer's ticks
}

void executor_lock(executor_state *e) {
  e->lock_waiters.fetch_add(1);
  e->machine_lock.lock();
  e->lock_waiters.fetch_sub(1);
}

bool executor_lock_for(executor_state *e, uint32_t timeout_ms) {
  e->lock_waiters.fetch_add(1);
  bool got = e->machine_lock.try_lock();
  if (!got) {
    // The executor hands the lock over between slices, so a short poll
    // finds it free as soon as a blocking lock would get it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!(got = e->machine_lock.try_lock()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  e->lock_waiters.fetch_sub(1);
  return got;
}

void executor_unlock(executor_state *e) {
  e->machine_cond.notify_all();
  e->machine_lock.unlock();
}

int executor_slice(executor_state *e) {
  uint32_t slice_start = e->now_ms();
  run_pass p = run_loop_pass(e->m, e->slice_budget);
  switch (p.action) {
    case RUN_MORE:
      if (p.ran_out) tune_budget(e, e->now_ms() - slice_start);
      return 0;
    case RUN_STOPPED: e->running = false; return 0;
    case RUN_IDLE: return EXECUTOR_IDLE;  // halted, or a service waits for input
    case RUN_WAIT: break;
  }
  return p.wait_ms;
}

int executor_main(void *arg) {
  auto *e = static_cast<executor_state *>(arg);
  while (e->running) {
    std::unique_lock<std::mutex> hold(e->machine_lock);
    // Waiting timer ticks and frames go first.
    e->machine_cond.wait(hold, [e] { return e->lock_waiters.load() == 0; });
    int sleep_ms = executor_slice(e);
    e->machine_cond.notify_all();
    if (sleep_ms > 0 && e->fast_forward) {
      // Fast forward: the wait is a whole tick, delivered at once.
      e->m->clock_ms += TIMER_PERIOD_MS;
      cpu_raise(e->m, 0x08);
    } else if (sleep_ms > 0) {
      // Any broadcast (a tick, a frame, a key) ends the wait early.
      e->machine_cond.wait_for(hold, std::chrono::milliseconds(sleep_ms));
    } else if (sleep_ms == EXECUTOR_IDLE) {
      // Only a tick, a frame or a key can wake the machine, and each broadcasts.
      e->machine_cond.wait_for(hold, std::chrono::milliseconds(IDLE_WAIT_MS));
    }
  }
  return 0;
}

void executor_stop(executor_state *e) {
  e->running = false;
  e->machine_cond.notify_all();
}

bool executor_start(executor_state *e) {
  e->running = true;
  SDL_Thread *thread = SDL_CreateThread(executor_main, "KRA Executor", e);
  if (!thread) {
    e->running = false;
    return false;
  }
  SDL_DetachThread(thread);
  return true;
}

uint32_t timer_catch_up(executor_state *e, uint32_t call_start) {
  machine_state *m = e->m;
  timer_tick(m, e->now_ms());
  machine_set_speaker_clock(m, e->now_ms());
  e->tick_accum_ms += TIMER_PERIOD_MS;
  auto next = [&] { return int64_t(e->tick_accum_ms + TIMER_PERIOD_MS) - int64_t(call_start - e->tick_start_ms); };
  while (next() <= 0) {  // fallen behind: the missed ticks now, back to back
    timer_tick(m, e->now_ms());
    e->tick_accum_ms += TIMER_PERIOD_MS;
  }
  return uint32_t(next());
}

uint32_t timer_callback(uint32_t, void *arg) {
  auto *e = static_cast<executor_state *>(arg);
  if (!e->running) return 0;
  uint32_t call_start = e->now_ms();
  // The machine may be held by a stuck service: the timer must still notice
  // the end of the run, or nothing could stop its thread.
  while (!executor_lock_for(e, TIMER_LOCK_WAIT_MS))
    if (!e->running) return 0;
  uint32_t next = timer_catch_up(e, call_start);
  executor_unlock(e);
  return next;
}

bool timer_start(executor_state *e) {
  executor_lock(e);
  e->tick_start_ms = e->now_ms();
  e->tick_accum_ms = 0;
  executor_unlock(e);
  return SDL_AddTimer(TIMER_FIRST_INTERVAL_MS, timer_callback, e) != 0;
}
