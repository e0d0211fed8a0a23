// Runs KRA.EXE on the busy board of BUSY.KRA (lions, conveyors turning
// boulders, a duplicator) for a number of timer ticks and reports how many
// instructions the processor executed, so that a profiler's count of host
// instructions can be divided by it. The machine runs in virtual time as
// the headless tools run it, but on this program's own clock over the run
// loop's passes, which counts every executed instruction: a wait or an idle
// processor ends at the tick.
//
// usage: engine_busy_bench KRA.EXE BUSY.KRA [TICKS]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/pc/machine_api.h"

namespace {

constexpr uint32_t INSNS_PER_TICK = 250000;

// Runs to the next tick and delivers it; returns the instructions executed,
// or -1 when the program stopped.
int64_t run_tick(machine_state *m) {
  int64_t ran = 0;
  while (ran < INSNS_PER_TICK) {
    run_pass p = run_loop_pass(m, INSNS_PER_TICK - ran);
    ran += p.counted;
    if (p.action == RUN_STOPPED) return -1;
    if (p.action != RUN_MORE) break;  // a wait, HLT or a service waiting for a key: idle to the tick
  }
  timer_tick(m, uint32_t(m->clock_ms + TIMER_PERIOD_MS));
  return ran;
}

// The measured part, a function of its own so that a profiler can count
// only it (callgrind --toggle-collect=play_busy_board).
[[gnu::noinline]] int64_t play_busy_board(machine_state *m, int ticks) {
  int64_t total = 0;
  for (int t = 0; t < ticks; t++) {
    int64_t ran = run_tick(m);
    if (ran < 0) break;
    total += ran;
  }
  return total;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_busy_bench KRA.EXE BUSY.KRA [TICKS]\n");
    return 2;
  }
  int ticks = argc > 3 ? std::atoi(argv[3]) : 400;
  char tmpl[] = "/tmp/engine-busy-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::filesystem::path dir = tmpl;
  std::error_code ec;
  std::filesystem::copy_file(argv[1], dir / "KRA.EXE", ec);
  if (!ec) std::filesystem::copy_file(argv[2], dir / "BUSY.KRA", ec);
  if (FILE *cfg = std::fopen((dir / "torvakra.cfg").c_str(), "wb")) {
    std::fputs("\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n", cfg);
    std::fclose(cfg);
  } else {
    ec = std::make_error_code(std::errc::io_error);
  }
  auto *m = new machine_state();
  int status = 1;
  if (ec || machine_init(m, -1) != 0 || machine_set_host_dir(m, dir.c_str()) != 0) {
    std::fprintf(stderr, "engine_busy_bench: cannot prepare the engine's folder\n");
  } else {
    ems_set_total_pages(m, -1);
    machine_set_time(m, 12 * 3600 * 1000, 20000);
    if (machine_load_program(m, "KRA.EXE", "BUSY.KRA") == MACHINE_OK) {
      // The title, then play, then a step that ends the start pause; the
      // board then runs by itself.
      for (int t = 0; t < 70; t++) {
        if (t == 40) machine_key_type(m, 'p', 0x19);
        if (t == 60) machine_key_type(m, 0, 0x4B);
        if (run_tick(m) < 0) break;
      }
      auto start = std::chrono::steady_clock::now();
      int64_t total = play_busy_board(m, ticks);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%lld instructions in %d ticks on the busy board (%.3f s)\n", static_cast<long long>(total),
                  ticks, seconds);
      status = total > 0 ? 0 : 1;
    }
  }
  machine_release(m);
  delete m;
  std::filesystem::remove_all(dir, ec);
  return status;
}
