// Fuzz target: random machine states executing random bytes. Every step must
// return, keep every access inside the record (AddressSanitizer), and leave
// the state consistent: no segment override outside an instruction, an
// interrupt queue within its 256 entries. A slice (which runs most
// instructions on its fast path) must leave exactly the machine that the
// same number of single steps leaves.
//
// Input: a 32-byte header (registers, segments, IP, flags, queued
// interrupts, service and port answers), then the code, copied to CS:IP and,
// when long enough, also over the stack and the vector table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/cpu/cpu_rig.h"
#include "host/cpu/machine.h"

namespace {

machine_core *g_m;
machine_core *g_slice;
const uint8_t *g_answers;  // header bytes the hooks answer with
unsigned g_answer_at;

uint8_t next_answer() { return g_answers[g_answer_at++ % 8]; }

int fuzz_service(machine_core *, uint8_t) {
  static const int results[] = {STEP_CONTINUE, STEP_CONTINUE, STEP_CONTINUE, STEP_YIELD,
                                STEP_WAIT,     STEP_SLEEP_BASE + 3, STEP_STOP, STEP_CONTINUE};
  return results[next_answer() & 7];
}
uint16_t fuzz_in(machine_core *, uint16_t) { return uint16_t(next_answer() * 0x0101); }
void fuzz_out(machine_core *, uint16_t, uint16_t) {}

constexpr size_t HEADER = 32;

uint16_t word_at(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
  }
}


// The machine of one input: registers, segments, queue and hooks from the
// header, the code at CS:IP (and over the stack and vectors when long).
void load_input(machine_core *m, const uint8_t *data, size_t size) {
  cpu_rig_reset(m);
  for (int r = 0; r < 8; ++r) m->regs[r] = word_at(data + 2 * r);
  for (int s = 0; s < 4; ++s) m->sregs[s] = word_at(data + 16 + 2 * s);
  m->ip = word_at(data + 24);
  m->flags = uint16_t(word_at(data + 26) | 0x0002);
  m->irq_count = data[28] & 7;
  for (int i = 0; i < m->irq_count; ++i) m->irq_queue[i] = data[29 + i % 3];
  m->int_service = fuzz_service;
  m->port_in = fuzz_in;
  m->port_out = fuzz_out;
  g_answers = data + 24;
  g_answer_at = 0;

  const uint8_t *code = data + HEADER;
  size_t n = size - HEADER;
  for (size_t i = 0; i < n; ++i) {
    mem_write8_at(m, m->sregs[SREG_CS], uint16_t(m->ip + i), code[i]);
    // Long inputs also become stack contents and vectors, so that returns
    // and interrupts land in fuzzed places.
    if (n > 64) {
      mem_write8_at(m, m->sregs[SREG_SS], uint16_t(m->regs[REG_SP] + i), code[n - 1 - i]);
      if (i < 1024) m->mem[i] = code[(i * 7) % n];
    }
  }
}

// What cpu_run_slice(m, end, end) must do, one cpu_step at a time.
int slice_by_steps(machine_core *m, uint32_t end) {
  for (uint32_t count = m->insn_count;;) {
    uint32_t before = count++;
    m->insn_count = count;
    if (int32_t(before - end) >= 0) return STEP_CONTINUE;
    int r = cpu_step(m, 0);
    if (r != STEP_CONTINUE) return r;
  }
}

bool same_machine(const machine_core *a, const machine_core *b) {
  return std::memcmp(a->mem, b->mem, MEM_SIZE) == 0 && std::memcmp(a->regs, b->regs, sizeof a->regs) == 0 &&
         std::memcmp(a->sregs, b->sregs, sizeof a->sregs) == 0 && a->ip == b->ip && a->flags == b->flags &&
         a->halted == b->halted && a->insn_count == b->insn_count && a->irq_count == b->irq_count &&
         std::memcmp(a->irq_queue, b->irq_queue, sizeof a->irq_queue) == 0;
}

}  // namespace

// The processor's diagnostics ("Invalid opcode!", one per repetition of an
// invalid repeated instruction) would otherwise cost a write each.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static char buffer[1 << 16];
  std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < HEADER) return 0;
  // On the heap, so ASan guards their edges.
  if (!g_m) g_m = new machine_core();
  if (!g_slice) g_slice = new machine_core();
  machine_core *m = g_m;
  load_input(m, data, size);
  for (int step = 0; step < 1000; ++step) {
    int r = cpu_step(m, step & 1);
    check(m->seg_override == 0, "segment override left set after a step");
    check(m->irq_count >= 0 && m->irq_count <= 256, "interrupt queue count out of range");
    check(r >= STEP_STOP, "negative step result");
    if (r == STEP_STOP) break;
  }

  // Half the slices cross the instruction counter's wrap.
  const uint32_t start = (data[28] & 8) ? UINT32_MAX - 150 : 0, end = start + 300;
  load_input(m, data, size);
  m->insn_count = start;
  int by_steps = slice_by_steps(m, end);
  load_input(g_slice, data, size);
  g_slice->insn_count = start;
  int sliced = cpu_run_slice(g_slice, end, end);
  check(sliced == by_steps, "a slice's result differs from single steps'");
  check(same_machine(m, g_slice), "a slice left another machine than single steps");
  return 0;
}
