// Key to screen: how long after a key goes down the moved player shows in
// quon86's window. Runs the real quon86 with KRA.EXE and a world of one
// open board on the current X display (scripts/with-xvfb.sh), presses the
// arrow keys through the XTEST extension as a keyboard would, and watches
// the window's pixels through the X server until the board area changes.
//
//   latency_bench QUON86[,LABEL] [...] -- KRA.EXE WORLD.KRA [SAMPLES]
//
// Each quon86 is measured at the default game speed and at the fastest, one
// after the other in the same run. Prints the median, the 90th percentile
// and the extremes in milliseconds; a figure, never a pass or fail.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

bool copy_file(const std::string &from, const std::string &to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return bool(in) && bool(out);
}

// The top-level window whose name starts with "Quon ".
Window find_window(Display *d, double timeout_ms) {
  auto t0 = clock_type::now();
  do {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n && !found; i++) {
        char *name = nullptr;
        if (XFetchName(d, kids[i], &name) && name != nullptr) {
          if (std::strncmp(name, "Quon ", 5) == 0) found = kids[i];
          XFree(name);
        }
      }
      if (kids) XFree(kids);
    }
    if (found) return found;
    sleep_ms(50);
  } while (ms_since(t0) < timeout_ms);
  return 0;
}

// The board area of the window (the left 60 of 80 columns), as pixels.
std::vector<uint32_t> board_pixels(Display *d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return {};
  XImage *img = XGetImage(d, w, 0, 0, unsigned(a.width * 3 / 4), unsigned(a.height), AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  std::vector<uint32_t> px(size_t(img->width) * size_t(img->height));
  for (int y = 0; y < img->height; y++)
    for (int x = 0; x < img->width; x++) px[size_t(y) * size_t(img->width) + size_t(x)] = uint32_t(XGetPixel(img, x, y));
  XDestroyImage(img);
  return px;
}

void key(Display *d, KeySym sym, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
  XFlush(d);
}

struct figures {
  std::vector<double> ms;
  int missed = 0;
};

// One quon86 at one game speed ("SPEED n" of torvakra.cfg: 1 the fastest,
// 5 the default).
bool measure(Display *d, const std::string &quon, const std::string &kra, const std::string &world, int speed,
             int samples, figures *f) {
  char tmpl[] = "/tmp/latency-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  std::string dir = tmpl, name = world.substr(world.find_last_of('/') + 1);
  if (!copy_file(kra, dir + "/KRA.EXE") || !copy_file(world, dir + "/" + name)) return false;
  {
    std::ofstream cfg(dir + "/torvakra.cfg", std::ios::binary);
    cfg << "\r\nACCESSIBLE\r\nSKIPTOTITLE\r\nSPEED " << speed << "\r\n";
  }
  char *program = realpath(quon.c_str(), nullptr);  // it runs in the world's folder
  if (program == nullptr) return false;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int null = open("/dev/null", 1);
    dup2(null, 1);
    dup2(null, 2);
    execl(program, program, name.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  std::free(program);
  bool ok = false;
  Window w = find_window(d, 20000);
  if (w != 0) {
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    sleep_ms(3000);  // the title screen
    key(d, XK_p, true);
    key(d, XK_p, false);
    sleep_ms(2500);  // the game opens, paused
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pause(250, 450);
    for (int i = -1; i < samples; i++) {  // the first move only ends the pause
      XSetInputFocus(d, w, RevertToParent, CurrentTime);
      std::vector<uint32_t> before = board_pixels(d, w);
      const KeySym arrow = (i & 1) ? XK_Left : XK_Right;
      auto t0 = clock_type::now();
      key(d, arrow, true);
      double got = -1;
      while (ms_since(t0) < 1000) {
        if (board_pixels(d, w) != before) {
          got = ms_since(t0);
          break;
        }
        sleep_ms(0.5);
      }
      key(d, arrow, false);
      if (i >= 0) {
        if (got < 0) f->missed++;
        else f->ms.push_back(got);
      }
      sleep_ms(pause(rng));
    }
    ok = true;
  }
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  // until its window is gone, so that the next run finds its own
  for (int i = 0; i < 100 && find_window(d, 1) != 0; i++) sleep_ms(50);
  std::string rm = "rm -rf '" + dir + "'";
  if (std::system(rm.c_str()) != 0) ok = false;
  return ok && !f->ms.empty();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::pair<std::string, std::string>> quons;
  std::vector<std::string> rest;
  bool after = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (!after && a == "--") after = true;
    else if (!after) {
      size_t comma = a.find(',');
      quons.push_back({a.substr(0, comma), comma == std::string::npos ? std::to_string(quons.size() + 1)
                                                                       : a.substr(comma + 1)});
    } else rest.push_back(a);
  }
  if (quons.empty() || rest.size() < 2) {
    std::fprintf(stderr, "usage: latency_bench QUON86[,LABEL] [...] -- KRA.EXE WORLD.KRA [SAMPLES]\n");
    return 2;
  }
  const int samples = rest.size() > 2 ? std::atoi(rest[2].c_str()) : 40;
  // A window that went away between two requests is only a missed look.
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  Display *d = XOpenDisplay(nullptr);
  int ev, er, major, minor;
  if (d == nullptr || !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
    std::fprintf(stderr, "latency_bench: needs an X display with the XTEST extension\n");
    return 2;
  }
  bool ok = true;
  std::printf("%-10s %-8s %8s %8s %8s %8s %7s\n", "quon86", "speed", "median", "p90", "min", "max", "missed");
  for (int speed : {5, 1})
    for (const auto &q : quons) {
      figures f;
      const char *speed_name = speed == 5 ? "default" : "fastest";
      if (!measure(d, q.first, rest[0], rest[1], speed, samples, &f)) {
        std::printf("%-10s %-8s  no measurement\n", q.second.c_str(), speed_name);
        ok = false;
        continue;
      }
      std::printf("%-10s %-8s %6.1f ms %5.1f ms %5.1f ms %5.1f ms %7d\n", q.second.c_str(), speed_name,
                  percentile(f.ms, 0.5), percentile(f.ms, 0.9), percentile(f.ms, 0), percentile(f.ms, 1), f.missed);
      std::fflush(stdout);
    }
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
