// The machine's input and output for the front end, the runners and the
// recorders: keys, shift flags, mouse, retrace, the text screen and video
// state, the speaker stream, and the files the program keeps open.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "host/pc/bios_data.h"
#include "host/pc/dos_alias.h"
#include "host/pc/dos_files.h"
#include "host/pc/key_queue.h"
#include "host/pc/machine_api.h"
#include "host/pc/machine_record.h"
#include "host/pc/ports.h"
#include "host/pc/services.h"
#include "host/pc/speaker.h"
#include "host/pc/text_screen.h"

namespace {

// Going through int64_t makes the count wrap modulo 2^32; converting a larger double straight to
// uint32_t would be undefined.
uint32_t virtual_now_ms(const machine_state *m) { return uint32_t(int64_t(std::floor(m->clock_ms))); }

// "Now" for key presses: the host clock in real time, else the emulated clock.
uint32_t key_now_ms(const machine_state *m) { return m->dev.host_clock_ms ? m->dev.host_clock_ms() : virtual_now_ms(m); }

}  // namespace

void machine_key_press(machine_state *m, uint16_t character, uint16_t scancode) {
  key_queue_push(m, character, scancode, key_now_ms(m));
}

void machine_key_release(machine_state *m, uint16_t scancode) { key_queue_release(m, scancode); }

// Both calls happen with no emulated time between them, so the key is not left held down.
void machine_key_type(machine_state *m, uint16_t character, uint16_t scancode) {
  machine_key_press(m, character, scancode);
  machine_key_release(m, scancode);
}

void machine_set_shift_state(machine_state *m, uint8_t shift_state) { m->dev.shift_state = shift_state; }

// Position and buttons replace the old values, but motion adds up until INT 33h function 000Bh
// reads and zeroes it: reports of 5 and -2 yield 3.
void machine_set_mouse(machine_state *m, int32_t x, int32_t y, uint16_t buttons, int16_t motion_x,
                       int16_t motion_y) {
  pc_devices *d = &m->dev;
  d->mouse_x = x;
  d->mouse_y = y;
  d->mouse_buttons = buttons;
  d->mouse_motion_x = int16_t(d->mouse_motion_x + motion_x);
  d->mouse_motion_y = int16_t(d->mouse_motion_y + motion_y);
}

// Points into live emulated memory, so the contents change as the program runs.
const uint8_t *machine_text_screen(const machine_state *m) { return m->mem + TEXT_PAGE_LINEAR; }

// The cursor position comes from the BIOS data area, so a program that writes there directly moves
// the reported cursor. Mode, shape and blinking come from the device record.
machine_video_state machine_video(const machine_state *m) {
  const pc_devices *d = &m->dev;
  machine_video_state v{};
  v.mode = d->video_mode;
  v.columns = text_columns(m);
  v.cursor_column = mem_read8(m, BIOS_CURSOR_COLUMN);
  v.cursor_row = mem_read8(m, BIOS_CURSOR_ROW);
  // Bit 13 of the shape hides the cursor: 0x2607 is hidden, the initial 0x0607 is visible.
  v.cursor_hidden = (d->cursor_shape & 0x2000) != 0;
  v.blink_enabled = d->blink_enabled;
  v.blink_suppressed = d->blink_suppressed;
  v.blink_half_period_ms = d->blink_half_period_ms;
  return v;
}

int machine_take_speaker_events(machine_state *m, speaker_event *out, int max) {
  return m->dev.speaker ? speaker_take(m->dev.speaker, out, max) : 0;
}

// When no key is waiting, both outputs are left unwritten.
bool machine_key_take(machine_state *m, uint16_t *character, uint16_t *scancode) {
  key_entry key;
  if (!key_queue_take(m, &key)) return false;
  *character = key.character;
  *scancode = key.scancode;
  return true;
}

uint8_t machine_shift_state(const machine_state *m) { return m->dev.shift_state; }

machine_mouse_state machine_mouse(const machine_state *m) {
  return {m->dev.mouse_x, m->dev.mouse_y, m->dev.mouse_buttons};
}

// The bit stays set until a read of port 3DAh reports and clears it, so several calls before one
// read count as a single retrace.
void machine_vertical_retrace(machine_state *m) { m->dev.crt_status |= CRT_STATUS_RETRACE; }

void machine_set_video_mode(machine_state *m, uint8_t mode) {
  // The call comes from outside the running program, which must find its AX unchanged afterwards.
  const uint16_t ax = m->regs[REG_AX];
  m->regs[REG_AX] = mode;  // AH=00h: set mode
  bios_video_service(m);
  m->regs[REG_AX] = ax;
}

void machine_speaker_silence(machine_state *m) { speaker_emit(m, SPEAKER_SILENCE, 0); }

double machine_speaker_clock_ms(const machine_state *m) { return m->dev.tick_host_ms; }

void machine_set_speaker_clock(machine_state *m, double host_ms) { m->dev.tick_host_ms = host_ms; }

// A negative note_delay_ms keeps the current delay. The cursor stays at -1 until
// machine_audio_render stores what its callback returns.
void machine_audio_start(machine_state *m, double note_delay_ms) {
  speaker_stream *s = m->dev.speaker;
  std::lock_guard<std::mutex> hold(s->lock);
  s->play_cursor_ms = -1;
  if (note_delay_ms >= 0) s->note_delay_ms = note_delay_ms;
}

// The callback works directly on the event array and its count while the lock is held. It must not
// call functions that take this lock, such as machine_note_delay, because std::mutex is not
// recursive and the thread would block itself.
void machine_audio_render(machine_state *m, double (*render)(void *, speaker_event *, int *), void *ctx) {
  speaker_stream *s = m->dev.speaker;
  std::lock_guard<std::mutex> hold(s->lock);
  s->play_cursor_ms = render(ctx, s->events, &s->count);
  s->taken = 0;  // the device is the stream's only consumer while it plays
  s->overrun_reported = false;
}

// Tests by opening and closing again, so any failure to open counts as absent.
bool machine_file_exists(machine_state *m, const char *dos_name) {
  int handle = dos_open(m, dos_name, 0);
  if (handle < 0) return false;
  dos_close(m, handle);
  return true;
}

int machine_list_open_files(const machine_state *m, void (*each)(void *, const char *), void *ctx) {
  return dos_list_open_files(m, each, ctx);
}

// The machine stays usable, unlike after machine_release, which makes the same call.
void machine_close_files(machine_state *m) { dos_close_all(m); }

// The caller's buffer needs MACHINE_DOS_NAME_MAX + 1 bytes. A longer name is refused rather than
// cut, and out is untouched on failure.
bool machine_dos_name_of_entry(const char *host_dir, const char *host_name, char *out) {
  std::string name;
  if (!dos_name_of_entry(host_dir, host_name, &name) || name.size() > size_t(MACHINE_DOS_NAME_MAX)) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}
