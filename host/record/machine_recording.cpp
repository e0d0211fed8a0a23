#include "host/record/machine_recording.h"

#include <mutex>

#include "host/frontend/display.h"
#include "host/pc/machine_api.h"
#include "host/record/screenshot.h"

namespace {

gif_screen machine_gif_screen(const machine_state *m) {
  const machine_video_state v = machine_video(m);
  return gif_screen{machine_text_view(m), g_display.display_colours, v.blink_enabled, v.blink_suppressed,
                    v.blink_half_period_ms};
}

}  // namespace

text_view machine_text_view(const machine_state *m) {
  return text_view{machine_text_screen(m), machine_video(m).columns, g_display.font_data, g_display.cell_width,
                   g_display.cell_height};
}

int machine_blink_phase(const machine_state *m, uint32_t now_ms) {
  const machine_video_state v = machine_video(m);
  return blink_phase_at(v.blink_enabled, v.blink_suppressed, v.blink_half_period_ms, now_ms);
}

int screenshot_take(const machine_state *m, uint32_t now_ms) {
  return screenshot_save(machine_text_view(m), machine_blink_phase(m, now_ms), g_display.display_colours);
}

void gif_toggle_machine(const machine_state *m, bool shift_held) {
  std::lock_guard<std::mutex> hold(display_lock);
  display_change_hook = gif_request_full_frame;
  gif_toggle(machine_gif_screen(m), shift_held);
}

void gif_capture_machine(machine_state *m) {
  if (!gif_active()) return;
  std::lock_guard<std::mutex> hold(display_lock);
  gif_capture_frame(machine_gif_screen(m));
}
