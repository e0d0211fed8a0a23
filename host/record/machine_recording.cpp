#include "host/record/machine_recording.h"

#include <mutex>

#include "host/cpu/machine.h"
#include "host/frontend/display.h"
#include "host/record/screenshot.h"

namespace {

gif_screen machine_gif_screen(const machine_state *m) {
  return gif_screen{machine_text_view(m), g_display.display_colours, m->dev.blink_enabled, m->dev.blink_suppressed,
                    m->dev.blink_half_period_ms};
}

}  // namespace

text_view machine_text_view(const machine_state *m) {
  return text_view{m->mem + TEXT_PAGE_LINEAR, text_columns_for_mode(m->dev.video_mode), g_display.font_data,
                   g_display.cell_width, g_display.cell_height};
}

int machine_blink_phase(const machine_state *m, uint32_t now_ms) {
  return blink_phase_at(m->dev.blink_enabled, m->dev.blink_suppressed, m->dev.blink_half_period_ms, now_ms);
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
