// The one interface through which the front end, the world toolkit's
// headless runner, the benchmarks and the tests build, load and drive the
// emulated PC.
//
// Building: machine_init, then (optionally) machine_set_host_dir and
// machine_set_time, then machine_load_program or machine_run_commands.
//
// Running in virtual time (machine_run_ticks): the machine is driven on the
// calling thread with no real clock at all, so the same program, inputs and
// tick count give the same results on any host at any speed:
// - one timer period (54.92457871 ms) lasts `insns_per_tick` executed
//   instructions (machine_set_speed; MACHINE_DEFAULT_INSNS_PER_TICK unless
//   set): after that many instructions the timer tick is delivered (clock_ms
//   advances, key auto-repeat, interrupt 8 raised);
// - a wait the program asks for (a service returning STEP_WAIT or
//   STEP_SLEEP_BASE + n) lets n ms of virtual time pass without executing,
//   at the instruction rate above, but ends at the next tick as the real
//   executor's sleep does when the timer wakes it;
// - HLT, and a service that asks to be called again (INT 16h AH=00h with no
//   key), idle until the next tick: nothing else can change the machine
//   between ticks, because keys and mouse moves are only given between
//   calls of machine_run_ticks;
// - while a game-port axis timer runs, the tick waits (up to
//   MACHINE_JOY_SLACK more instructions, as the real executor's slice does)
//   so a measurement is not cut; idling and waits still end at the tick;
// - while the settings overlay is open, each of its passes is a 20 ms wait;
// - "now" for key presses and auto-repeat is the emulated clock, clock_ms;
//   speaker events are stamped with the clock of the last tick.
//
// The real-time executor (host/cpu/executor.h) drives the same machine on
// its own thread in step with the host clock instead. Both drive it by the
// passes of one run loop (host/pc/run_loop.h), which tells them what each
// step result, the overlay and the halted state mean; they supply the clock.
//
// Every function here expects the caller to own the machine: in quon86 that
// means holding machine_lock once the executor runs. The audio device's
// pair (machine_audio_*) is the exception: it takes only the speaker
// stream's own lock.
//
// This header is the door: code outside host/pc includes it and no other
// header of host/pc, and reaches the machine record's device part only
// through these functions. What it includes comes with it: the whole
// machine record (host/pc/machine_record.h: the processor's part from
// host/cpu, with its registers and memory access, and the device registers
// beside it), the text page's measures (other host/cpu headers may be
// included directly), the machine's display record, the speaker events the
// audio synthesis and the recorders take, and the run loop every driver of
// the machine shares.
#pragma once

#include <cstdint>

#include "host/cpu/text_page.h"
#include "host/pc/display.h"
#include "host/pc/machine_record.h"
#include "host/pc/run_loop.h"
#include "host/pc/speaker_event.h"

constexpr double TIMER_PERIOD_MS = 54.92457871;  // 65536 / 1193182 Hz
constexpr int64_t MACHINE_DEFAULT_INSNS_PER_TICK = 250000;
constexpr int64_t MACHINE_JOY_SLACK = 65536;

constexpr int MACHINE_DEFAULT_MEMORY_KIB = 736;

// Results of machine_run_commands and machine_load_program.
enum : int {
  MACHINE_OK = 0,
  MACHINE_NO_PROGRAM = -1,       // neither kra.exe nor superk.exe opens
  MACHINE_MISSING_COMMAND = -2,  // a program named by a command does not open
  MACHINE_BAD_PROGRAM = -3,      // the program file is empty, or an EXE with no image after its header
};

// Builds the machine: memory image, tables, devices, hooks, DOS state with
// the host's current directory as drive C:. memory_kib is the conventional
// memory size (64..1024), or negative for 736. Returns 0, or -1 when the
// host cannot provide the machine's storage. A record that was initialised
// before is released with machine_release first.
int machine_init(machine_state *m, int memory_kib);

// Frees what machine_init and the services allocated (open files, find
// results, expanded memory, speaker storage). The record can be initialised
// again afterwards.
void machine_release(machine_state *m);

// The host directory that stands for C:\ (default: the current directory at
// machine_init). Returns 0, or -1 when it is not a readable directory.
int machine_set_host_dir(machine_state *m, const char *dir);

// Sets the time of day (ms since midnight) and the date (days since
// 1970-01-01) that DOS reports at clock_ms = 0 onwards. machine_init takes
// them from the host clock (UTC); tests and runners fix them.
void machine_set_time(machine_state *m, int32_t ms_since_midnight, int32_t days_since_epoch);
// The host clock's UTC time of day and date, as machine_init takes them.
void machine_set_time_from_host(machine_state *m);

// Instructions per timer period of the virtual-time runner (at least 1000).
void machine_set_speed(machine_state *m, int64_t insns_per_tick);

