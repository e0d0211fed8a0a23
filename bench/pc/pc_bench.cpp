// Runs a DOS program in the emulated PC in virtual time, as the headless
// tools do, and reports the host time it took and the virtual time it covered.
//
// usage: pc_bench DIR "PROGRAM [TAIL]"   (DIR holds the program and becomes C:)
#include <chrono>
#include <cstdio>

#include "host/pc/machine_api.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pc_bench DIR \"PROGRAM [TAIL]\"\n");
    return 2;
  }
  auto *m = new machine_state();
  if (machine_init(m, -1) != 0 || machine_set_host_dir(m, argv[1]) != 0) {
    std::fprintf(stderr, "pc_bench: cannot use %s\n", argv[1]);
    return 2;
  }
  machine_set_time(m, 0, 19723);
  const char *command = argv[2];
  if (machine_run_commands(m, &command, 1, "") != MACHINE_OK) return 2;
  auto start = std::chrono::steady_clock::now();
  machine_run_until_stopped(m, 1000000);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %.3f s host, %.1f s virtual (%lld ticks), exit code %d\n", command, seconds, m->clock_ms / 1000.0,
              static_cast<long long>(machine_ticks(m)), machine_exit_code(m));
  bool ok = machine_stopped(m) && machine_exit_code(m) == 0;
  machine_release(m);
  delete m;
  return ok ? 0 : 1;
}
