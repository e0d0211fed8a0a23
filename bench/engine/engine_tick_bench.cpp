// What one game tick of the engine costs: emulated instructions per tick and
// ticks per second of host time, on worlds whose title board is full of
// stats. The title board ticks exactly like a game board (the monitor is
// stat 0 and advances the board's tick counter), so no key is needed: the
// engine starts at the fastest game speed and the board's own tick counter,
// read from emulated memory where the map file says the open board lives,
// counts the ticks.
//
//   engine_tick_bench [--ticks N] [--insns-per-tick P] [--profile] KRA.EXE[,LABEL] [...] -- WORLD.KRA [...]
//
// --profile also counts, instruction by instruction over the same ticks,
// which of the engine's routines (from the map file) executed them, and
// lists the busiest.
//
// With several engines (for instance the one on main and a changed one),
// every world runs on each of them in turn, in the same run, so the figures
// compare side by side on a noisy machine. Each engine's map file is the
// path with .map in place of .EXE.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"

namespace {

// The open board's record (engine/core/records.pas, TBoard): name, tiles
// [0..61][0..26], stat count, 256 stats, board info.
constexpr int NAME_BYTES = 51, TILE_BYTES = 62 * 27 * 2, INFO_BYTES = 86;
constexpr int STAT_COUNT_AT = NAME_BYTES + TILE_BYTES;
constexpr int TICK_COUNTER_IN_INFO = 70;

struct routine {
  uint32_t start, size;  // in the image, from the start of the load module
  std::string name;
};

struct engine {
  std::string path, label;
  uint32_t board_offset = 0;  // in DGROUP
  uint32_t board_size = 0;
  uint32_t dgroup = 0;        // paragraph of DGROUP in the image
  std::vector<routine> code;  // sorted by start
};

struct result {
  int stat_count = -1;
  int64_t game_ticks = 0, insns = 0;
  double seconds = 0;
};

bool read_text(const std::string &path, std::string *out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Where the open board lives in the data group, from the linker's map: the
// object that defines it, and that object's place in BSS.
bool locate_board(engine *e) {
  std::string map_path = e->path.substr(0, e->path.size() - 4) + ".map", map;
  if (!read_text(map_path, &map)) {
    std::fprintf(stderr, "engine_tick_bench: no map file %s\n", map_path.c_str());
    return false;
  }
  std::smatch obj, group, place;
  if (!std::regex_search(map, obj, std::regex(R"(\n\S*/(\S+\.a\(\S+\.o\)) - \(U_\$RECORDS_\$\$_BOARD\))")) ||
      !std::regex_search(map, group, std::regex(R"(\nDGROUP +([0-9A-F]{4}):([0-9A-F]{4}))"))) {
    std::fprintf(stderr, "engine_tick_bench: %s does not name the open board\n", map_path.c_str());
    return false;
  }
  std::string o = std::regex_replace(obj[1].str(), std::regex(R"([().$])"), R"(\$&)");
  if (!std::regex_search(map, place, std::regex(R"(BSS\|\|BSS +([0-9A-F]{4}):([0-9A-F]{4}) +0x([0-9a-f]+) )" + o))) {
    std::fprintf(stderr, "engine_tick_bench: %s does not place %s\n", map_path.c_str(), obj[1].str().c_str());
    return false;
  }
  auto hex = [](const std::string &s) { return uint32_t(std::stoul(s, nullptr, 16)); };
  e->board_offset = hex(place[1]) * 16 + hex(place[2]) - (hex(group[1]) * 16 + hex(group[2]));
  e->board_size = hex(place[3]);
  e->dgroup = hex(group[1]);
  // Code: each smart-linked object is one routine, named by its first symbol.
  std::map<std::string, std::string> names;
  std::istringstream lines(map);
  std::string line, cls;
  const std::regex defines(R"(^\S*/(\S+\.a\(\S+\.o\)) - \((\S+)\)$)");
  const std::regex placed(R"(([0-9A-F]{4}):([0-9A-F]{4}) +0x([0-9a-f]+) (\S+)$)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, defines)) names.emplace(m[1].str(), m[2].str());
    size_t bars = line.find("||");
    if (bars != std::string::npos && line.rfind(" References", 0) != 0 && line.rfind("Keeping", 0) != 0)
      cls = line.substr(bars + 2, line.find_first_of(" \t", bars) - bars - 2);
    if (cls == "CODE" && std::regex_search(line, m, placed)) {
      auto n = names.find(m[4].str());
      e->code.push_back({hex(m[1]) * 16 + hex(m[2]), hex(m[3]), n != names.end() ? n->second : m[4].str()});
    }
  }
  std::sort(e->code.begin(), e->code.end(), [](const routine &a, const routine &b) { return a.start < b.start; });
  return true;
}

// Instruction by instruction: which routine each one belongs to.
void profile(machine_state *m, const engine &e, int64_t insns) {
  std::map<std::string, int64_t> counts;
  const uint32_t image = (uint32_t(m->sregs[SREG_DS]) - e.dgroup) * 16;
  for (int64_t i = 0; i < insns && !machine_stopped(m); i++) {
    uint32_t at = uint32_t(m->sregs[SREG_CS]) * 16 + m->ip - image;
    auto r = std::upper_bound(e.code.begin(), e.code.end(), at,
                              [](uint32_t a, const routine &x) { return a < x.start; });
    const char *name = "(outside the engine's code)";
    if (r != e.code.begin() && at < std::prev(r)->start + std::prev(r)->size) name = std::prev(r)->name.c_str();
    counts[name]++;
    if (cpu_step(m, 0) == STEP_STOP) break;
  }
  std::vector<std::pair<int64_t, std::string>> top;
  for (auto &c : counts) top.push_back({c.second, c.first});
  std::sort(top.rbegin(), top.rend());
  std::printf("  where the instructions of the next line went:\n");
  for (size_t i = 0; i < top.size() && i < 25; i++)
    std::printf("    %5.1f %%  %s\n", 100.0 * double(top[i].first) / double(insns), top[i].second.c_str());
}

bool copy_file(const std::string &from, const std::string &to) {
  std::string data;
  if (!read_text(from, &data)) return false;
  std::ofstream out(to, std::ios::binary);
  out << data;
  return bool(out);
}

struct run {
  machine_state *m = new machine_state();
  const engine &e;
  uint32_t board = 0;  // linear address once found
  explicit run(const engine &en) : e(en) {}
  ~run() {
    machine_release(m);
    delete m;
  }
  uint16_t word(uint32_t at) const { return uint16_t(m->mem[at] | m->mem[at + 1] << 8); }
  int tick_counter() const {
    return int16_t(word(board + e.board_size - INFO_BYTES + TICK_COUNTER_IN_INFO));
  }
  // The board record at DS (the data group, outside interrupt code) when
  // its border column holds edge tiles (element 1, colour 0).
  bool find_board() {
    uint32_t at = uint32_t(m->sregs[SREG_DS]) * 16 + e.board_offset;
    if (at + e.board_size > MEM_SIZE) return false;
    for (int y = 0; y < 27; y++)
      if (m->mem[at + NAME_BYTES + y * 2] != 1 || m->mem[at + NAME_BYTES + y * 2 + 1] != 0) return false;
    board = at;
    return true;
  }
};

bool measure(const engine &e, const std::string &world, int64_t want_ticks, int64_t per_tick, bool profiled,
             result *r) {
  char tmpl[] = "/tmp/engine-tick-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  std::string dir = tmpl, name = world.substr(world.find_last_of('/') + 1);
  bool ok = copy_file(e.path, dir + "/KRA.EXE") && copy_file(world, dir + "/" + name);
  {
    // No questions, the title screen at once, the fastest game speed.
    std::ofstream cfg(dir + "/torvakra.cfg", std::ios::binary);
    cfg << "\r\nACCESSIBLE\r\nSKIPTOTITLE\r\nSPEED 1\r\n";
  }
  run x(e);
  ok = ok && machine_init(x.m, -1) == 0 && machine_set_host_dir(x.m, dir.c_str()) == 0;
  if (ok) {
    ems_set_total_pages(x.m, -1);
    machine_set_time(x.m, 12 * 3600 * 1000, 20000);
    machine_set_speed(x.m, per_tick);
    // The engine polls the keyboard once a tick: keep the host from reading
    // quick polls as idling, so that every instruction is the engine's work.
    machine_set_idle_throttle(x.m, false);
    ok = machine_load_program(x.m, "KRA.EXE", name.c_str()) == MACHINE_OK;
  }
  // Until the title board has ticked a few times (the transition is over).
  int64_t waited = 0;
  int last = -1, moved = 0;
  while (ok && moved < 5 && waited++ < 20000) {
    machine_run_ticks(x.m, 1);
    if (x.board == 0 && !x.find_board()) continue;
    int now = x.tick_counter();
    if (now != last && last >= 0) moved++;
    last = now;
  }
  ok = ok && moved >= 5 && !machine_stopped(x.m);
  if (ok) {
    r->stat_count = int16_t(x.word(x.board + STAT_COUNT_AT)) + 1;
    auto t0 = std::chrono::steady_clock::now();
    int64_t timer_ticks = 0;
    // The counter runs 1..420 and a tick start past 420 sets it back to 1
    // (421 and 1 are one value apart modulo 420); fewer than 420 game ticks
    // pass between two looks.
    while (r->game_ticks < want_ticks && !machine_stopped(x.m)) {
      machine_run_ticks(x.m, 1);
      timer_ticks++;
      int now = x.tick_counter();
      r->game_ticks += ((now - last) % 420 + 420) % 420;
      last = now;
    }
    r->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r->insns = timer_ticks * per_tick;
    ok = r->game_ticks >= want_ticks;
    if (ok && profiled) profile(x.m, e, r->insns);
  }
  std::string rm = "rm -rf '" + dir + "'";
  if (std::system(rm.c_str()) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  int64_t want_ticks = 500, per_tick = 100000;
  std::vector<engine> engines;
  std::vector<std::string> worlds;
  bool after_dashes = false, profiled = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (!after_dashes && a == "--ticks" && i + 1 < argc) want_ticks = std::atoll(argv[++i]);
    else if (!after_dashes && a == "--insns-per-tick" && i + 1 < argc) per_tick = std::atoll(argv[++i]);
    else if (!after_dashes && a == "--profile") profiled = true;
    else if (!after_dashes && a == "--") after_dashes = true;
    else if (!after_dashes) {
      engine e;
      size_t comma = a.find(',');
      e.path = a.substr(0, comma);
      e.label = comma == std::string::npos ? std::to_string(engines.size() + 1) : a.substr(comma + 1);
      engines.push_back(e);
    } else worlds.push_back(a);
  }
  if (engines.empty() || worlds.empty() || want_ticks < 1 || per_tick < 1000) {
    std::fprintf(stderr,
                 "usage: engine_tick_bench [--ticks N] [--insns-per-tick P] [--profile] KRA.EXE[,LABEL] [...] -- "
                 "WORLD.KRA [...]\n");
    return 2;
  }
  for (engine &e : engines)
    if (!locate_board(&e)) return 1;
  bool ok = true;
  std::printf("%-12s %-10s %6s %12s %14s\n", "world", "engine", "stats", "ticks/s", "insns/tick");
  for (const std::string &w : worlds)
    for (const engine &e : engines) {
      result r;
      std::string name = w.substr(w.find_last_of('/') + 1);
      if (!measure(e, w, want_ticks, per_tick, profiled, &r)) {
        std::printf("%-12s %-10s  did not reach a ticking title board\n", name.c_str(), e.label.c_str());
        ok = false;
        continue;
      }
      std::printf("%-12s %-10s %6d %12.0f %14lld\n", name.c_str(), e.label.c_str(), r.stat_count,
                  double(r.game_ticks) / r.seconds, (long long)(r.insns / r.game_ticks));
      std::fflush(stdout);
    }
  return ok ? 0 : 1;
}
