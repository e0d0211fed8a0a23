// quon86: start-up, the frame loop and shutdown.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/cpu/executor.h"
#include "host/frontend/assets.h"
#include "host/frontend/audio_device.h"
#include "host/frontend/engine_search.h"
#include "host/frontend/frame_loop.h"
#include "host/frontend/options.h"
#include "host/frontend/overlay.h"
#include "host/frontend/session.h"
#include "host/frontend/settings_keeper.h"
#include "host/frontend/speaker_synth.h"
#include "host/frontend/termination.h"
#include "host/frontend/title_feedback.h"
#include "host/frontend/window.h"
#include "host/frontend/world_place.h"
#include "host/pc/machine_api.h"
#include "host/record/gif_recorder.h"
#include "host/record/machine_recording.h"
#include "host/record/wav_recorder.h"

namespace {
// The program's own records: its one machine, the executor that drives it,
// and what the front end keeps beside them (recordings, volume).
machine_state g_machine;
executor_state g_executor;
session_state g_session;

// How long shutdown waits for the machine before it does without it.
constexpr uint32_t SHUTDOWN_LOCK_WAIT_MS = 200;

void error_box(const char *title, const char *text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

std::string current_directory() {
  char dir[1024];
  return getcwd(dir, sizeof dir) != nullptr ? dir : "";
}

// The line every failure of the program's start ends with.
void startup_failure_line() { std::fprintf(stderr, "Could not load KRA from '%s'!\n", current_directory().c_str()); }

// The positional argument when that file exists, else the world named like
// the program itself, else none. A world named that does not exist is
// reported, then start-up goes on without it.
std::string choose_world(machine_state *m, const char *program, const char *positional, const char *as_given) {
  if (positional != nullptr) {
    std::string world = std::string(positional).substr(0, WORLD_PATH_MAX);
    if (machine_file_exists(m, world.c_str())) return world;
    std::fprintf(stderr, "World file not found: %s\n", as_given);
  }
  char candidates[2][WORLD_PATH_MAX + 5];
  int n = options_world_candidates(program, candidates);
  for (int i = 0; i < n; i++)
    if (machine_file_exists(m, candidates[i])) return candidates[i];
  return "";
}

// Forwards every new speaker event to an active WAV recording.
void wav_tap(void *ctx, const speaker_event *e) {
  auto *s = static_cast<session_state *>(ctx);
  if (wav_active(&s->wav)) wav_add_event(&s->wav, *e, frame_wav_settings(&g_machine));
}

void gif_tick(machine_state *m, void *ctx) { gif_capture_machine(&static_cast<session_state *>(ctx)->gif, m); }

const renderer *open_video(const display_state *d, const char *title) {
  const int w = d->cell_width, h = d->cell_height;
  if (gl_renderer.init(title, w, h) == 0) return &gl_renderer;
  std::fprintf(stderr, "Could not initialize OpenGL (%s), using software renderer...", SDL_GetError());
  if (software_renderer.init(title, w, h) == 0) return &software_renderer;
  SDL_Log("Could not open video device!");
  error_box("Error", "Could not open video device!");
  return nullptr;
}

void warn_open_files(machine_state *m) {
  std::string text = "The following files were opened, but not closed:\n";
  auto add_line = [](void *ctx, const char *origin) {
    auto *t = static_cast<std::string *>(ctx);
    if (t->size() < 128 * 1024) *t += std::string("- ") + origin + "\n";
  };
  if (machine_list_open_files(m, add_line, &text) > 0)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Developer Warning", text.substr(0, 128 * 1024).c_str(), nullptr);
}

void developer_warning(const char *title, const char *text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, nullptr);
}

// The subsystems quon86 cannot run without; the rest are welcome but optional.
constexpr Uint32 REQUIRED_SUBSYSTEMS = SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr Uint32 OPTIONAL_SUBSYSTEMS[] = {SDL_INIT_AUDIO, SDL_INIT_JOYSTICK, SDL_INIT_HAPTIC,
                                          SDL_INIT_GAMECONTROLLER, SDL_INIT_SENSOR};
}  // namespace

