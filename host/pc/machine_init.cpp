// Building the machine, releasing it, and the settings others plug in.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/cpu/cpu_interrupt.h"
#include "host/pc/bios_data.h"
#include "host/pc/display.h"
#include "host/pc/dos_files.h"
#include "host/pc/dos_find.h"
#include "host/pc/ems.h"
#include "host/pc/key_queue.h"
#include "host/pc/machine_api.h"
#include "host/pc/machine_record.h"
#include "host/pc/ports.h"
#include "host/pc/services.h"
#include "host/pc/speaker.h"

namespace {

constexpr char IDENTIFICATION[] = "QuonEmu";  // with its zero byte, 8 bytes at F000:FFF5

// Expects the record to be zeroed already, since it fills in just the places that must not read as
// 0.
void init_memory(machine_state *m, int memory_kib) {
  cpu_install_firmware_stubs(m);
  mem_write16(m, BIOS_EQUIPMENT, 0x0061);
  mem_write16(m, BIOS_MEMORY_KIB, uint16_t(memory_kib));
  mem_write8(m, BIOS_VIDEO_MODE, 3);
  mem_write16(m, BIOS_SCREEN_COLUMNS, 80);
  mem_write16(m, BIOS_CRT_PORT, 0x03D4);
  // The 8 bytes fill 0xFFFF5 to 0xFFFFC, so they end before the model byte at 0xFFFFE.
  std::memcpy(m->mem + 0xFFFF5, IDENTIFICATION, sizeof IDENTIFICATION);
  m->mem[0xFFFFE] = 0xFB;
}

// With both reloads at 0xFF, a write to port 201h makes each axis report its bit for the next 255
// reads.
void init_devices(machine_state *m) {
  pc_devices *d = &m->dev;
  key_queue_reset(m);
  d->joy_reload_x = d->joy_reload_y = 0xFF;
  d->joy_state = 0xF0;
  d->mouse_x = 320;
  d->mouse_y = 175;
  d->ems_frame_segment = EMS_FRAME_SEGMENT;
  d->ems_total_pages = EMS_MAX_PAGES;
  // Zeroing left 0 in these entries, so each of the four windows needs its -1 written explicitly.
  for (int w = 0; w < 4; w++) d->ems_map_handle[w] = -1;
  d->video_mode = 3;
  d->cursor_shape = 0x0607;
  d->blink_enabled = true;
  d->blink_half_period_ms = 267;
  d->step_sound = true;
  d->vclock.insns_per_tick = MACHINE_DEFAULT_INSNS_PER_TICK;
  d->dos.dta = DEFAULT_DTA;
  // machine_exit_code returns this -1 until an exit code is stored.
  d->dos.exit_code = -1;
}

}  // namespace

// Returns 0, or -1 after releasing whatever was built. A negative memory_kib selects the default,
// while 0 is taken literally.
int machine_init(machine_state *m, int memory_kib) {
  // This wipes the speaker and display pointers too, so a machine that was already built must go
  // through machine_release first.
  std::memset(static_cast<void *>(m), 0, sizeof *m);
  if (memory_kib < 0) memory_kib = MACHINE_DEFAULT_MEMORY_KIB;
  init_memory(m, memory_kib);
  // Bit 9 is the interrupt flag: the machine starts with interrupts enabled, and
  // machine_halted_idle tests the same flag.
  m->flags = 0x0202;
  m->port_in = pc_port_in;
  m->port_out = pc_port_out;
  m->int_service = int_service;
  init_devices(m);
  m->dev.speaker = speaker_stream_create();
  m->dev.display = display_create();
  if (!m->dev.speaker || !m->dev.display || machine_set_host_dir(m, ".") != 0) {
    machine_release(m);
    return -1;
  }
  machine_set_time_from_host(m);
  return 0;
}

// Clearing both pointers matters to later callers: machine_note_delay then answers 1.0 and
// machine_take_speaker_events answers 0.
void machine_release(machine_state *m) {
  dos_close_all(m);
  dos_find_release(m);
  ems_release(m);
  speaker_stream_destroy(m->dev.speaker);
  m->dev.speaker = nullptr;
  display_destroy(m->dev.display);
  m->dev.display = nullptr;
}

display_state *machine_display(machine_state *m) { return m->dev.display; }
const display_state *machine_display(const machine_state *m) { return m->dev.display; }

// Stores the absolute path with links resolved. On failure it returns -1 and leaves the previous
// directory and DOS working directory as they were.
int machine_set_host_dir(machine_state *m, const char *dir) {
  char real[PATH_MAX];
  // The >= keeps one byte free for the terminating zero.
  if (!realpath(dir, real) || std::strlen(real) >= sizeof m->dev.dos.host_base_dir || access(real, R_OK | X_OK) != 0)
    return -1;
  std::strcpy(m->dev.dos.host_base_dir, real);
  // The old working directory belonged to the previous base, so it is dropped.
  m->dev.dos.dos_cwd[0] = 0;
  return 0;
}

