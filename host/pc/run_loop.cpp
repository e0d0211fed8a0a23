// The run loop's pass and the meaning of each step result, for every driver.
#include "host/pc/run_loop.h"

#include "host/pc/machine_api.h"
#include "host/pc/machine_record.h"

bool machine_halted_idle(const machine_state *m) {
  if (!m->halted) return false;
  if (m->irq_count == 0) return true;
  return !(m->flags & FLAG_IF) && m->irq_queue[0] != 2;
}

run_pass run_step_outcome(const machine_state *m, int step_result) {
  switch (step_result) {
    case STEP_CONTINUE: return {RUN_MORE, 0, 0, true};
    case STEP_STOP: return {RUN_STOPPED, 0, 0, false};
    case STEP_YIELD: return {m->halted ? RUN_MORE : RUN_IDLE, 0, 0, false};
    default: break;
  }
  int32_t ms = step_result < STEP_SLEEP_BASE ? RUN_WAIT_MS : step_result - STEP_SLEEP_BASE;
  return {RUN_WAIT, ms, 0, false};
}

run_pass run_loop_pass(machine_state *m, int64_t budget) {
  if (machine_overlay_pass(m)) return {RUN_WAIT, RUN_WAIT_MS, 0, false};
  if (machine_halted_idle(m)) return {RUN_IDLE, 0, 0, false};  // until an interrupt arrives
  const uint32_t start = m->insn_count;
  const uint32_t end = start + uint32_t(budget);  // counts compare modulo 2^32, so one behind works too
  int r = cpu_run_slice(m, end, end + uint32_t(MACHINE_JOY_SLACK));
  run_pass p = run_step_outcome(m, r);
  // The steps count; the final check of a slice that ran out does not.
  p.counted = m->insn_count - start - (r == STEP_CONTINUE ? 1 : 0);
  if (p.action == RUN_WAIT) m->insn_count = 0;
  return p;
}
