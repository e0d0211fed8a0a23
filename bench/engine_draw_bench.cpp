// How many emulated instructions the engine's drawing costs: the transition
// that opens a board, a player step on a lit board, and a step on a dark
// board carrying the torch light along.  Runs KRA.EXE on the machine API in
// virtual time, with a fine tick so that the figures are close.
//
//   engine_draw_bench KRA.EXE DARK.KRA [--speed INSNS_PER_TICK]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"

namespace {

constexpr uint16_t SCAN_RIGHT = 0x4D, SCAN_LEFT = 0x4B;

struct bench {
  machine_state *m = new machine_state();
  int64_t per_tick = 5000;

  ~bench() {
    machine_release(m);
    delete m;
  }

  std::vector<uint8_t> screen() const {
    const uint8_t *s = machine_text_screen(m);
    return std::vector<uint8_t>(s, s + TEXT_PAGE_BYTES);
  }

  bool covered() const {
    const uint8_t *s = machine_text_screen(m);
    for (int y = 0; y < 25; y++)
      for (int x = 0; x < 60; x++)
        if (s[(y * 80 + x) * 2] == 177 && s[(y * 80 + x) * 2 + 1] == 0x58) return true;
    return false;
  }

  // Ticks from now until a transition's cover has come and gone again.
  int64_t transition(int64_t max_ticks) {
    int64_t t = 0;
    while (t < max_ticks && !covered()) {
      machine_run_ticks(m, 1);
      t++;
    }
    while (t < max_ticks && covered()) {
      machine_run_ticks(m, 1);
      t++;
    }
    return t < max_ticks ? t : -1;
  }

  // Ticks until the screen changed and then stayed the same for `quiet`
  // ticks (those not counted).
  int64_t until_settled(int64_t max_ticks, int quiet = 12) {
    std::vector<uint8_t> last = screen();
    int64_t changed_at = 0;
    for (int64_t t = 1; t <= max_ticks; t++) {
      machine_run_ticks(m, 1);
      std::vector<uint8_t> now = screen();
      if (now != last) changed_at = t;
      last = now;
      if (changed_at > 0 && t - changed_at >= quiet) return changed_at;
    }
    return -1;
  }

  int64_t step(uint16_t ch, uint16_t scan) {
    machine_key_type(m, ch, scan);
    return until_settled(100000) * per_tick;
  }
};

bool copy_file(const std::string &from, const std::string &to) {
  FILE *in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE *out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buf[65536];
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
  std::fclose(in);
  if (out) ok = std::fclose(out) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: engine_draw_bench KRA.EXE DARK.KRA [--speed INSNS_PER_TICK]\n");
    return 2;
  }
  bench b;
  if (argc >= 5 && std::strcmp(argv[3], "--speed") == 0) b.per_tick = std::atoll(argv[4]);
  char tmpl[] = "/tmp/engine-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;
  if (!copy_file(argv[1], dir + "/KRA.EXE") || !copy_file(argv[2], dir + "/DARK.KRA")) {
    std::fprintf(stderr, "engine_draw_bench: cannot copy the engine or the world\n");
    return 1;
  }
  FILE *cfg = std::fopen((dir + "/torvakra.cfg").c_str(), "wb");
  if (!cfg) return 1;
  std::fputs("\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n", cfg);
  std::fclose(cfg);

  if (machine_init(b.m, -1) != 0 || machine_set_host_dir(b.m, dir.c_str()) != 0) return 1;
  ems_set_total_pages(b.m, -1);
  machine_set_time(b.m, 12 * 3600 * 1000, 20000);
  machine_set_speed(b.m, b.per_tick);
  if (machine_load_program(b.m, "KRA.EXE", "DARK.KRA") != MACHINE_OK) return 1;

  int64_t title = b.transition(100000);
  machine_run_ticks(b.m, 20);
  machine_key_type(b.m, 'p', 0x19);
  int64_t open = b.transition(100000);
  machine_run_ticks(b.m, 200);
  int64_t dark_step = b.step(0, SCAN_LEFT);        // onto the torch, in the dark
  machine_run_ticks(b.m, 400);                      // the pickup's message goes
  machine_key_type(b.m, 't', 0x14);                 // light it
  b.until_settled(100000);
  machine_run_ticks(b.m, 400);
  int64_t lit_step = b.step(0, SCAN_RIGHT);        // the light moves along
  int64_t lit_back = b.step(0, SCAN_LEFT);

  std::printf("instructions per tick          %lld\n", (long long)b.per_tick);
  std::printf("title board opened             %lld instructions\n", (long long)(title * b.per_tick));
  std::printf("board transition at game start %lld instructions\n", (long long)(open * b.per_tick));
  std::printf("step on a dark board           %lld instructions\n", (long long)dark_step);
  std::printf("step carrying the torch light  %lld, %lld instructions\n", (long long)lit_step,
              (long long)lit_back);
  std::string rm = "rm -rf '" + dir + "'";
  if (std::system(rm.c_str()) != 0) return 1;
  return title > 0 && open > 0 && dark_step >= 0 && lit_step >= 0 ? 0 : 1;
}
