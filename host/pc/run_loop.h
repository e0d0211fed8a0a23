// The run loop every driver of a machine shares: the real-time executor
// thread of quon86, the virtual-time runner of the headless tools, and the
// benchmarks. One pass looks at the machine as the loop must (the settings
// overlay takes the pass while it is open; a halted machine that cannot
// take an interrupt does nothing), runs one slice of the processor
// otherwise, and says what its step result asks of the driver.
//
// The drivers differ only in their clocks: the executor sleeps on the host
// clock and tunes its slices to it, the virtual-time runner counts
// instructions and turns waits into instruction times. Neither looks at a
// step result, the overlay or the halted state itself.
#pragma once

#include <cstdint>

struct machine_state;

// What the driver does after a pass.
enum run_action : int {
  RUN_MORE,     // run the next pass at once
  RUN_WAIT,     // let wait_ms of time pass first; the next timer tick ends the wait early
  RUN_IDLE,     // nothing can change before an interrupt arrives: idle until the next tick
  RUN_STOPPED,  // the program ended, or the machine cannot go on
};

// A wait the program asks for without a length (STEP_WAIT), and one pass of
// the settings overlay.
constexpr int32_t RUN_WAIT_MS = 20;

struct run_pass {
  run_action action;
  int32_t wait_ms;   // RUN_WAIT: how long
  uint32_t counted;  // instruction times the slice took (none for the overlay or an idle machine)
  bool ran_out;      // the slice ran to its end: the real-time driver tunes its budget on these
};

// What a step result that ended a slice asks for. A yield idles (a service
// waits for input) unless the machine halted: the next pass then sees
// whether an interrupt can wake it.
run_pass run_step_outcome(const machine_state *m, int step_result);

// One pass with the caller owning the machine: one call of the overlay's
// step while it is open (then a wait of RUN_WAIT_MS), nothing while the
// machine is halted idle (RUN_IDLE), else one slice of the processor and
// its outcome. `budget` is how many instructions the driver's clock lets
// the slice run; while a device holds the slice open it runs on, up to
// MACHINE_JOY_SLACK past that point, so that a game-port measurement is not
// cut and still cannot keep the machine for ever. A budget of 0 or less
// says the point is already behind (a held slice ran past it): the slice
// then runs only while the hold lasts, within the same limit. A wait starts
// insn_count again from 0, so that the speaker sees a new slice between the
// notes around it.
run_pass run_loop_pass(machine_state *m, int64_t budget);

// True while the machine is halted and no interrupt it could take is
// queued (with IF clear only vector 2 wakes it): running it would do nothing.
bool machine_halted_idle(const machine_state *m);
