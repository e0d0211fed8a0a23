// The DOS file table on host descriptors, and delete, rename and chdir.
#include "host/pc/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/pc/dos_path.h"
#include "host/pc/machine_record.h"
#include "host/pc/text_screen.h"

namespace {

constexpr int FIRST_TABLE_SIZE = 16;

int slot_of(int handle) { return handle - DOS_FIRST_FILE_HANDLE; }

// A free slot, growing the table when all are in use; -1 when it cannot grow.
int free_slot(dos_state *dos) {
  for (int s = 0; s < dos->file_table_size; s++)
    if (dos->file_table[s].fd < 0) return s;
  int old = dos->file_table_size;
  int grown = old ? old * 2 : FIRST_TABLE_SIZE;
  if (grown > DOS_MAX_FILE_SLOTS) return -1;
  auto *table = static_cast<dos_file *>(std::realloc(dos->file_table, size_t(grown) * sizeof(dos_file)));
  if (!table) return -1;
  for (int s = old; s < grown; s++) table[s] = dos_file{-1, 0, 0, {0}};
  dos->file_table = table;
  dos->file_table_size = grown;
  return old;
}

// The caller of the interrupt service: its return address is on the stack.
void caller_of_service(const machine_state *m, uint16_t *cs, uint16_t *ip) {
  *ip = mem_read16_at(m, m->sregs[SREG_SS], m->regs[REG_SP]);
  *cs = mem_read16_at(m, m->sregs[SREG_SS], uint16_t(m->regs[REG_SP] + 2));
}

void developer_warning(machine_state *m, const char *title, const char *text) {
  if (m->dev.dos.warning_hook) m->dev.dos.warning_hook(title, text);
  else std::fprintf(stderr, "%s: %s\n", title, text);
}

// Opens the located file; a link swapped in since it was located is refused.
// Only a regular file is ever opened: a named pipe or a device would block
// the executor (with the machine held) in open() or read(), so what is not
// a regular file is refused before opening, and the open itself never waits
// (for something swapped in meanwhile).
int open_located(const char *real, bool create, int access) {
  struct stat st;
  if (stat(real, &st) == 0 && !S_ISREG(st.st_mode)) return -1;
  int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (create) flags |= O_RDWR | O_CREAT | O_TRUNC;
  else flags |= access ? O_RDWR : O_RDONLY;
  int fd = open(real, flags, 0666);
  // A write-protected file opened for reading and writing is still read
  // (writes to it then fail), as DOSBox does: the run-time opens files for
  // both unless told otherwise.
  if (fd < 0 && !create && access && (errno == EACCES || errno == EROFS))
    fd = open(real, O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_RDONLY);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int errno_to_dos(int e) {
  switch (e) {
    case ENOENT: return DOS_ERR_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_ERR_PATH_NOT_FOUND;
    default: return DOS_ERR_ACCESS_DENIED;
  }
}

// The directory entry an existing DOS name stands for, for delete and
// rename, which act on the entry itself and not on what a symbolic link
// leads to: `entry` is the name in its directory (links on the way there
// followed), `target` where the entry leads (itself unless it is a link).
// A link is only visible when it leads to a place inside, and so is the
// entry's directory.
int locate_entry(machine_state *m, const char *dos_name, char *entry, char *target) {
  dos_mapped_path mp;
  if (int err = dos_map_path(m, dos_name, &mp)) return err;
  if (mp.rel[0] == 0) return DOS_ERR_ACCESS_DENIED;  // the root itself
  bool exists;
  if (int err = dos_locate(m, mp.host, target, &exists)) return err;
  if (!exists) return DOS_ERR_FILE_NOT_FOUND;
  const char *slash = std::strrchr(mp.host, '/');
  char parent[DOS_HOST_PATH_MAX], dir[DOS_HOST_PATH_MAX];
  size_t plen = size_t(slash - mp.host);
  std::memcpy(parent, mp.host, plen);
  parent[plen] = 0;
  if (int err = dos_locate(m, parent, dir, &exists)) return err;
  if (!exists) return DOS_ERR_PATH_NOT_FOUND;
  if (std::snprintf(entry, DOS_HOST_PATH_MAX, "%s/%s", dir, slash + 1) >= DOS_HOST_PATH_MAX) return DOS_ERR_FILE_NOT_FOUND;
  return 0;
}

void copy_out(machine_state *m, uint32_t linear, const uint8_t *bytes, int32_t n) {
  for (int32_t i = 0; i < n; i++) mem_write8(m, linear + uint32_t(i), bytes[i]);
}

void copy_in(const machine_state *m, uint32_t linear, uint8_t *bytes, int32_t n) {
  for (int32_t i = 0; i < n; i++) bytes[i] = mem_read8(m, linear + uint32_t(i));
}

}  // namespace

void dos_console_write(machine_state *m, int handle, const uint8_t *bytes, int count) {
  for (int i = 0; i < count; i++) text_teletype(m, bytes[i]);
  if (m->dev.dos.stdout_hook && count > 0)
    m->dev.dos.stdout_hook(m->dev.dos.stdout_ctx, handle, reinterpret_cast<const char *>(bytes), count);
}

bool dos_is_device_handle(int handle) { return handle >= 0 && handle < DOS_FIRST_FILE_HANDLE; }

dos_file *dos_file_of(machine_state *m, int handle) {
  int s = slot_of(handle);
  dos_state *dos = &m->dev.dos;
  if (s < 0 || s >= dos->file_table_size || dos->file_table[s].fd < 0) return nullptr;
  return &dos->file_table[s];
}

int dos_open(machine_state *m, const char *dos_name, int mode) {
  dos_state *dos = &m->dev.dos;
  bool create = (mode & DOS_OPEN_CREATE) != 0;
  dos_mapped_path mp;
  char real[DOS_HOST_PATH_MAX];
  bool exists = false;
  int err = dos_map_path(m, dos_name, &mp);
  if (!err) err = dos_locate(m, mp.host, real, &exists);
  if (!err && !exists && !create) err = DOS_ERR_FILE_NOT_FOUND;
  if (err) {
    dos->last_error = uint16_t(err);
    return -1;
  }
  int s = free_slot(dos);
  if (s < 0) {
    dos->last_error = DOS_ERR_TOO_MANY_FILES;
    return -1;
  }
  int fd = open_located(real, create, mode & 3);
  if (fd < 0) {
    dos->last_error = DOS_ERR_FILE_NOT_FOUND;
    return -1;
  }
  dos_file *f = &dos->file_table[s];
  f->fd = fd;
  caller_of_service(m, &f->caller_cs, &f->caller_ip);
  std::snprintf(f->name, sizeof f->name, "%s", dos_name);
  return s + DOS_FIRST_FILE_HANDLE;
}

int dos_open_host_file(machine_state *m, const char *host_path, const char *dos_name) {
  int s = free_slot(&m->dev.dos);
  if (s < 0) return -1;
  int fd = open(host_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  dos_file *f = &m->dev.dos.file_table[s];
  f->fd = fd;
  f->caller_cs = f->caller_ip = 0;
  std::snprintf(f->name, sizeof f->name, "%s", dos_name);
  return s + DOS_FIRST_FILE_HANDLE;
}

int dos_close(machine_state *m, int handle) {
  dos_state *dos = &m->dev.dos;
  int s = slot_of(handle);
  if (s < 0 || s >= dos->file_table_size) return -1;
  dos_file *f = &dos->file_table[s];
  if (f->fd < 0) {
    if (dos->developer_mode) {
      uint16_t cs, ip;
      caller_of_service(m, &cs, &ip);
      char title[64], text[96];
      std::snprintf(title, sizeof title, "Developer Warning @ %04X:%04X", cs, ip);
      std::snprintf(text, sizeof text, "Tried to close already closed file handle %d!", s);
      developer_warning(m, title, text);
    }
    return 0;
  }
  close(f->fd);
  f->fd = -1;
  return 0;
}

int dos_list_open_files(const machine_state *m, void (*each)(void *, const char *), void *ctx) {
  const dos_state *dos = &m->dev.dos;
  int n = 0;
  for (int s = 0; s < dos->file_table_size; s++) {
    const dos_file &f = dos->file_table[s];
    if (f.fd < 0) continue;
    char origin[sizeof f.name + 16];
    std::snprintf(origin, sizeof origin, "%s @ %04X:%04X", f.name, f.caller_cs, f.caller_ip);
    each(ctx, origin);
    n++;
  }
  return n;
}

void dos_close_all(machine_state *m) {
  dos_state *dos = &m->dev.dos;
  for (int s = 0; s < dos->file_table_size; s++)
    if (dos->file_table[s].fd >= 0) close(dos->file_table[s].fd);
  std::free(dos->file_table);
  dos->file_table = nullptr;
  dos->file_table_size = 0;
}

int32_t dos_read(machine_state *m, int handle, uint32_t linear, uint16_t count) {
  dos_file *f = dos_file_of(m, handle);
  if (!f) return -1;
  uint8_t buf[65536];
  int32_t total = 0;
  while (total < count) {
    ssize_t n = read(f->fd, buf + total, size_t(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    total += int32_t(n);
  }
  copy_out(m, linear, buf, total);
  return total;
}

int32_t dos_write(machine_state *m, int handle, uint32_t linear, uint16_t count) {
  uint8_t buf[65536];
  copy_in(m, linear, buf, count);
  if (dos_is_device_handle(handle)) {
    if (handle <= 2) dos_console_write(m, handle == 2 ? 2 : 1, buf, count);
    return count;
  }
  dos_file *f = dos_file_of(m, handle);
  if (!f) return -1;
  int32_t total = 0;
  while (total < count) {
    ssize_t n = write(f->fd, buf + total, size_t(count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return total ? total : -1;
    total += int32_t(n);
  }
  return total;
}

int dos_truncate(machine_state *m, int handle) {
  dos_file *f = dos_file_of(m, handle);
  if (!f) return -1;
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(f->fd, at) != 0) return -1;
  return 0;
}

int dos_seek(machine_state *m, int handle, int32_t offset, int whence, uint32_t *position) {
  dos_file *f = dos_file_of(m, handle);
  if (!f) return -1;
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  off_t at = lseek(f->fd, offset, w);
  if (at < 0) return -1;
  *position = uint32_t(at);
  return 0;
}

int dos_delete(machine_state *m, const char *dos_name) {
  char entry[DOS_HOST_PATH_MAX], target[DOS_HOST_PATH_MAX];
  if (int err = locate_entry(m, dos_name, entry, target)) return err;
  struct stat st;
  if (stat(target, &st) != 0) return DOS_ERR_FILE_NOT_FOUND;
  if (!S_ISREG(st.st_mode)) return DOS_ERR_ACCESS_DENIED;
  if (unlink(entry) != 0) return errno_to_dos(errno);
  return 0;
}

int dos_rename(machine_state *m, const char *from, const char *to) {
  char entry_from[DOS_HOST_PATH_MAX], target[DOS_HOST_PATH_MAX], real_to[DOS_HOST_PATH_MAX];
  if (int err = locate_entry(m, from, entry_from, target)) return err;
  dos_mapped_path mp;
  if (dos_map_path(m, to, &mp)) return DOS_ERR_ACCESS_DENIED;
  bool exists;
  if (int err = dos_locate(m, mp.host, real_to, &exists)) return err == DOS_ERR_PATH_NOT_FOUND ? err : DOS_ERR_ACCESS_DENIED;
  if (exists) {
    // The new name may only be the old entry itself (names match regardless
    // of case); another name that leads to the same file is still taken.
    char entry_to[DOS_HOST_PATH_MAX];
    struct stat a, b;
    bool same = locate_entry(m, to, entry_to, real_to) == 0 && lstat(entry_from, &a) == 0 &&
                lstat(entry_to, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
    return same ? 0 : DOS_ERR_ACCESS_DENIED;
  }
  const char *real_from = entry_from;
  if (renameat2(AT_FDCWD, real_from, AT_FDCWD, real_to, RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return DOS_ERR_ACCESS_DENIED;
    if (errno != EINVAL && errno != ENOSYS) return errno_to_dos(errno);
    if (rename(real_from, real_to) != 0) return errno_to_dos(errno);
  }
  return 0;
}

int dos_chdir(machine_state *m, const char *dos_path) {
  dos_state *dos = &m->dev.dos;
  const char *p = dos_path;
  if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p += 2;  // the drive is ignored
  char cwd[DOS_CWD_MAX + 1];
  std::snprintf(cwd, sizeof cwd, "%s", (*p == '\\' || *p == '/') ? "" : dos->dos_cwd);
  while (*p) {
    while (*p == '\\' || *p == '/') p++;
    const char *start = p;
    while (*p && *p != '\\' && *p != '/') p++;
    size_t n = size_t(p - start);
    if (n == 0 || (n == 1 && start[0] == '.')) continue;
    size_t len = std::strlen(cwd);
    if (n == 2 && start[0] == '.' && start[1] == '.') {
      char *last = std::strrchr(cwd, '\\');
      if (last) *last = 0;
      else cwd[0] = 0;
      continue;
    }
    // Other runs of dots never name a directory; a full path takes no more.
    bool dots = true;
    for (size_t i = 0; i < n; i++) dots = dots && start[i] == '.';
    if (dots || std::memchr(start, ':', n)) continue;
    size_t used = len + (len ? 1 : 0);
    if (used >= size_t(DOS_CWD_MAX)) continue;
    size_t room = DOS_CWD_MAX - used;
    if (len) cwd[len++] = '\\';
    if (n > room) n = room;
    std::memcpy(cwd + len, start, n);
    cwd[len + n] = 0;
  }
  std::snprintf(dos->dos_cwd, sizeof dos->dos_cwd, "%s", cwd);
  return 0;
}
