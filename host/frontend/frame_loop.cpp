#include "host/frontend/frame_loop.h"

#include <algorithm>
#include <cstring>

#include "host/cpu/executor.h"
#include "host/frontend/input_map.h"
#include "host/frontend/overlay.h"
#include "host/frontend/settings_keeper.h"
#include "host/frontend/title_feedback.h"
#include "host/frontend/window.h"
#include "host/pc/machine_api.h"
#include "host/record/gif_recorder.h"
#include "host/record/machine_recording.h"
#include "host/record/record_file.h"
#include "host/record/wav_recorder.h"

namespace {
// Scan codes of keys released since the last frame. A frame rarely sees more
// than a few; releases beyond the list are dropped (they could only match a
// key that an earlier entry already released).
constexpr int RELEASE_LIST_SIZE = 64;

struct frame_state {
  uint8_t page[TEXT_PAGE_BYTES];
  uint16_t release_list[RELEASE_LIST_SIZE];
  int release_count;
  bool swallow_text;  // the text of the last key press is not typed (a hot key, a Ctrl combination)
  bool ctrl_at_press[SDL_NUM_SCANCODES];  // Ctrl was held when the key went down
};
frame_state frame;

bool mouse_captured() { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void set_mouse_capture(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

uint16_t mouse_bit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void run_hot_key(executor_state *e, session_state *s, hot_key key, uint16_t mod) {
  machine_state *m = e->m;
  switch (key) {
    case HOT_RELEASE_MOUSE: set_mouse_capture(false); break;
    case HOT_OVERLAY: ui_activate(m, &s->volume); break;
    case HOT_SCREENSHOT:
      if (screenshot_take(m, SDL_GetTicks()) == 0) title_feedback_written(record_last_name(), SDL_GetTicks());
      break;
    case HOT_FAST_FORWARD_ON: e->fast_forward = true; break;
    case HOT_FAST_FORWARD_OFF: e->fast_forward = false; break;
    case HOT_WAV:
      wav_toggle(&s->wav, machine_speaker_clock_ms(m), frame_wav_settings(m));
      title_feedback_recording(gif_active(&s->gif), wav_active(&s->wav));
      break;
    case HOT_GIF:
      gif_toggle_machine(&s->gif, m, (mod & KMOD_SHIFT) != 0);
      title_feedback_recording(gif_active(&s->gif), wav_active(&s->wav));
      break;
    case HOT_FULLSCREEN: set_mouse_capture(window_toggle_fullscreen()); break;
    case HOT_SMALLER: window_rescale(-1, false, false); break;
    case HOT_LARGER: window_rescale(+1, false, false); break;
    case HOT_NONE: break;
  }
}

// A key pressed again before the frame that would apply its release: the
// release comes first, so that the new press counts as one.
void release_now(machine_state *m, uint16_t scancode) {
  for (int i = 0; i < frame.release_count; i++) {
    if (frame.release_list[i] != scancode) continue;
    machine_key_release(m, scancode);
    frame.release_list[i] = frame.release_list[--frame.release_count];
    return;
  }
}

void key_event(executor_state *e, session_state *s, const SDL_KeyboardEvent &k) {
  machine_state *m = e->m;
  uint16_t mod = k.keysym.mod;
  // The text that follows a key press is judged by the modifiers of that
  // press, not by the state when the text is handled (Ctrl may be up by then).
  if (k.type == SDL_KEYDOWN) frame.swallow_text = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
  if (k.repeat) return;  // the key queue repeats held keys itself
  // A key pressed with Ctrl is released as a Ctrl key, even when Ctrl went
  // up first (else Ctrl+C would repeat on and Ctrl+minus do nothing).
  const int sc = k.keysym.scancode;
  if (k.type == SDL_KEYDOWN) frame.ctrl_at_press[sc] = (mod & KMOD_CTRL) != 0;
  else if (frame.ctrl_at_press[sc] && !(mod & KMOD_CTRL)) mod |= KMOD_LCTRL;
  key_action a = k.type == SDL_KEYDOWN
                     ? input_key_down(k.keysym.sym, k.keysym.scancode, mod, g_window.windowed, mouse_captured(),
                                      overlay_is_open(m))
                     : input_key_up(k.keysym.sym, k.keysym.scancode, mod);
  if (k.type == SDL_KEYDOWN && a.hot != HOT_NONE) frame.swallow_text = true;  // no hot key types
  run_hot_key(e, s, a.hot, mod);
  if (a.ordinary) machine_set_shift_state(m, input_shift_state(machine_shift_state(m), mod));
  if (a.push) {
    release_now(m, a.scancode);
    machine_key_press(m, a.character, a.scancode);
  }
  if (a.release && frame.release_count < RELEASE_LIST_SIZE)
    frame.release_list[frame.release_count++] = a.release_scancode;
}

void mouse_motion(machine_state *m, const SDL_MouseMotionEvent &e) {
  const display_state *d = machine_display(m);
  const int max_x = 80 * d->cell_width - 1, max_y = 25 * d->cell_height - 1;
  const machine_mouse_state mouse = machine_mouse(m);
  int x = std::clamp(mouse.x + e.xrel, 0, max_x);
  int y = std::clamp(mouse.y + e.yrel, 0, max_y);
  machine_set_mouse(m, x, y, mouse.buttons, int16_t(e.xrel), int16_t(e.yrel));
}
}  // namespace

wav_render_settings frame_wav_settings(const machine_state *m) {
  return {machine_note_delay(m), machine_step_sound(m)};
}

bool frame_handle_event(executor_state *e, session_state *s, const SDL_Event &ev) {
  machine_state *m = e->m;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: key_event(e, s, ev.key); break;
    case SDL_TEXTINPUT: {
      // Some systems also send the text of Ctrl+digit; Ctrl combinations are
      // decided by the key event alone. (Ctrl with Alt is AltGr on some.)
      if (frame.swallow_text) {
        frame.swallow_text = false;
        break;
      }
      uint16_t ch, scan;
      if (input_text(ev.text.text, &ch, &scan)) machine_key_type(m, ch, scan);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      SDL_Window *w = SDL_GetWindowFromID(ev.button.windowID);
      const machine_mouse_state mouse = machine_mouse(m);
      if (mouse_captured())
        machine_set_mouse(m, mouse.x, mouse.y, mouse.buttons | mouse_bit(ev.button.button), 0, 0);
      else if (w != nullptr && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS))
        set_mouse_capture(true);  // the click itself is not passed on
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      const machine_mouse_state mouse = machine_mouse(m);
      machine_set_mouse(m, mouse.x, mouse.y, uint16_t(mouse.buttons & ~mouse_bit(ev.button.button)), 0, 0);
      break;
    }
    case SDL_MOUSEMOTION:
      if (mouse_captured()) mouse_motion(m, ev.motion);
      break;
    case SDL_WINDOWEVENT:
      // Uncovered or restored: the window lost its picture.
      if (ev.window.event == SDL_WINDOWEVENT_EXPOSED && g_window.r != nullptr) g_window.r->text_changed(nullptr);
      break;
    case SDL_QUIT: return true;
    default: break;
  }
  return false;
}

