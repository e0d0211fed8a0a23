// DOS names to host paths, inside the host directory only.
#include "host/pc/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <string>

#include "host/pc/dos_alias.h"
#include "host/pc/machine_record.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "..", "..." and so on: DOS (and some of its successors) climb with these.
bool is_dot_run(const char *s, size_t n) {
  if (n < 2) return false;
  for (size_t i = 0; i < n; i++)
    if (s[i] != '.') return false;
  return true;
}

bool is_device_name(const char *s, size_t n) { return n == 4 && strncasecmp(s, "LPT1", 4) == 0; }

// Appends one component to a '\'-separated path; false when it gets too long.
bool append_component(char *rel, size_t *len, const char *comp, size_t n) {
  size_t need = *len + (*len ? 1 : 0) + n;
  if (need > size_t(DOS_PATH_MAX)) return false;
  if (*len) rel[(*len)++] = '\\';
  std::memcpy(rel + *len, comp, n);
  *len += n;
  rel[*len] = 0;
  return true;
}

// Splits text at separators and appends its components; returns 0 or a DOS error.
int append_path(char *rel, size_t *len, const char *text) {
  const char *p = text;
  while (*p) {
    while (is_separator(*p)) p++;
    const char *start = p;
    while (*p && !is_separator(*p)) p++;
    size_t n = size_t(p - start);
    if (n == 0 || (n == 1 && start[0] == '.')) continue;
    if (is_dot_run(start, n) || std::memchr(start, ':', n) || is_device_name(start, n))
      return DOS_ERR_FILE_NOT_FOUND;
    if (!append_component(rel, len, start, n)) return DOS_ERR_FILE_NOT_FOUND;
  }
  return 0;
}

void to_host_path(const machine_state *m, const char *rel, char *host) {
  const char *base = m->dev.dos.host_base_dir;
  size_t n = std::strlen(base);
  std::memcpy(host, base, n);
  if (*rel) {
    if (n == 0 || host[n - 1] != '/') host[n++] = '/';
    for (const char *p = rel; *p; p++) host[n++] = *p == '\\' ? '/' : *p;
  }
  host[n] = 0;
}

bool inside_base(const machine_state *m, const char *real) {
  const char *base = m->dev.dos.host_base_dir;
  size_t n = std::strlen(base);
  if (n == 1 && base[0] == '/') return real[0] == '/';
  return std::strncmp(real, base, n) == 0 && (real[n] == 0 || real[n] == '/');
}