int main(int argc, char **argv) {
  const char *program = argc > 0 ? argv[0] : nullptr;
  // Options first: -h and a mistyped option need no display.
  host_options o;
  switch (options_parse(argc, argv, &o)) {
    case OPTIONS_DONE: return 0;
    case OPTIONS_FAILED: startup_failure_line(); return 1;
    case OPTIONS_BAD: return 2;
    case OPTIONS_RUN: break;
  }

  termination_install(&g_executor);
  if (SDL_Init(REQUIRED_SUBSYSTEMS) != 0) {
    SDL_Log("SDL_Init failed! %s", SDL_GetError());
    error_box("Error", "Could not initialize SDL!");
    return 1;
  }
  for (Uint32 subsystem : OPTIONAL_SUBSYSTEMS) SDL_InitSubSystem(subsystem);
  SDL_StartTextInput();

  machine_state *m = &g_machine;
  if (machine_init(m, o.memory_limit_kb) != 0) {
    startup_failure_line();
    SDL_Quit();
    return 1;
  }
  ems_set_total_pages(m, o.ext_memory_kb);
  machine_set_blink(m, o.blink_enabled);
  session_state *s = &g_session;
  s->volume = uint8_t(options_volume_level(o.start_volume));
  settings_keeper_start(m, o.volume_given, &s->volume);
  machine_set_developer_mode(m, o.developer_mode, developer_warning);
  machine_set_overlay(m, overlay_is_open, overlay_step);
  machine_set_tick_hook(m, gif_tick, s);
  machine_set_speaker_tap(m, wav_tap, s);

  // A world in another folder: that folder is C:, the engine gets its name.
  const char *positional = o.positional;
  world_place place;
  if (positional != nullptr && world_place_of(positional, &place)) {
    if (machine_set_host_dir(m, place.host_dir.c_str()) == 0) positional = place.dos_name.c_str();
    else std::fprintf(stderr, "Cannot use the folder of %s as drive C:\n", o.positional);
  }
  std::string world = choose_world(m, program, positional, o.positional);
  for (int i = 0; i < o.asset_count; i++) asset_load(machine_display(m), o.asset_specs[i]);

  int loaded = machine_run_commands(m, o.exec_commands, o.exec_count, world.c_str());
  if (loaded == MACHINE_NO_PROGRAM) loaded = engine_load_from_search_path(m, world.c_str());
  if (loaded != MACHINE_OK) {
    startup_failure_line();
    const char *title = "Missing executable";
    std::string text = "Requested executable not found. Is your downloaded game package complete?\n\n";
    if (loaded == MACHINE_NO_PROGRAM) {
      title = "KRA.EXE not found";
      text = "KRA.EXE not found. Is your downloaded game package complete?\n\n";
    } else if (loaded == MACHINE_BAD_PROGRAM) {
      // Running it would run whatever memory holds.
      title = "Damaged executable";
      text = "The program file is empty or holds no program. Is your downloaded game package complete?\n\n";
    }
    text += current_directory();
    if (loaded == MACHINE_NO_PROGRAM)
      for (const std::string &file : engine_search_files()) text += "\n" + file;
    error_box(title, text.substr(0, 1279).c_str());
    SDL_Quit();
    return 1;
  }
  machine_set_time_from_host(m);
  if (o.testing_mode) {
    machine_key_type(m, 'k', 0x25);
    machine_key_type(m, 'c', 0x2E);
    machine_key_type(m, 13, 0x1C);
  }

  const char *title = "Quon " QUON_VERSION;
  const renderer *r = open_video(machine_display(m), title);
  if (r == nullptr) return 1;
  g_window.r = r;
  g_window.cell_width = machine_display(m)->cell_width;
  g_window.cell_height = machine_display(m)->cell_height;
  window_rescale(0, false, false);
  window_apply_density();
  if (settings_keeper_window_scale() > 0) {  // the scale the player chose last time, centred like the density rule's
    window_rescale(settings_keeper_window_scale(), false, true);
    SDL_SetWindowPosition(r->window(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  title_feedback_init(title);

  audio_open(m, &s->volume);
  executor_state *e = &g_executor;
  executor_init(e, m);
  if (!executor_start(e)) {
    SDL_Log("Could not create KRA thread! %s", SDL_GetError());
    error_box("Error", "Could not spawn KRA thread!");
    return 1;
  }
  termination_running();
  speaker_synth_build_tables();
  if (audio_is_open()) audio_start(m, o.note_delay_ms);
  timer_start(e);
  frame_loop(e, s, r);

  // The machine is not waited for without end: an executor stuck in a
  // service keeps it, and then its recordings stay unfinished and its files
  // are closed by the end of the process. (What the program wrote is on
  // disk either way: the DOS files have no buffers of their own.)
  const bool window_closed = e->running;  // else the program ended, or a signal ended the run
  bool owned = executor_lock_for(e, SHUTDOWN_LOCK_WAIT_MS);
  if (owned) {
    wav_finish(&s->wav, machine_speaker_clock_ms(m), frame_wav_settings(m));
    gif_finish(&s->gif);
    executor_unlock(e);
  }
  termination_ending(owned, window_closed);
  executor_stop(e);
  audio_close();
  r->shutdown();
  SDL_StopTextInput();
  if (owned && executor_lock_for(e, SHUTDOWN_LOCK_WAIT_MS)) {  // the executor may still finish its slice
    if (o.developer_mode) {
      termination_no_deadline();
      warn_open_files(m);
    }
    machine_close_files(m);
    executor_unlock(e);
  }
  SDL_Quit();
  return 0;
}
