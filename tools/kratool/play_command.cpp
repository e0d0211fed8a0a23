// kratool play WORLD.krt [--watch]: builds the world and opens it in quon86
// at once.  The world, the engine and the world's own files (.CFG, .INI,
// .HLP, .PAL, .CHR, .OBJ beside the text) go into a scratch folder that is
// the emulated PC's C:, so the author's folder gets no saved games or high
// scores.  With --watch the text and those files are watched: each change
// rebuilds the world, and Enter in the terminal restarts quon86 with the
// new build (q and Enter ends).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "tools/format/world_io.h"
#include "tools/kratool/commands.h"
#include "tools/text/text_lex.h"
#include "tools/text/world_text.h"

namespace fs = std::filesystem;

namespace {

const char USAGE[] = "usage: kratool play WORLD.krt [--watch]\n";
const char *const COMPANIONS[] = {".CFG", ".INI", ".HLP", ".PAL", ".CHR", ".OBJ"};

struct session {
  fs::path text;        // the world text
  fs::path folder;      // the scratch C:
  fs::path quon86, engine;
  std::string world;    // NAME.KRA inside the folder
  pid_t child = -1;
};

// The programs beside kratool in the build tree; QUON86 may name another
// front end (tests use a stand-in).
bool find_programs(session &s) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  fs::path dir = ec ? fs::path(".") : self.parent_path();
  const char *q = std::getenv("QUON86");
  s.quon86 = q && *q ? fs::path(q) : dir / "quon86";
  s.engine = dir / "KRA.EXE";
  for (const fs::path &p : {s.quon86, s.engine})
    if (!fs::exists(p)) {
      std::fprintf(stderr, "kratool: %s not found (build the project first)\n", p.string().c_str());
      return false;
    }
  return true;
}

bool companion(const fs::path &p) {
  std::string ext = upper(p.extension().string());
  for (const char *c : COMPANIONS)
    if (ext == c) return true;
  return false;
}

// A watched file as last seen: its modification time and its size (a save
// within the file system's timestamp granularity still changes the size).
struct file_look {
  fs::file_time_type time;
  std::uintmax_t size;
  bool operator==(const file_look &) const = default;
};

file_look look_at(const fs::path &p) {
  std::error_code ec;
  file_look l{fs::last_write_time(p, ec), 0};
  l.size = fs::file_size(p, ec);
  return l;
}

using files_look = std::map<fs::path, file_look>;

// What is watched: the text and its companions.
files_look watched(const session &s) {
  files_look m;
  std::error_code ec;
  m[s.text] = look_at(s.text);
  fs::path dir = s.text.parent_path().empty() ? fs::path(".") : s.text.parent_path();
  for (const fs::directory_entry &e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && companion(e.path())) m[e.path()] = look_at(e.path());
  return m;
}

// Builds the world into the folder (through a temporary name, so a running
// engine never reads half a file) and copies the companions beside it.
bool build(session &s) {
  kra_world w;
  std::string error;
  if (!world_text_load(s.text.string(), w, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::string name = w.info.name.text().empty() ? "WORLD" : w.info.name.text();
  s.world = name + (w.is_save ? ".SAV" : ".KRA");
  fs::path tmp = s.folder / ("new-" + s.world);
  if (!kra_save_file(tmp.string(), w, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::error_code ec;
  fs::rename(tmp, s.folder / s.world, ec);
  for (auto &[path, look] : watched(s))
    if (path != s.text) fs::copy_file(path, s.folder / path.filename(), fs::copy_options::overwrite_existing, ec);
  fs::copy_file(s.engine, s.folder / "KRA.EXE", fs::copy_options::skip_existing, ec);
  return !ec;
}

bool start(session &s) {
  s.child = fork();
  if (s.child < 0) return false;
  if (s.child == 0) {
    if (chdir(s.folder.c_str()) != 0) _exit(127);
    std::string q = s.quon86.string();
    execl(q.c_str(), q.c_str(), s.world.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  return true;
}

// The child's exit status once it has ended, or −1 while it runs.
int reap(session &s, bool wait) {
  if (s.child < 0) return 0;
  int status = 0;
  pid_t r = waitpid(s.child, &status, wait ? 0 : WNOHANG);
  if (r == 0) return -1;
  s.child = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

void stop(session &s) {
  if (s.child < 0) return;
  kill(s.child, SIGTERM);
  reap(s, true);
}

// A stop asked for by a signal (Ctrl+C, a closed terminal, kill): the
// engine is ended and the scratch folder removed.
volatile sig_atomic_t g_stop_signal = 0;
void on_stop_signal(int sig) { g_stop_signal = sig; }

// One line typed in the terminal, when there is one: Enter reloads, q ends.
enum class typed { nothing, reload, quit };
typed read_key(bool &stdin_open) {
  if (!stdin_open) return typed::nothing;
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return typed::nothing;
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) {
    stdin_open = false;  // no terminal (or it closed): watching goes on without keys
    return typed::nothing;
  }
  return line[0] == 'q' || line[0] == 'Q' ? typed::quit : typed::reload;
}

// Runs until quon86 ends (its status is the result), a signal stops it, or,
// when watching, q is typed.
// `seen` is what the files were before the first build, so that a change
// made while quon86 starts is not missed.  A change is built once the files
// look the same twice in a row, so that a save still being written (an
// editor that truncates, then writes) is not built half-way.
int run(session &s, bool watching, files_look seen) {
  if (watching)
    std::fprintf(stderr, "kratool: watching %s: each change rebuilds the world; Enter here reloads it in quon86, "
                 "q and Enter ends\n", s.text.string().c_str());
  bool stdin_open = watching;
  bool changed = false;  // seen differs from what was last built
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (g_stop_signal) {
      stop(s);
      return 128 + g_stop_signal;
    }
    int status = reap(s, false);
    if (status >= 0) return status;  // the window was closed
    if (!watching) continue;
    auto now = watched(s);
    if (now != seen) {
      seen = now;
      changed = true;
    } else if (changed) {
      changed = false;
      if (build(s)) std::fprintf(stderr, "kratool: %s rebuilt; press Enter to reload\n", s.text.string().c_str());
    }
    typed t = read_key(stdin_open);
    if (t == typed::quit) {
      stop(s);
      return 0;
    }
    if (t == typed::reload) {
      stop(s);
      if (!start(s)) return 1;
    }
  }
}

}  // namespace

int command_play(const std::vector<std::string> &args) {
  bool watching = args.size() == 2 && args[1] == "--watch";
  if (args.size() != 1 && !watching) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  session s;
  s.text = args[0];
  if (!find_programs(s)) return 1;
  char pattern[] = "/tmp/kratool-play-XXXXXX";
  const char *dir = mkdtemp(pattern);
  if (!dir) {
    std::fprintf(stderr, "kratool: cannot make a folder to play in: %s\n", std::strerror(errno));
    return 1;
  }
  s.folder = dir;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, on_stop_signal);
  int status = 1;
  auto seen = watched(s);
  if (build(s) && start(s)) status = run(s, watching, seen);
  std::error_code ec;
  fs::remove_all(s.folder, ec);
  return status;
}
