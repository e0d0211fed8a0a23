// Device registers of the emulated PC that live in the machine state: timer
// channel 2 and the speaker gate, the colour text adapter's ports, the game
// port, the key queue and shift flags, the mouse, expanded memory, the text
// cursor and blink settings, the display's glyphs and colours, the DOS-side
// state, the emulated clock of the virtual-time runner, and the hooks the
// front end and the recorders plug in.
//
// Everything here is plain data: machine_init fills it, machine_release frees
// what it allocated (file table, find results, EMS pages, speaker storage,
// display).
#pragma once

#include <cstdint>

struct machine_state;
struct speaker_stream;
struct display_state;

struct key_entry {
  uint16_t character;
  uint16_t scancode;  // 0xFFFF: empty
};

struct ems_handle {
  // Host storage: one 16 KiB block per page, each allocated when first
  // mapped, found through a table of chunks of block pointers (each chunk
  // allocated when a page of it is first mapped), so a handle costs host
  // memory only for the pages it used.
  uint8_t ***chunks;
  uint16_t backed_pages;    // pages below the highest one mapped so far, plus one
  uint16_t requested_pages; // size asked for at allocation
  bool in_use;
};

// One record of a find-first search, as it is copied to the DTA.
struct dos_find_record {
  uint8_t attribute;
  uint16_t time, date;
  uint32_t size;
  char name[17];  // at most 16 characters and a zero byte
};

// An open file: the host descriptor (-1 for a free slot), and for the
// developer-mode file-origin record the DOS name and the caller's CS:IP.
struct dos_file {
  int fd;
  uint16_t caller_cs, caller_ip;
  char name[128];
};

constexpr int DOS_CWD_MAX = 63;        // characters of dos_cwd
constexpr int DOS_HOST_DIR_MAX = 1024; // bytes of the host base directory path
constexpr int DOS_FIRST_FILE_HANDLE = 5;  // 0-4 are the standard devices
constexpr int DOS_MAX_FILE_SLOTS = 256;
constexpr uint16_t DOS_PSEUDO_HANDLE = 0xF000;  // the expanded-memory device

struct dos_state {
  char host_base_dir[DOS_HOST_DIR_MAX];  // absolute, the root of drive C:
  char dos_cwd[DOS_CWD_MAX + 1];         // below the root, no drive, no leading '\'
  dos_file *file_table;                  // slot s is DOS handle s + 5
  int file_table_size;                   // 0 until the first open, then 16..256
  uint32_t dta;                          // linear address of the disk transfer area
  dos_find_record *find_results;
  int find_count, find_capacity, find_pos;
  uint16_t last_error;  // for the extended-error query (AH=59h)
  int exit_code;        // AL of the last AH=4Ch, -1 before
  int32_t date_days;    // days since 1970-01-01 at the moment time_base_ms was taken
  bool developer_mode;
  // Developer-mode warning box (the front end shows it); null writes to stderr.
  void (*warning_hook)(const char *title, const char *text);
  // Gets what the program writes to standard output (handle 1) and standard
  // error (2) besides the screen; null when nobody listens.
  void (*stdout_hook)(void *ctx, int handle, const char *bytes, int count);
  void *stdout_ctx;
};

// The virtual-time runner's clock (see host/pc/machine_api.h).
struct virtual_clock {
  int64_t insns_per_tick;  // instructions that make up one timer period
  int64_t tick_pos;        // instructions (or their equivalent in waits) since the last tick
  int64_t ticks;           // ticks delivered since machine_init
  bool stopped;            // the program ended (STEP_STOP)
};

struct pc_devices {
  // Timer channel 2 and speaker gate.
  uint16_t pit2_divisor;
  bool pit2_high_next;
  uint8_t port61;

  // Colour text adapter ports.
  uint8_t crt_index;
  uint8_t crt_mode_control;
  uint8_t crt_color_select;
  uint8_t crt_status;

  // Game port.
  uint8_t joy_reload_x, joy_reload_y;
  uint8_t joy_timer_x, joy_timer_y;
  uint8_t joy_state;

  // Keyboard.
  uint8_t shift_state;
  key_entry key_slots[8];
  key_entry held_key;
  uint32_t held_since_ms;
  bool held_repeating;
  int32_t repeat_delay_ms;
  int32_t repeat_interval_ms;

  // Mouse (host pixels of the text picture).
  int32_t mouse_x, mouse_y;
  uint16_t mouse_buttons;
  int16_t mouse_motion_x, mouse_motion_y;

  // Expanded memory.
  uint16_t ems_total_pages;   // also the most pages host storage is given for (-M)
  uint32_t ems_stored_pages;  // pages that have host storage, over all handles
  uint16_t ems_frame_segment;
  ems_handle *ems_handles;
  int32_t ems_handle_count;
  int16_t ems_map_handle[4];
  uint16_t ems_map_page[4];

  // Video services: mode, cursor shape, blink and idle throttle.
  uint8_t video_mode;
  uint16_t cursor_shape;  // CX of the last INT 10h AH=01h (0x2000 hides it)
  bool blink_enabled;
  bool blink_suppressed;
  int32_t blink_half_period_ms;
  // The glyph set and colours with their published changes (host/pc/display.h),
  // allocated by machine_init.
  display_state *display;
  int64_t idle_poll_time;
  int32_t idle_poll_count;
  bool idle_throttle_off;
  bool step_sound;

  // DOS.
  dos_state dos;

  // Speaker event stream (host/pc/speaker.h), allocated by machine_init.
  speaker_stream *speaker;
  // Host milliseconds of the last processed timer tick (virtual milliseconds
  // under the virtual-time runner); speaker events are stamped with it.
  double tick_host_ms;

  // Virtual time, used by machine_run_ticks and machine_run_commands.
  virtual_clock vclock;

  // The host millisecond counter of a real-time drive (the executor sets it);
  // null under the virtual-time runner, where "now" is the emulated clock.
  uint32_t (*host_clock_ms)();

  // Called at the start of every timer tick with the machine lock held (the
  // GIF recorder's frame capture); null when none.
  void (*tick_hook)(machine_state *m, void *ctx);
  void *tick_ctx;
  // The settings overlay: while it is open the runners call overlay_step
  // instead of the processor. Null when the front end has none.
  bool (*overlay_open)(machine_state *m);
  void (*overlay_step)(machine_state *m);
};