// Loads an opened program file (a DOS handle of dos_open) as the program,
// with its command tail. EXE images by their "MZ" signature, COM otherwise.
// MACHINE_OK, or MACHINE_BAD_PROGRAM when the file holds no program (the
// machine must not be run then).
int machine_load(machine_state *m, int handle, const char *args);
// Opens the DOS name, loads it, closes it. MACHINE_OK,
// MACHINE_MISSING_COMMAND or MACHINE_BAD_PROGRAM.
int machine_load_program(machine_state *m, const char *dos_name, const char *args);
// Loads a program from a host file outside C: (see dos_open_host_file); the
// program is told its name is C:\ and the file's own name. MACHINE_OK,
// MACHINE_MISSING_COMMAND or MACHINE_BAD_PROGRAM.
int machine_load_host_program(machine_state *m, const char *host_path, const char *args);

// Runs the start-up commands (each "PROGRAM [tail]", at most 16) the way the
// host starts: every command but the last runs to completion in virtual time;
// the last one (or kra.exe, else superk.exe, when count is 0) is left loaded
// with world_path as its tail when it has none of its own. Returns MACHINE_OK,
// MACHINE_NO_PROGRAM, MACHINE_MISSING_COMMAND (after "Could not load %s!")
// or MACHINE_BAD_PROGRAM (after "%s holds no program!").
int machine_run_commands(machine_state *m, const char *const *commands, int count,
                         const char *world_path);

// Runs the loaded program in virtual time until `ticks` more timer ticks
// were delivered or the program stopped. Returns the ticks delivered.
int machine_run_ticks(machine_state *m, int ticks);
// Runs the loaded program in virtual time for `insns` instruction times
// (waits and idling count at the instruction rate), delivering the ticks
// that fall due on the way; it ends early only when the program stops.
void machine_run_for(machine_state *m, int64_t insns);
// Runs until the program stops, at most max_ticks ticks; true if it stopped.
bool machine_run_until_stopped(machine_state *m, int64_t max_ticks);
// True once the program ended; machine_load clears it.
bool machine_stopped(const machine_state *m);
// AL of the program's last INT 21h AH=4Ch, or -1.
int machine_exit_code(const machine_state *m);
// Timer ticks the virtual-time runner delivered since machine_init.
int64_t machine_ticks(const machine_state *m);

// One timer tick, with the machine owned by the caller: the tick hook (GIF
// capture), clock_ms += one period, key auto-repeat at now_ms, interrupt 8.
// The real-time timer and the virtual-time runner both come here.
void timer_tick(machine_state *m, uint32_t now_ms);

// Input. Key presses and releases as the front end's key events give them
// (BIOS character and scan code), stamped with the emulated clock, or with
// the host clock once the real-time executor drives the machine.
void machine_key_press(machine_state *m, uint16_t character, uint16_t scancode);
void machine_key_release(machine_state *m, uint16_t scancode);
// A typed character: press and release at once, as text input does.
void machine_key_type(machine_state *m, uint16_t character, uint16_t scancode);
// Takes the first waiting key off the queue, as the keyboard service would
// hand it to the program (the settings overlay reads keys this way while it
// runs instead of the program); false when none waits.
bool machine_key_take(machine_state *m, uint16_t *character, uint16_t *scancode);
// The shift flags (the BIOS keyboard flags byte) the program sees.
void machine_set_shift_state(machine_state *m, uint8_t shift_state);
uint8_t machine_shift_state(const machine_state *m);
// Mouse: position in host pixels of the text picture, button bits
// (1 left, 2 right, 4 middle), motion added to the counters.
void machine_set_mouse(machine_state *m, int32_t x, int32_t y, uint16_t buttons,
                       int16_t motion_x, int16_t motion_y);
struct machine_mouse_state {
  int32_t x, y;      // as last set
  uint16_t buttons;  // button bits held
};
machine_mouse_state machine_mouse(const machine_state *m);
// A picture was shown: the adapter's status port reports one vertical
// retrace (the next read of it clears the bit), as a frame of the display.
void machine_vertical_retrace(machine_state *m);

// Output.
// The text screen: 25 rows of 80 (character, attribute) cells, 160 bytes a
// row (in 40-column modes the first 2000 bytes, 80 a row).
const uint8_t *machine_text_screen(const machine_state *m);

struct machine_video_state {
  uint8_t mode;           // video_mode
  int columns;            // 80 or 40
  uint8_t cursor_column;  // BIOS cursor of page 0
  uint8_t cursor_row;
  bool cursor_hidden;     // the cursor shape's "no cursor" bit
  bool blink_enabled;     // attribute bit 7 blinks (else bright background)
  bool blink_suppressed;  // the overlay's "Blinking allowed" is off
  int32_t blink_half_period_ms;
};
machine_video_state machine_video(const machine_state *m);
// Sets the video mode as the program's INT 10h AH=00h does (the BIOS data
// area, the columns, the built-in font of that width when mode sets reset
// it); the text page keeps what it holds.
void machine_set_video_mode(machine_state *m, uint8_t mode);

// The machine's own display (host/pc/display.h): its glyph set and colours,
// which its video services, -l assets and the recorders use, and the changes
// it publishes to the frame loop. Every machine has one from machine_init
// to machine_release.
display_state *machine_display(machine_state *m);
const display_state *machine_display(const machine_state *m);