void machine_set_time(machine_state *m, int32_t ms_since_midnight, int32_t days_since_epoch) {
  m->time_base_ms = ms_since_midnight;
  m->dev.dos.date_days = days_since_epoch;
}

void machine_set_time_from_host(machine_state *m) {
  time_t now = std::time(nullptr);
  // Both parts are in UTC: 90061 seconds gives day 1 and 3661000 ms. The remainder stays below
  // 86400, so the product fits 32 bits.
  machine_set_time(m, int32_t(now % 86400) * 1000, int32_t(now / 86400));
}

void machine_set_speed(machine_state *m, int64_t insns_per_tick) {
  // This count is the tick period in run_to_tick and the scale for waits; 500 is raised to 1000.
  m->dev.vclock.insns_per_tick = insns_per_tick < 1000 ? 1000 : insns_per_tick;
}

void ems_set_total_pages(machine_state *m, int32_t kib) {
  // A page is 16 KiB and a partial one is dropped: 40 gives 2 pages, 15 gives none. Negative or
  // too large sizes give the maximum.
  m->dev.ems_total_pages = kib < 0 || kib / 16 > EMS_MAX_PAGES ? EMS_MAX_PAGES : uint16_t(kib / 16);
}

void machine_set_blink(machine_state *m, bool blink_enabled) { m->dev.blink_enabled = blink_enabled; }

void machine_set_blink_suppressed(machine_state *m, bool suppressed) { m->dev.blink_suppressed = suppressed; }

void machine_set_developer_mode(machine_state *m, bool on, void (*warning_hook)(const char *, const char *)) {
  m->dev.dos.developer_mode = on;
  m->dev.dos.warning_hook = warning_hook;
}

void machine_set_step_sound(machine_state *m, bool on) { m->dev.step_sound = on; }

bool machine_step_sound(const machine_state *m) { return m->dev.step_sound; }

void machine_set_note_delay(machine_state *m, double ms) {
  std::lock_guard<std::mutex> hold(m->dev.speaker->lock);
  m->dev.speaker->note_delay_ms = ms;
}

double machine_note_delay(const machine_state *m) {
  if (!m->dev.speaker) return 1.0;  // a machine that was never built: the default
  std::lock_guard<std::mutex> hold(m->dev.speaker->lock);
  return m->dev.speaker->note_delay_ms;
}

void machine_set_sample_rate(machine_state *m, int rate) {
  // A zero or negative rate leaves the current one in force.
  if (rate <= 0) return;
  std::lock_guard<std::mutex> hold(m->dev.speaker->lock);
  m->dev.speaker->sample_rate = rate;
}

// Stored inverted, so a freshly zeroed record has the throttle on.
void machine_set_idle_throttle(machine_state *m, bool on) { m->dev.idle_throttle_off = !on; }

// timer_tick calls the hook before it advances clock_ms, so the hook still sees the time of the
// previous tick. Null removes it.
void machine_set_tick_hook(machine_state *m, void (*hook)(machine_state *, void *), void *ctx) {
  m->dev.tick_hook = hook;
  m->dev.tick_ctx = ctx;
}

void machine_set_speaker_tap(machine_state *m, void (*tap)(void *, const speaker_event *), void *ctx) {
  // Function and context change under one lock, so a holder of the lock can't pair a new tap with
  // an old context.
  std::lock_guard<std::mutex> hold(m->dev.speaker->lock);
  m->dev.speaker->tap = tap;
  m->dev.speaker->tap_ctx = ctx;
}

void machine_set_overlay(machine_state *m, bool (*is_open)(machine_state *), void (*step)(machine_state *)) {
  m->dev.overlay_open = is_open;
  m->dev.overlay_step = step;
}

// True tells run_loop_pass to report a wait instead of executing instructions, so the program
// stands still while the overlay is open, even without a step function.
bool machine_overlay_pass(machine_state *m) {
  if (!m->dev.overlay_open || !m->dev.overlay_open(m)) return false;
  if (m->dev.overlay_step) m->dev.overlay_step(m);
  return true;
}

void machine_set_host_clock(machine_state *m, uint32_t (*now_ms)()) { m->dev.host_clock_ms = now_ms; }

void machine_set_stdout_hook(machine_state *m, void (*hook)(void *, int, const char *, int), void *ctx) {
  m->dev.dos.stdout_hook = hook;
  m->dev.dos.stdout_ctx = ctx;
}
