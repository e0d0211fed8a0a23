// Any file as a program: the EXE/COM loader with arbitrary headers, sizes
// and relocation tables, then the first steps of whatever was loaded
// running on the services, under the sanitizers. (A step may be a whole
// string repetition, so the steps are few.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/pc/machine_api.h"

namespace {

// Created once and kept for the life of the process (the exit handler that
// removes it still needs it).
const std::string &scratch_dir() {
  static std::string *dir = [] {
    char tmpl[] = "/tmp/loader-fuzz.XXXXXX";
    auto *d = new std::string(mkdtemp(tmpl) ? tmpl : "/tmp/loader-fuzz");
    std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
    return d;
  }();
  return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static machine_state *m = new machine_state();
  const std::string &dir = scratch_dir();
  for (const auto &entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
  FILE *f = std::fopen((dir + "/PROG.EXE").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (machine_init(m, -1) != 0) return 0;
  machine_set_host_dir(m, dir.c_str());
  machine_set_time(m, 0, 0);
  // The tail comes from the input too, so its limits are exercised.
  std::string tail(reinterpret_cast<const char *>(data), size < 200 ? size : 200);
  tail = tail.substr(0, tail.find('\0'));
  if (machine_load_program(m, "PROG.EXE", tail.c_str()) == MACHINE_OK)
    for (int i = 0; i < 64 && cpu_step(m, 0) != STEP_STOP; i++) {
    }
  machine_release(m);
  return 0;
}
