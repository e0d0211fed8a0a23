// run_dos DIR "PROGRAM [TAIL]" [TICKS] - runs one DOS program in our machine
// with DIR as C:\, the way scripts/dosbox-run.sh runs it in DOSBox: what it
// writes to standard output goes to DIR/STDOUT.TXT, its exit code to
// DIR/ERRLVL.TXT. The run is in virtual time (at most TICKS timer ticks,
// default 2000) and the time of day is fixed, so it is repeatable.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/pc/machine_api.h"

namespace {

// Only standard output, as DOS redirects it.
void append(void *ctx, int handle, const char *bytes, int count) {
  if (handle == 1) static_cast<std::string *>(ctx)->append(bytes, size_t(count));
}

bool write_host_file(const std::string &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR \"PROGRAM [TAIL]\" [TICKS]\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  long ticks = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 2000;
  auto *m = new machine_state();
  if (machine_init(m, -1) != 0 || machine_set_host_dir(m, dir.c_str()) != 0) {
    std::fprintf(stderr, "run_dos: cannot use %s\n", dir.c_str());
    return 2;
  }
  machine_set_time(m, 12 * 3600 * 1000, 19723);
  std::string out;
  machine_set_stdout_hook(m, append, &out);
  // A redirection creates its file before the program runs.
  if (!write_host_file(dir + "/STDOUT.TXT", "")) return 2;
  const char *command = argv[2];
  if (machine_run_commands(m, &command, 1, "") != MACHINE_OK) return 2;
  bool stopped = machine_run_until_stopped(m, ticks);
  int code = machine_exit_code(m);
  machine_release(m);
  delete m;
  if (!write_host_file(dir + "/STDOUT.TXT", out) ||
      !write_host_file(dir + "/ERRLVL.TXT", std::to_string(code < 0 ? 0 : code) + "\r\n"))
    return 2;
  if (!stopped) {
    std::fprintf(stderr, "run_dos: the program did not end within %ld ticks\n", ticks);
    return 1;
  }
  return 0;
}