// The host spelling of one component in the directory dir_rel names: the
// first entry that matches it regardless of case, else the long-named entry
// it is the alias of; the component as it is when neither exists.
std::string resolve_component(const machine_state *m, const std::string &dir_rel, const std::string &comp) {
  char dir_host[DOS_HOST_PATH_MAX];
  to_host_path(m, dir_rel.c_str(), dir_host);
  DIR *dir = opendir(dir_host);
  if (!dir) return comp;
  std::string found;
  while (dirent *e = readdir(dir)) {
    if (strcasecmp(e->d_name, comp.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty() && !dos_alias_lookup(dir_host, comp.c_str(), &found)) return comp;
  return found;
}

// Whether a component of `host` below the host directory is a symbolic
// link that leads outside or nowhere. Everything behind such a link fails
// alike, so that no answer tells a program what lies outside.
bool behind_foreign_link(const machine_state *m, const char *host) {
  size_t base = std::strlen(m->dev.dos.host_base_dir);
  size_t n = std::strlen(host);
  if (n <= base) return false;
  char prefix[DOS_HOST_PATH_MAX], real[PATH_MAX];
  for (size_t end = base + 1; end <= n; end++) {
    if (end < n && host[end] != '/') continue;
    std::memcpy(prefix, host, end);
    prefix[end] = 0;
    struct stat st;
    if (lstat(prefix, &st) != 0) return false;  // missing inside: an honest "path not found"
    if (S_ISLNK(st.st_mode) && (!realpath(prefix, real) || !inside_base(m, real))) return true;
  }
  return false;
}

}  // namespace

void dos_resolve_case(const machine_state *m, char *rel, bool whole_path) {
  std::string in(rel), out;
  size_t last = in.rfind('\\');
  size_t start = 0;
  if (!whole_path && last != std::string::npos) {
    out = in.substr(0, last);
    start = last + 1;
  }
  while (start <= in.size()) {
    size_t end = in.find('\\', start);
    if (end == std::string::npos) end = in.size();
    std::string comp = in.substr(start, end - start);
    std::string dir = out;
    if (start > 0) out += '\\';
    out += comp.empty() ? comp : resolve_component(m, dir, comp);
    start = end + 1;
  }
  // A long host name may not fit where its alias did: then the path stays
  // as written (and names nothing).
  if (out.size() <= size_t(DOS_PATH_MAX)) std::memcpy(rel, out.c_str(), out.size() + 1);
}

int dos_map_path(const machine_state *m, const char *dos_name, dos_mapped_path *out) {
  const char *p = dos_name;
  bool from_root = false;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p += 2;  // the drive is ignored
  if (is_separator(*p)) from_root = true;
  if (*p == 0) return DOS_ERR_FILE_NOT_FOUND;
  size_t len = 0;
  out->rel[0] = 0;
  if (!from_root) {
    int err = append_path(out->rel, &len, m->dev.dos.dos_cwd);
    if (err) return err;
  }
  int err = append_path(out->rel, &len, p);
  if (err) return err;
  dos_resolve_case(m, out->rel, true);
  to_host_path(m, out->rel, out->host);
  return 0;
}

int dos_locate(const machine_state *m, const char *host, char *real, bool *exists) {
  char buf[PATH_MAX];
  *exists = false;
  if (realpath(host, buf)) {
    if (!inside_base(m, buf) || std::strlen(buf) >= size_t(DOS_HOST_PATH_MAX)) return DOS_ERR_FILE_NOT_FOUND;
    std::strcpy(real, buf);
    *exists = true;
    return 0;
  }
  if (errno != ENOENT) return DOS_ERR_FILE_NOT_FOUND;
  // A file that does not exist yet: its directory must, inside the boundary,
  // and the name must not be a link that points somewhere missing.
  struct stat st;
  if (lstat(host, &st) == 0) return DOS_ERR_FILE_NOT_FOUND;
  const char *slash = std::strrchr(host, '/');
  if (!slash) return DOS_ERR_PATH_NOT_FOUND;
  char parent[DOS_HOST_PATH_MAX];
  size_t plen = size_t(slash - host);
  std::memcpy(parent, host, plen);
  parent[plen] = 0;
  if (plen == 0) std::strcpy(parent, "/");
  if (!realpath(parent, buf)) return behind_foreign_link(m, parent) ? DOS_ERR_FILE_NOT_FOUND : DOS_ERR_PATH_NOT_FOUND;
  if (!inside_base(m, buf)) return DOS_ERR_FILE_NOT_FOUND;
  struct stat dst;
  if (stat(buf, &dst) != 0 || !S_ISDIR(dst.st_mode)) return DOS_ERR_PATH_NOT_FOUND;
  size_t n = std::strlen(buf);
  size_t last = std::strlen(slash + 1);
  if (n + 1 + last >= size_t(DOS_HOST_PATH_MAX)) return DOS_ERR_FILE_NOT_FOUND;
  std::memcpy(real, buf, n);
  if (n == 0 || real[n - 1] != '/') real[n++] = '/';
  std::memcpy(real + n, slash + 1, last + 1);
  return 0;
}

int dos_cwd_host_path(const machine_state *m, char *real) {
  dos_mapped_path mp;
  mp.rel[0] = 0;
  size_t len = 0;
  if (append_path(mp.rel, &len, m->dev.dos.dos_cwd)) return DOS_ERR_PATH_NOT_FOUND;
  dos_resolve_case(m, mp.rel, true);
  to_host_path(m, mp.rel, mp.host);
  bool exists;
  if (dos_locate(m, mp.host, real, &exists) || !exists) return DOS_ERR_PATH_NOT_FOUND;
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_ERR_PATH_NOT_FOUND;
  return 0;
}

bool dos_read_string(const machine_state *m, uint16_t seg, uint16_t off, char *out, size_t cap) {
  for (size_t i = 0; i < cap; i++) {
    char c = char(mem_read8_at(m, seg, uint16_t(off + i)));
    out[i] = c;
    if (c == 0) return true;
  }
  out[cap - 1] = 0;
  return false;
}