// Copies out up to max speaker events produced since the last call (time_ms
// in virtual ms under the virtual-time runner); returns their number. For
// consumers other than the audio callback.
int machine_take_speaker_events(machine_state *m, speaker_event *out, int max);
// The speaker falls silent at once, as when the program turns it off (the
// settings overlay opening); the timer and gate keep their settings.
void machine_speaker_silence(machine_state *m);
// The time the speaker events of now on are stamped with: the host ms of
// the last timer tick (virtual ms under the virtual-time runner). A WAV
// recording starts and ends there.
double machine_speaker_clock_ms(const machine_state *m);
// The real-time timer's stamp for the events after its tick (host ms).
void machine_set_speaker_clock(machine_state *m, double host_ms);

// The audio device's side of the speaker stream, from its own thread and
// without machine_lock (they take the stream's lock; never call them with
// that held). machine_audio_start, before the device plays: no audio was
// produced yet, and a note delay >= 0 replaces the current one.
void machine_audio_start(machine_state *m, double note_delay_ms);
// One buffer of the device: `render` gets the events not yet played (count
// of them in *count), plays what falls into the buffer, drops the events
// that are done (updating *count) and returns the host ms its output
// reaches, the stream's play cursor from then on.
void machine_audio_render(machine_state *m, double (*render)(void *ctx, speaker_event *events, int *count),
                          void *ctx);

// Files. True when the DOS name opens for reading (it is closed again).
bool machine_file_exists(machine_state *m, const char *dos_name);
// Gives each file the program still has open its file-origin record
// "NAME @ SSSS:OOOO" (the DOS name and the caller's CS:IP, recorded in
// developer mode), in handle order; returns how many there were.
int machine_list_open_files(const machine_state *m, void (*each)(void *ctx, const char *origin), void *ctx);
// Closes every file the program left open (at the end of a run).
void machine_close_files(machine_state *m);
// The name DOS gives the host entry host_name of host_dir: the name itself
// when it is 8.3, else its alias ("My World.kra" is MYWORL~1.KRA). Writes
// it with its zero byte to out (MACHINE_DOS_NAME_MAX + 1 bytes); false when
// there is no such long-named entry or DOS cannot name it. No machine needed.
constexpr int MACHINE_DOS_NAME_MAX = 12;
bool machine_dos_name_of_entry(const char *host_dir, const char *host_name, char *out);

// Lets `hook` see everything the program writes to standard output (handle
// 1) and standard error (2); it is shown on the screen as well. Null to stop.
void machine_set_stdout_hook(machine_state *m, void (*hook)(void *ctx, int handle, const char *bytes, int count),
                             void *ctx);

// Settings and hooks the front end and the recorders plug in.
// Expanded memory size from -M (KiB; negative or above 256 MiB: 256 MiB).
void ems_set_total_pages(machine_state *m, int32_t kib);
// -b and the overlay: attribute bit 7 blinks (true) or selects bright backgrounds.
void machine_set_blink(machine_state *m, bool blink_enabled);
// The overlay's "Blinking allowed" off: blinking attributes show steadily
// whatever the program chose (machine_video reports both).
void machine_set_blink_suppressed(machine_state *m, bool suppressed);
// -d: file-origin records and warning boxes (hook null: the warning goes to stderr).
void machine_set_developer_mode(machine_state *m, bool on, void (*warning_hook)(const char *title, const char *text));
// The overlay's "Player step sound" (host service 5 sets it too).
void machine_set_step_sound(machine_state *m, bool on);
bool machine_step_sound(const machine_state *m);
// -D and the audio device's rate, for the per-note delay rule.
void machine_set_note_delay(machine_state *m, double ms);
double machine_note_delay(const machine_state *m);
void machine_set_sample_rate(machine_state *m, int rate);
// Off: the keyboard poll and the DOS clock never read quick polls as idling
// (host service 1 switches it too); the benchmarks count the program's
// own work that way.
void machine_set_idle_throttle(machine_state *m, bool on);
// Called at the start of every timer tick (the GIF recorder's frame capture).
void machine_set_tick_hook(machine_state *m, void (*hook)(machine_state *m, void *ctx), void *ctx);
// Gets every new speaker event, unadjusted, after the stream's lock is
// released (the WAV recorder while it records); null to stop.
void machine_set_speaker_tap(machine_state *m, void (*tap)(void *ctx, const speaker_event *event), void *ctx);
// The settings overlay: while is_open says so, the runners call step instead
// of the processor (and then wait 20 ms).
void machine_set_overlay(machine_state *m, bool (*is_open)(machine_state *m), void (*step)(machine_state *m));
// One pass of the run loop while the overlay is open: its step, then true;
// false (and nothing done) while it is closed.
bool machine_overlay_pass(machine_state *m);
// The host millisecond counter of a real-time drive, for stamping key
// presses (the executor plugs in its clock); null: the emulated clock.
void machine_set_host_clock(machine_state *m, uint32_t (*now_ms)());
