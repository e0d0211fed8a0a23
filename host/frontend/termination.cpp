#include "host/frontend/termination.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "host/cpu/executor.h"

namespace {

enum : int { PHASE_STARTING, PHASE_RUNNING, PHASE_ENDING };
std::atomic<int> g_phase{PHASE_STARTING};
std::atomic<bool> g_nothing_to_lose{false};
std::atomic<bool> g_deadline_armed{false};
std::atomic<bool> g_signalled{false};
executor_state *g_executor = nullptr;
constexpr long END_DEADLINE_MS = 900;

// Everything below runs in a signal handler: system calls and stack
// buffers only.

// Writes to standard error unless that would wait (a pipe nobody reads).
void say(const char *text) {
  size_t n = 0;
  while (text[n]) n++;
  pollfd out{STDERR_FILENO, POLLOUT, 0};
  if (poll(&out, 1, 0) != 1 || !(out.revents & POLLOUT)) return;
  ssize_t ignored = write(STDERR_FILENO, text, n);
  (void)ignored;
}

// From the first call on, the process has END_DEADLINE_MS left.
void arm_deadline() {
  if (g_deadline_armed.exchange(true)) return;
  itimerval deadline{};
  deadline.it_value.tv_sec = END_DEADLINE_MS / 1000;
  deadline.it_value.tv_usec = (END_DEADLINE_MS % 1000) * 1000;
  setitimer(ITIMER_REAL, &deadline, nullptr);
}

// Kills the children of one thread, listed in /proc/self/task/TID/children.
void kill_children_of(const char *tid) {
  char path[64] = "/proc/self/task/";
  size_t n = 16;
  for (const char *p = tid; *p && n < 50; p++) path[n++] = *p;
  const char tail[] = "/children";
  for (const char *p = tail; *p; p++) path[n++] = *p;
  path[n] = 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[512];
  ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  long pid = 0;
  for (ssize_t i = 0; i <= got; i++) {
    if (i < got && buf[i] >= '0' && buf[i] <= '9') {
      pid = pid * 10 + (buf[i] - '0');
    } else {
      if (pid > 0) kill(pid_t(pid), SIGKILL);
      pid = 0;
    }
  }
}

// The message boxes' processes (and any other child of ours).
void kill_children() {
  int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(8) char buf[4096];
  for (;;) {
    long got = syscall(SYS_getdents64, dir, buf, sizeof buf);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name
      unsigned short reclen = *reinterpret_cast<unsigned short *>(buf + at + 16);
      const char *name = buf + at + 19;
      if (name[0] >= '0' && name[0] <= '9') kill_children_of(name);
      at += reclen;
    }
  }
  close(dir);
}

[[noreturn]] void end_now(int status) {
  kill_children();
  _exit(status);
}

void at_deadline(int) {
  if (g_nothing_to_lose.load()) end_now(0);
  say("quon86: the shutdown did not finish in time; ending now\n");
  end_now(1);
}

void on_signal(int) {
  int expected = PHASE_RUNNING;
  if (!g_phase.compare_exchange_strong(expected, PHASE_ENDING)) end_now(1);
  g_signalled = true;
  if (g_executor) g_executor->running = false;  // the frame loop and the executor both leave
  arm_deadline();
}

}  // namespace

void termination_install(executor_state *e) {
  g_executor = e;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // SDL's would only queue a quit event
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_signal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = at_deadline;
  sigaction(SIGALRM, &sa, nullptr);
}

void termination_running() { g_phase = PHASE_RUNNING; }

void termination_ending(bool nothing_to_lose, bool asked) {
  g_nothing_to_lose = nothing_to_lose;
  g_phase = PHASE_ENDING;
  if (asked) arm_deadline();
}

void termination_no_deadline() {
  if (g_signalled.load()) return;  // a signal's deadline stands
  itimerval none{};
  setitimer(ITIMER_REAL, &none, nullptr);
}
