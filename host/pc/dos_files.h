// The DOS file table: DOS handles 0-4 are the standard devices (standard
// input, output and error on the console, AUX, PRN), handles from 5 name
// open host files, handles from 0xF000 the expanded-memory device. The
// table starts with 16 slots and doubles up to 256 when every slot is in use.
#pragma once

#include <cstdint>

#include "host/pc/devices.h"

struct machine_state;

constexpr int DOS_OPEN_CREATE = 1 << 16;  // mode bit of dos_open: create or truncate

// Opens a DOS name: with DOS_OPEN_CREATE created or truncated for reading
// and writing; else access mode (mode AND 3) 0 reads, 1 and 2 read and write.
// Returns the DOS handle or -1 (and the DOS error in dos.last_error).
int dos_open(machine_state *m, const char *dos_name, int mode);
// Opens a host file outside C: for reading, for the host's own use (the
// engine from the folder it was installed in); no DOS name reaches it. The
// handle's DOS name (what the loader tells the program it is) is dos_name.
// Returns the DOS handle or -1 (not a regular file, no free slot).
int dos_open_host_file(machine_state *m, const char *host_path, const char *dos_name);
// Closes a file handle; 0, or -1 for a handle outside the table. A free
// slot closes fine (with a developer-mode warning).
int dos_close(machine_state *m, int handle);
// The file-origin record "%s @ %04X:%04X" (DOS name, caller's CS:IP) of
// each file still open, in handle order (developer mode's report at
// shutdown). Returns how many there were.
int dos_list_open_files(const machine_state *m, void (*each)(void *ctx, const char *origin), void *ctx);
// Closes every open file and releases the table.
void dos_close_all(machine_state *m);

// The open file behind a handle, or null.
dos_file *dos_file_of(machine_state *m, int handle);
bool dos_is_device_handle(int handle);

// Transfers between a handle and emulated memory at `linear` (wrapping at
// 1 MiB). Return the bytes moved, or -1.
int32_t dos_read(machine_state *m, int handle, uint32_t linear, uint16_t count);
int32_t dos_write(machine_state *m, int handle, uint32_t linear, uint16_t count);
// Cuts the file at its current position.
int dos_truncate(machine_state *m, int handle);
// whence 0 start, 1 current, 2 end; returns 0 and the new position, or -1.
int dos_seek(machine_state *m, int handle, int32_t offset, int whence, uint32_t *position);

// Output on the console through handle 1 or 2: the screen's teleprinter, and the stdout hook.
void dos_console_write(machine_state *m, int handle, const uint8_t *bytes, int count);

// Delete and rename with DOS error codes (0 on success).
int dos_delete(machine_state *m, const char *dos_name);
int dos_rename(machine_state *m, const char *from, const char *to);

// Changes dos_cwd (existence is not checked; ".." climbs, never above the root).
int dos_chdir(machine_state *m, const char *dos_path);
