/*
 * Keeps the player's settings as a small INI text under the user's configuration folder. An empty
 * path means there is nowhere to keep them, and loading and saving both refuse it. Loading is all
 * or nothing, so one bad line leaves the caller's values untouched. Saving writes a sibling file
 * and renames it over the old one.
 */
#include "host/frontend/settings_file.h"

#include <ini.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool parse_switch(const char *v, bool *out) {
  if (std::strcmp(v, "on") == 0) *out = true;
  else if (std::strcmp(v, "off") == 0) *out = false;
  else return false;
  return true;
}

bool parse_range(const char *v, int lo, int hi, int *out) {
  char *end;
  errno = 0;
  long n = std::strtol(v, &end, 10);
  // An empty string would otherwise pass as 0, and errno is cleared above because strtol sets it
  // only on failure. "12x" is refused because parsing stops at the x.
  if (*v == '\0' || *end != '\0' || errno == ERANGE || n < lo || n > hi) return false;
  *out = int(n);
  return true;
}

// One key of the file; zero (a damaged line) for anything it does not know.
int on_key(void *user, const char *section, const char *name, const char *value) {
  auto *s = static_cast<player_settings *>(user);
  if (std::strcmp(section, "sound") == 0 && std::strcmp(name, "volume_level") == 0)
    return parse_range(value, 0, 127, &s->volume_level);
  if (std::strcmp(section, "sound") == 0 && std::strcmp(name, "step_sound") == 0)
    return parse_switch(value, &s->step_sound);
  if (std::strcmp(section, "display") == 0 && std::strcmp(name, "blinking") == 0)
    return parse_switch(value, &s->blinking);
  if (std::strcmp(section, "display") == 0 && std::strcmp(name, "window_scale") == 0)
    return parse_range(value, 1, 16, &s->window_scale);
  // Zero makes settings_load reject the whole file, so any key settings_save writes needs a branch
  // above.
  return 0;
}

bool make_folder_of(const std::string &path) {
  // Starting at 1 skips the root slash: /a/b/c.ini makes /a, then /a/b, and never the file name.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string dir = path.substr(0, at);
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string settings_path() {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/quon86/settings.ini";
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/quon86/settings.ini";
  return "";
}

bool settings_load(const std::string &path, player_settings *s) {
  struct stat st;
  if (path.empty() || (stat(path.c_str(), &st) != 0 && errno == ENOENT)) return false;
  // The copy starts from the caller's values, so keys absent from the file keep them.
  player_settings read = *s;
  int result = S_ISREG(st.st_mode) ? ini_parse(path.c_str(), on_key, &read) : -1;
  if (result != 0) {
    if (result > 0) std::fprintf(stderr, "Settings ignored: %s, line %d is damaged\n", path.c_str(), result);
    else std::fprintf(stderr, "Settings ignored: %s cannot be read\n", path.c_str());
    return false;
  }
  *s = read;
  return true;
}

bool settings_save(const std::string &path, const player_settings &s) {
  if (path.empty()) return false;
  std::string temporary = path + ".new";
  std::FILE *f = make_folder_of(path) ? std::fopen(temporary.c_str(), "w") : nullptr;
  bool ok = f != nullptr;
  if (f != nullptr) {
    ok = std::fprintf(f, "; quon86's settings, written when they change in the F11 overlay or the window\n"
                         "[sound]\nvolume_level = %d\nstep_sound = %s\n[display]\nblinking = %s\n",
                      s.volume_level, s.step_sound ? "on" : "off", s.blinking ? "on" : "off") > 0;
    // A scale of 0 is left out because on_key would refuse it, and the next load would then drop
    // every setting.
    if (s.window_scale > 0) ok = std::fprintf(f, "window_scale = %d\n", s.window_scale) > 0 && ok;
    // Closing flushes the buffer, so a full disk may show only here; fclose stands first to run
    // even after a failed write.
    ok = std::fclose(f) == 0 && ok;
  }
  // A new file whole or not at all: a full disk never leaves half of one.
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "Settings not saved: cannot write %s\n", path.c_str());
  }
  return ok;
}
