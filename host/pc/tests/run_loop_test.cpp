// The run loop's decisions: what each step result asks for in each state of
// the machine (halted, an interrupt queued, the overlay open, a slice held
// open), and how the two drivers' clocks carry out each decision: the
// real-time executor on a fake host clock and the virtual-time runner.
#include "host/pc/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "host/cpu/executor.h"
#include "host/pc/machine_api.h"
#include "host/pc/tests/pc_test_machine.h"

namespace {

struct outcome_case {
  const char *name;
  int step_result;
  bool halted;
  run_action action;
  int32_t wait_ms;
  bool ran_out;
};

TEST(RunStepOutcome, EachStepResultInEachHaltedState) {
  const outcome_case cases[] = {
      {"slice ran out", STEP_CONTINUE, false, RUN_MORE, 0, true},
      {"program ended", STEP_STOP, false, RUN_STOPPED, 0, false},
      {"program ended while halted", STEP_STOP, true, RUN_STOPPED, 0, false},
      {"service waits for input", STEP_YIELD, false, RUN_IDLE, 0, false},
      {"HLT: look again for an interrupt", STEP_YIELD, true, RUN_MORE, 0, false},
      {"wait of no length", STEP_WAIT, false, RUN_WAIT, RUN_WAIT_MS, false},
      {"the second wait code", STEP_WAIT + 1, false, RUN_WAIT, RUN_WAIT_MS, false},
      {"sleep of 0 ms", STEP_SLEEP_BASE, false, RUN_WAIT, 0, false},
      {"sleep of 1 ms", STEP_SLEEP_BASE + 1, false, RUN_WAIT, 1, false},
      {"sleep of a second", STEP_SLEEP_BASE + 1000, true, RUN_WAIT, 1000, false},
  };
  auto m = std::make_unique<machine_state>();
  for (const outcome_case &c : cases) {
    SCOPED_TRACE(c.name);
    m->halted = c.halted;
    run_pass p = run_step_outcome(m.get(), c.step_result);
    EXPECT_EQ(p.action, c.action);
    EXPECT_EQ(p.wait_ms, c.wait_ms);
    EXPECT_EQ(p.ran_out, c.ran_out);
  }
}

// A machine running a few bytes of code at 1000:0100, whose INT 60h is a
// service returning `service_result`, with an overlay that counts its passes.
int service_result = STEP_CONTINUE;
bool overlay_is_open = false;
int overlay_passes = 0;

constexpr uint16_t CODE_SEG = 0x1000, CODE_IP = 0x0100;

struct loop_machine {
  pc_test_machine t;
  explicit loop_machine(const std::string &code) {
    service_result = STEP_CONTINUE;
    overlay_is_open = false;
    overlay_passes = 0;
    for (size_t i = 0; i < code.size(); i++) mem_write8_at(t.m, CODE_SEG, uint16_t(CODE_IP + i), uint8_t(code[i]));
    t->sregs[SREG_CS] = CODE_SEG;
    t->ip = CODE_IP;
    t->flags = FLAG_ONE | FLAG_IF;
    t->int_service = [](machine_core *, uint8_t vector) { return vector == 0x60 ? service_result : STEP_CONTINUE; };
    machine_set_overlay(
        t.m, [](machine_state *) { return overlay_is_open; }, [](machine_state *) { overlay_passes++; });
    machine_set_speed(t.m, 1000);
  }
};

const std::string SPIN = "\xEB\xFE";                 // JMP $
const std::string SERVICE = "\xCD\x60\xEB\xFE";      // INT 60h, then JMP $
const std::string HALT_IF_OFF = "\xFA\xF4\xEB\xFE";  // CLI, HLT
const std::string HALT = "\xF4\xEB\xFE";             // HLT, interrupts on

constexpr uint32_t BUDGET = 100, HOLD_BUDGET = BUDGET + uint32_t(MACHINE_JOY_SLACK);

// What the machine is doing when the pass begins.
enum situation { RUNNING, HALTED_NOTHING_QUEUED, HALTED_TIMER_QUEUED_IF_OFF, HALTED_NMI_QUEUED_IF_OFF,
                 HALTED_TIMER_QUEUED_IF_ON };

struct pass_case {
  const char *name;
  std::string code;
  situation state;
  int service;  // what INT 60h returns
  bool overlay;
  int32_t holds;
  run_action action;
  int32_t wait_ms;
  uint32_t counted;
  bool ran_out;
  bool processor_ran;
  int64_t budget = BUDGET;  // what the driver's clock allows
};

void set_up(loop_machine &lm, const pass_case &c) {
  machine_state *m = lm.t.m;
  service_result = c.service;
  overlay_is_open = c.overlay;
  m->slice_holds = c.holds;
  if (c.state == RUNNING) return;
  m->halted = 1;
  m->ip = CODE_IP + 1;  // past the HLT, as halting leaves it
  if (c.state == HALTED_TIMER_QUEUED_IF_OFF || c.state == HALTED_NMI_QUEUED_IF_OFF) m->flags &= uint16_t(~FLAG_IF);
  if (c.state == HALTED_TIMER_QUEUED_IF_OFF || c.state == HALTED_TIMER_QUEUED_IF_ON) cpu_raise(m, 0x08);
  if (c.state == HALTED_NMI_QUEUED_IF_OFF) cpu_raise(m, 0x02);
}

TEST(RunLoopPass, OverlayHaltingHoldsAndServiceResults) {
  const pass_case cases[] = {
      {"slice runs to its budget", SPIN, RUNNING, STEP_CONTINUE, false, 0, RUN_MORE, 0, BUDGET, true, true},
      {"a device holds it open to the later end", SPIN, RUNNING, STEP_CONTINUE, false, 1, RUN_MORE, 0, HOLD_BUDGET,
       true, true},
      {"a clock already past its point stops at once", SPIN, RUNNING, STEP_CONTINUE, false, 0, RUN_MORE, 0, 0, true,
       true, -40},
      {"or runs on while held, to the slack after that point", SPIN, RUNNING, STEP_CONTINUE, false, 1, RUN_MORE, 0,
       uint32_t(MACHINE_JOY_SLACK) - 40, true, true, -40},
      {"service ends the program", SERVICE, RUNNING, STEP_STOP, false, 0, RUN_STOPPED, 0, 2, false, true},
      {"service waits for input", SERVICE, RUNNING, STEP_YIELD, false, 0, RUN_IDLE, 0, 2, false, true},
      {"service waits", SERVICE, RUNNING, STEP_WAIT, false, 0, RUN_WAIT, RUN_WAIT_MS, 2, false, true},
      {"service sleeps 7 ms", SERVICE, RUNNING, STEP_SLEEP_BASE + 7, false, 0, RUN_WAIT, 7, 2, false, true},
      {"a hold does not stretch a wait", SERVICE, RUNNING, STEP_SLEEP_BASE + 7, false, 1, RUN_WAIT, 7, 2, false,
       true},
      {"HLT with interrupts off", HALT_IF_OFF, RUNNING, STEP_CONTINUE, false, 0, RUN_MORE, 0, 2, false, true},
      {"halted with nothing queued", HALT, HALTED_NOTHING_QUEUED, STEP_CONTINUE, false, 0, RUN_IDLE, 0, 0, false,
       false},
      {"halted, the timer waits for IF", HALT, HALTED_TIMER_QUEUED_IF_OFF, STEP_CONTINUE, false, 0, RUN_IDLE, 0, 0,
       false, false},
      {"halted, a hold does not wake it", HALT, HALTED_NOTHING_QUEUED, STEP_CONTINUE, false, 1, RUN_IDLE, 0, 0,
       false, false},
      {"halted, NMI wakes it with IF off", HALT, HALTED_NMI_QUEUED_IF_OFF, STEP_CONTINUE, false, 0, RUN_MORE, 0,
       BUDGET, true, true},
      {"halted, the timer wakes it", HALT, HALTED_TIMER_QUEUED_IF_ON, STEP_CONTINUE, false, 0, RUN_MORE, 0, BUDGET,
       true, true},
      {"overlay takes the pass", SPIN, RUNNING, STEP_CONTINUE, true, 0, RUN_WAIT, RUN_WAIT_MS, 0, false, false},
      {"overlay over a waiting service", SERVICE, RUNNING, STEP_YIELD, true, 0, RUN_WAIT, RUN_WAIT_MS, 0, false,
       false},
      {"overlay over a halted machine", HALT, HALTED_TIMER_QUEUED_IF_ON, STEP_CONTINUE, true, 1, RUN_WAIT,
       RUN_WAIT_MS, 0, false, false},
  };
  for (const pass_case &c : cases) {
    SCOPED_TRACE(c.name);
    loop_machine lm(c.code);
    machine_state *m = lm.t.m;
    set_up(lm, c);
    m->insn_count = 5000;
    run_pass p = run_loop_pass(m, c.budget);
    EXPECT_EQ(p.action, c.action);
    EXPECT_EQ(p.wait_ms, c.wait_ms);
    EXPECT_EQ(p.counted, c.counted);
    EXPECT_EQ(p.ran_out, c.ran_out);
    EXPECT_EQ(overlay_passes, c.overlay ? 1 : 0);
    // Only the processor counts, and the program's waits start the count
    // again (the overlay's passes do not).
    uint32_t count = 5000;
    if (c.processor_ran) count = c.action == RUN_WAIT ? 0 : count + c.counted + (c.ran_out ? 1 : 0);
    EXPECT_EQ(m->insn_count, count);
    if (c.processor_ran) EXPECT_FALSE(m->halted && c.state != RUNNING) << "an interrupt it could take woke it";
  }
}

// Each decision as the two clocks carry it out, at 1000 instructions a tick
// (54.9 ms): the executor returns its sleep (0 to go on, or
// EXECUTOR_IDLE) on a fake host clock; the virtual-time runner moves its
// tick position by the instructions run and the waits' instruction times,
// and a wait that reaches the tick, or an idle machine, ends at the tick.
std::atomic<uint32_t> fake_ms{0};
uint32_t fake_now() { return fake_ms.load(); }

struct driver_case {
  const char *name;
  std::string code;
  int service;
  bool overlay;
  int executor_sleep;  // executor_slice's result
  bool executor_running;
  int64_t tick_pos;    // the virtual runner's position after machine_run_for(3)
  int64_t ticks;       // ticks it delivered
  bool stopped;
};

TEST(RunLoopDrivers, BothClocksCarryOutTheSameDecisions) {
  const driver_case cases[] = {
      {"service sleeps 7 ms", SERVICE, STEP_SLEEP_BASE + 7, false, 7, true, 2 + 128, 0, false},
      {"service waits 20 ms", SERVICE, STEP_WAIT, false, 20, true, 2 + 365, 0, false},
      {"a sleep past the tick ends at it", SERVICE, STEP_SLEEP_BASE + 60, false, 60, true, 0, 1, false},
      {"overlay pass of 20 ms", SPIN, STEP_CONTINUE, true, 20, true, 365, 0, false},
      {"service waits for input: idle to the tick", SERVICE, STEP_YIELD, false, EXECUTOR_IDLE, true, 0, 1, false},
      {"HLT: look again at once, then idle to the tick", HALT_IF_OFF, STEP_CONTINUE, false, 0, true, 0, 1, false},
      {"program ends", SERVICE, STEP_STOP, false, 0, false, 2, 0, true},
  };
  for (const driver_case &c : cases) {
    SCOPED_TRACE(c.name);
    {
      loop_machine lm(c.code);
      service_result = c.service;
      overlay_is_open = c.overlay;
      executor_state e;
      e.now_ms = fake_now;
      executor_init(&e, lm.t.m);
      e.running = true;
      EXPECT_EQ(executor_slice(&e), c.executor_sleep);
      EXPECT_EQ(e.running.load(), c.executor_running);
    }
    {
      loop_machine lm(c.code);
      service_result = c.service;
      overlay_is_open = c.overlay;
      machine_run_for(lm.t.m, 3);  // time for the two steps of INT 60h
      EXPECT_EQ(lm.t->dev.vclock.tick_pos, c.tick_pos);
      EXPECT_EQ(lm.t->dev.vclock.ticks, c.ticks);
      EXPECT_EQ(machine_stopped(lm.t.m), c.stopped);
    }
  }
}

}  // namespace
