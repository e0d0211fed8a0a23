// How fast the GIF recorder encodes a tick's frame of a busy screen, and how
// large a recorded minute gets against gifsicle -O3 run on the same frames.
//
//   gif_record_bench [--ticks N] [--movers N] [--dir DIR]
//
// Writes DIR/busy-optimised.gif, DIR/busy-unoptimised.gif and, when gifsicle
// is installed, DIR/busy-gifsicle.gif (the unoptimised frames through
// gifsicle -O3, and then our optimised file through it), then prints the
// figures.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/pc/machine_api.h"
#include "host/record/gif_recorder.h"

namespace {

// A game-like screen: a board of walls, items and creatures that wander a
// cell per tick, a sidebar whose counters change, a message line that cycles
// colours, and a blinking cell.
struct busy_scene {
  std::vector<uint8_t> page = std::vector<uint8_t>(TEXT_PAGE_BYTES);
  struct mover {
    int x, y;
    uint8_t ch, attr;
  };
  std::vector<mover> movers;
  std::mt19937 rng{86};
  int score = 0;

  void put(int x, int y, uint8_t ch, uint8_t attr) {
    page[size_t(y) * 160 + 2 * size_t(x)] = ch;
    page[size_t(y) * 160 + 2 * size_t(x) + 1] = attr;
  }
  void text(int x, int y, const char *s, uint8_t attr) {
    for (; *s; s++) put(x++, y, uint8_t(*s), attr);
  }

  explicit busy_scene(int mover_count) {
    for (int y = 0; y < 25; y++)
      for (int x = 0; x < 60; x++) {
        unsigned r = rng() % 100;
        if (x == 0 || y == 0 || x == 59 || y == 24) put(x, y, 0xDB, 0x0E);
        else if (r < 12) put(x, y, 0xB2, 0x06);
        else if (r < 16) put(x, y, 0x04, 0x0D);
        else if (r < 20) put(x, y, 0xB0, 0x20);
        else put(x, y, ' ', 0x0F);
      }
    for (int y = 0; y < 25; y++)
      for (int x = 60; x < 80; x++) put(x, y, ' ', 0x1F);
    text(63, 1, "- - - - - -", 0x1F);
    text(62, 3, "Health:", 0x1E);
    text(62, 4, "  Ammo:", 0x1E);
    text(62, 5, "  Gems:", 0x1E);
    text(62, 6, " Score:", 0x1E);
    text(62, 9, "\x18\x19\x1A\x1B Move", 0x1F);
    text(62, 10, " Shift Shoot", 0x1F);
    put(61, 12, 0x02, 0x9F);  // blinking
    const uint8_t kinds[][2] = {{0xEA, 0x0C}, {0xE3, 0x0B}, {0x99, 0x0A}, {0x05, 0x0D}, {0x01, 0x1F}};
    for (int i = 0; i < mover_count; i++) {
      mover m{1 + int(rng() % 58), 1 + int(rng() % 23), kinds[i % 5][0], kinds[i % 5][1]};
      movers.push_back(m);
    }
  }

  void tick(uint32_t t) {
    for (mover &m : movers) {
      put(m.x, m.y, ' ', 0x0F);
      int dir = int(rng() % 4);
      int nx = m.x + (dir == 0) - (dir == 1), ny = m.y + (dir == 2) - (dir == 3);
      if (nx > 0 && nx < 59 && ny > 0 && ny < 24) {
        m.x = nx;
        m.y = ny;
      }
      put(m.x, m.y, m.ch, m.attr);
    }
    if (t % 3 == 0) score += 10;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-6d", score);
    text(70, 6, buf, 0x1E);
    std::snprintf(buf, sizeof buf, "%-4u", 100 - t % 100);
    text(70, 3, buf, 0x1E);
    if (t % 20 < 10) text(12, 24, " You have found a gem! ", uint8_t(0x09 + t % 7));
    else text(12, 24, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB", 0x0E);
  }
};

long file_size(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Records the scene, drawn with the display's glyphs and colours, for
// `ticks` ticks and returns the mean time per capture in microseconds.
double record(const display_state *d, const std::string &path, bool optimised, int ticks, int movers) {
  busy_scene scene(movers);
  gif_screen s{{scene.page.data(), 80, d->font_data, 8, d->cell_height}, d->display_colours, true, false, 267};
  int error = 0;
  gif_recorder *r = gif_recorder_open(path.c_str(), s, optimised, &error);
  if (!r) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    std::exit(1);
  }
  double total_us = 0;
  for (int t = 0; t < ticks; t++) {
    scene.tick(uint32_t(t));
    auto start = std::chrono::steady_clock::now();
    gif_recorder_capture(r, s);
    total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  gif_recorder_close(r);
  return total_us / ticks;
}

}  // namespace

int main(int argc, char **argv) {
  int ticks = 1092;  // one minute of 54.9 ms ticks
  int movers = 40;   // creatures wandering over the board
  std::string dir = ".";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--ticks")) ticks = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--movers")) movers = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--dir")) dir = argv[i + 1];
  }
  if (ticks < 1) ticks = 1;
  display_state *display = display_create();  // the built-in font and EGA colours of a fresh machine
  if (!display) return 1;

  const std::string optimised = dir + "/busy-optimised.gif", unoptimised = dir + "/busy-unoptimised.gif",
                    squeezed = dir + "/busy-gifsicle.gif";
  double opt_us = record(display, optimised, true, ticks, movers);
  double unopt_us = record(display, unoptimised, false, ticks, movers);
  display_destroy(display);
  std::printf("ticks recorded:              %d (%.1f s), %d creatures moving\n", ticks, ticks * 0.05492457871, movers);
  std::printf("optimised, per tick frame:   %.1f us\n", opt_us);
  std::printf("unoptimised, per tick frame: %.1f us (a full 640x350 frame every tick)\n", unopt_us);
  std::printf("optimised file:              %ld bytes\n", file_size(optimised));
  std::printf("unoptimised file:            %ld bytes\n", file_size(unoptimised));

  std::string cmd = "gifsicle -O3 '" + unoptimised + "' -o '" + squeezed + "' 2>/dev/null";
  if (std::system(cmd.c_str()) == 0) {
    long ours = file_size(optimised), theirs = file_size(squeezed);
    std::printf("gifsicle -O3 of the frames:  %ld bytes\n", theirs);
    std::printf("optimised / gifsicle -O3:    %.3f\n", double(ours) / double(theirs));
    cmd = "gifsicle -O3 '" + optimised + "' -o '" + squeezed + "' 2>/dev/null";
    if (std::system(cmd.c_str()) == 0)
      std::printf("gifsicle -O3 of our file:    %ld bytes\n", file_size(squeezed));
  } else {
    std::printf("gifsicle not available: no size comparison\n");
  }
  return 0;
}
