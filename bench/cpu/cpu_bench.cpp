// Runs a DOS .COM program on the bare processor, in the executor's slices,
// until it exits through INT 21h AH=4Ch, and reports emulated instructions
// per second.
//
// usage: cpu_bench PROGRAM.COM
#include <chrono>
#include <cstdio>
#include <vector>

#include "host/cpu/cpu_rig.h"
#include "host/cpu/machine.h"

namespace {

int g_exit_code = -1;

int bench_service(machine_core *m, uint8_t vector) {
  if (vector == 0x21 && (m->regs[REG_AX] >> 8) == 0x4C) {
    g_exit_code = m->regs[REG_AX] & 0xFF;
    return STEP_STOP;
  }
  return STEP_CONTINUE;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cpu_bench PROGRAM.COM\n");
    return 2;
  }
  std::FILE *f = std::fopen(argv[1], "rb");
  if (!f) {
    std::fprintf(stderr, "cpu_bench: cannot open %s\n", argv[1]);
    return 2;
  }
  std::vector<uint8_t> image(0xFF00);
  image.resize(std::fread(image.data(), 1, image.size(), f));
  std::fclose(f);

  static machine_core machine;
  cpu_rig_reset(&machine);
  cpu_rig_load_com(&machine, 0x1000, image.data(), image.size());
  machine.int_service = bench_service;

  // Slices as the executor runs them: insn_count counts each started step,
  // plus one for the check that ends a slice on its budget.
  constexpr uint32_t SLICE = 100000;
  uint64_t steps = 0;
  int r = STEP_CONTINUE;
  auto start = std::chrono::steady_clock::now();
  while (r != STEP_STOP) {
    machine.insn_count = 0;
    r = cpu_run_slice(&machine, SLICE, SLICE);
    steps += r == STEP_CONTINUE ? machine.insn_count - 1 : machine.insn_count;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu instructions in %.3f s: %.1f million instructions per second (exit code %d)\n",
              static_cast<unsigned long long>(steps), seconds, steps / seconds / 1e6, g_exit_code);
  return 0;
}