namespace {
// Vertical sync paces the loop while it presents. Where presenting does not
// wait (no sync on this display, a hidden window, or nothing changed, so
// nothing was presented), the loop would spin a core: a frame that ends
// early then waits out the rest of a 60 Hz period, or until an event comes,
// which the next frame hands to the machine at once.
void pace_frame(Uint64 *last) {
  const Uint64 period = SDL_GetPerformanceFrequency() / 60;
  Uint64 now = SDL_GetPerformanceCounter();
  if (now - *last < period) {
    Uint32 ms = Uint32((period - (now - *last)) * 1000 / SDL_GetPerformanceFrequency());
    if (ms > 0) SDL_WaitEventTimeout(nullptr, int(ms));
  }
  *last = SDL_GetPerformanceCounter();
}
}  // namespace

// How long a frame waits for the machine before it answers the window without it.
constexpr uint32_t FRAME_LOCK_WAIT_MS = 100;

void frame_loop(executor_state *e, session_state *s, const renderer *r) {
  machine_state *m = e->m;
  // The display stays with the machine from machine_init on; its changes are
  // taken under its own lock, after the machine's.
  display_state *display = machine_display(m);
  static display_changes changes;
  bool quit = false;
  Uint64 last_frame = SDL_GetPerformanceCounter();
  while (e->running && !quit) {
    if (!executor_lock_for(e, FRAME_LOCK_WAIT_MS)) {
      // The executor is held in a service: without the machine there is
      // nothing to draw, but closing the window must still end the program.
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) quit = quit || ev.type == SDL_QUIT;
      continue;
    }
    // Input first, then the page: what the program drew for the keys that
    // came during the last frame shows in this one.
    for (int i = frame.release_count - 1; i >= 0; i--) machine_key_release(m, frame.release_list[i]);
    frame.release_count = 0;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) quit = frame_handle_event(e, s, ev) || quit;
    const uint8_t *screen = machine_text_screen(m);
    if (std::memcmp(frame.page, screen, sizeof frame.page) != 0) {
      std::memcpy(frame.page, screen, sizeof frame.page);
      r->text_changed(frame.page);
    }
    machine_vertical_retrace(m);  // once per frame
    settings_keeper_frame(m, s->volume.load());
    title_feedback_frame(SDL_GetTicks(), gif_active(&s->gif), wav_active(&s->wav));
    const int phase = machine_blink_phase(m, SDL_GetTicks());
    const bool eighty = machine_video(m).columns == 80;
    executor_unlock(e);

    display_take_changes(display, &changes);
    if (changes.charset) {
      g_window.cell_width = changes.width;
      g_window.cell_height = changes.height;
      window_rescale(g_window.window_scale, true, true);
      r->set_charset(changes.width, changes.height, changes.font);
    }
    if (changes.palette) r->set_palette(changes.colours);
    r->draw(frame.page, phase, eighty);
    pace_frame(&last_frame);
  }
}
