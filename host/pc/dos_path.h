// DOS path names on the host directory that stands for drive C:.
//
// The host directory is a boundary: a DOS name never reaches outside it.
// ".." is refused as a path component (however it is written), '/' is a
// separator like '\', a drive prefix is dropped ("C:\X" is X below the root,
// "C:X" is X below the current directory), and a symbolic link is followed
// only when it leads to a place inside the host directory.
#pragma once

#include <cstddef>

#include "host/pc/devices.h"

struct machine_state;

constexpr int DOS_PATH_MAX = 257;  // characters of a path below the root
constexpr int DOS_HOST_PATH_MAX = DOS_HOST_DIR_MAX + DOS_PATH_MAX + 2;

// DOS error codes.
enum : int {
  DOS_ERR_FUNCTION = 1,
  DOS_ERR_FILE_NOT_FOUND = 2,
  DOS_ERR_PATH_NOT_FOUND = 3,
  DOS_ERR_TOO_MANY_FILES = 4,
  DOS_ERR_ACCESS_DENIED = 5,
  DOS_ERR_INVALID_HANDLE = 6,
  DOS_ERR_NO_MEMORY = 8,
  DOS_ERR_INVALID_BLOCK = 9,
  DOS_ERR_NO_MORE_FILES = 18,
};

struct dos_mapped_path {
  char rel[DOS_PATH_MAX + 1];   // below the root, '\'-separated, on-disk spelling where found
  char host[DOS_HOST_PATH_MAX]; // host_base_dir + '/' + rel with '/' separators
};

// Maps a DOS name (relative to dos_cwd unless it starts at the root) to a
// host path. Returns 0, or DOS_ERR_FILE_NOT_FOUND for a name that may not be
// used ("..", a device name, too long, a stray ':').
int dos_map_path(const machine_state *m, const char *dos_name, dos_mapped_path *out);

// Rewrites the components of a root-relative, '\'-separated path in place
// with the spelling of the first host directory entry that matches each one
// case-insensitively (in the host's listing order); components without a
// match stay as they are. With whole_path false only the last component is
// looked up, in the directory the rest names as written.
void dos_resolve_case(const machine_state *m, char *rel, bool whole_path);

// Where a mapped path really is, symbolic links followed. Fills `real` (at
// least DOS_HOST_PATH_MAX bytes) and `exists`. Returns 0 when the place is
// inside the host directory (for a missing file: its directory is, and no
// dangling link stands in its way), DOS_ERR_PATH_NOT_FOUND when its
// directory is missing, DOS_ERR_FILE_NOT_FOUND when it leads outside.
int dos_locate(const machine_state *m, const char *host, char *real, bool *exists);

// The host path of the current DOS directory (resolved like a name), or
// DOS_ERR_PATH_NOT_FOUND when it does not exist or leads outside.
int dos_cwd_host_path(const machine_state *m, char *real);

// Reads the zero-terminated DOS string at seg:off (at most cap - 1 bytes);
// false when it does not end within that.
bool dos_read_string(const machine_state *m, uint16_t seg, uint16_t off, char *out, size_t cap);
