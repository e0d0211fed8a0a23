// The virtual-time runner and the timer tick it shares with the real-time
// executor.
#include <cmath>
#include <cstdint>

#include "host/pc/key_queue.h"
#include "host/pc/machine_api.h"
#include "host/pc/machine_record.h"

namespace {

// Virtual time that passes while the program waits, in instructions.
int64_t wait_insns(const machine_state *m, double ms) {
  return int64_t(std::ceil(ms * double(m->dev.vclock.insns_per_tick) / TIMER_PERIOD_MS));
}

// Runs until the next tick is due or the program stops; true when a tick is
// due. With `stop_pos` below the period it also ends (false) once the tick
// position reaches it. The run loop's passes do the work; this is their
// clock, which counts instructions and turns waits into instruction times.
bool run_to_tick(machine_state *m, int64_t stop_pos = INT64_MAX) {
  virtual_clock *vc = &m->dev.vclock;
  const int64_t period = vc->insns_per_tick;
  // Where the tick falls: at the period, or while an axis timer runs up to
  // the slack after it. Idling and waiting never hold a measurement open.
  auto due = [&] { return m->slice_holds == 0 ? period : period + MACHINE_JOY_SLACK; };
  auto idle_to_tick = [&] {
    if (vc->tick_pos < due()) vc->tick_pos = due();
  };
  while (!vc->stopped) {
    if (vc->tick_pos >= due()) return true;
    if (vc->tick_pos >= stop_pos) return false;
    // Up to the tick (or the stop) in one slice, stretched while an axis
    // timer runs; past the tick while one still runs, up to the slack after it.
    run_pass p = run_loop_pass(m, (stop_pos < period ? stop_pos : period) - vc->tick_pos);
    vc->tick_pos += p.counted;
    switch (p.action) {
      case RUN_MORE: break;
      case RUN_STOPPED: vc->stopped = true; break;
      // HLT, or a service that waits for input: nothing can change before the next tick.
      case RUN_IDLE: idle_to_tick(); break;
      case RUN_WAIT: {
        int64_t pos = vc->tick_pos + wait_insns(m, p.wait_ms);
        if (pos >= period) idle_to_tick();  // the tick ends the wait
        else vc->tick_pos = pos;
        break;
      }
    }
  }
  return false;
}

void deliver_tick(machine_state *m) {
  virtual_clock *vc = &m->dev.vclock;
  vc->tick_pos = 0;
  timer_tick(m, uint32_t(int64_t(std::floor(m->clock_ms + TIMER_PERIOD_MS))));
  m->dev.tick_host_ms = m->clock_ms;
  vc->ticks++;
}

}  // namespace

void timer_tick(machine_state *m, uint32_t now_ms) {
  if (m->dev.tick_hook) m->dev.tick_hook(m, m->dev.tick_ctx);
  m->clock_ms += TIMER_PERIOD_MS;
  key_queue_repeat(m, now_ms);
  cpu_raise(m, 0x08);
}

int machine_run_ticks(machine_state *m, int ticks) {
  int delivered = 0;
  while (delivered < ticks && run_to_tick(m)) {
    deliver_tick(m);
    delivered++;
  }
  return delivered;
}

void machine_run_for(machine_state *m, int64_t insns) {
  virtual_clock *vc = &m->dev.vclock;
  while (insns > 0 && !vc->stopped) {
    int64_t from = vc->tick_pos;
    int64_t stop = from + insns;
    if (run_to_tick(m, stop)) {
      insns -= vc->insns_per_tick - from;
      deliver_tick(m);
    } else {
      insns -= vc->tick_pos - from;
      if (vc->tick_pos >= stop) break;
    }
  }
}

bool machine_run_until_stopped(machine_state *m, int64_t max_ticks) {
  for (int64_t t = 0; t < max_ticks && run_to_tick(m); t++) deliver_tick(m);
  return m->dev.vclock.stopped;
}

bool machine_stopped(const machine_state *m) { return m->dev.vclock.stopped; }

int machine_exit_code(const machine_state *m) { return m->dev.dos.exit_code; }

int64_t machine_ticks(const machine_state *m) { return m->dev.vclock.ticks; }
