/*
 * Gathers the machine's text page, video mode, blink settings, glyphs and colours into the views
 * the recorders take, then runs a screenshot or GIF call on them. The GIF calls hold the display's
 * lock while they read the screen, so the glyph and palette operations that run under it cannot
 * interfere.
 */
#include "host/record/machine_recording.h"

#include <mutex>

#include "host/pc/machine_api.h"
#include "host/record/screenshot.h"

namespace {

gif_screen machine_gif_screen(const machine_state *m) {
  const machine_video_state v = machine_video(m);
  return gif_screen{machine_text_view(m), machine_display(m)->display_colours, v.blink_enabled, v.blink_suppressed,
                    v.blink_half_period_ms};
}

void request_full_frame(void *recording) { gif_request_full_frame(static_cast<gif_recording *>(recording)); }

}  // namespace

text_view machine_text_view(const machine_state *m) {
  const display_state *d = machine_display(m);
  return text_view{machine_text_screen(m), machine_video(m).columns, d->font_data, d->cell_width, d->cell_height};
}

int machine_blink_phase(const machine_state *m, uint32_t now_ms) {
  const machine_video_state v = machine_video(m);
  return blink_phase_at(v.blink_enabled, v.blink_suppressed, v.blink_half_period_ms, now_ms);
}

int screenshot_take(const machine_state *m, uint32_t now_ms) {
  return screenshot_save(machine_text_view(m), machine_blink_phase(m, now_ms), machine_display(m)->display_colours);
}

void gif_toggle_machine(gif_recording *g, machine_state *m, bool shift_held) {
  display_state *d = machine_display(m);
  std::lock_guard<std::mutex> hold(d->lock);
  // The hook is set on stopping too; with no recorder it does nothing. The display keeps the
  // pointer, so g must stay alive as long as the hook can be called.
  d->change_hook = request_full_frame;
  d->change_ctx = g;
  gif_toggle(g, machine_gif_screen(m), shift_held);
}

void gif_capture_machine(gif_recording *g, machine_state *m) {
  if (!gif_active(g)) return;
  std::lock_guard<std::mutex> hold(machine_display(m)->lock);
  gif_capture_frame(g, machine_gif_screen(m));
}
