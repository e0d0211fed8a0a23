/*
 * Carries settings from the file into the machine at start, and back into the file when a frame
 * finds one changed. One static keeper holds two copies: the file's values and those of the
 * previous frame. A difference from the previous frame, not from the file, is what triggers a
 * save, so settings_keeper_start has to come before the first settings_keeper_frame to supply the
 * path and the file's values.
 */
#include "host/frontend/settings_keeper.h"

#include <string>

#include "host/pc/machine_api.h"
#include "host/frontend/settings_file.h"
#include "host/frontend/window.h"
#include "host/pc/machine_api.h"

namespace {

struct keeper_state {
  std::string path;
  player_settings kept;  // what the file says (or will say)
  player_settings seen;  // what the program had at the last frame
  bool watching = false;
};
keeper_state keeper;

player_settings current(const machine_state *m, int volume) {
  player_settings s;
  s.volume_level = volume;
  s.step_sound = machine_step_sound(m);
  s.blinking = !machine_video(m).blink_suppressed;
  s.window_scale = g_window.window_scale;
  return s;
}

}  // namespace

void settings_keeper_start(machine_state *m, bool volume_given, speaker_volume *volume) {
  keeper.path = settings_path();
  settings_load(keeper.path, &keeper.kept);
  if (!volume_given) *volume = uint8_t(keeper.kept.volume_level);
  machine_set_step_sound(m, keeper.kept.step_sound);
  machine_set_blink_suppressed(m, !keeper.kept.blinking);
}

int settings_keeper_window_scale() { return keeper.kept.window_scale; }

void settings_keeper_frame(const machine_state *m, int volume) {
  player_settings now = current(m, volume);
  if (!keeper.watching) {  // the first frame: what start-up made of it all
    keeper.seen = now;
    keeper.watching = true;
    return;
  }
  player_settings &k = keeper.kept, &seen = keeper.seen;
  bool changed = false;
  // A changed field is copied by itself, so the others keep the file's values: with 12 in the file
  // and 40 given at start, toggling step sound still saves volume 12.
  if (now.volume_level != seen.volume_level) k.volume_level = now.volume_level, changed = true;
  if (now.step_sound != seen.step_sound) k.step_sound = now.step_sound, changed = true;
  if (now.blinking != seen.blinking) k.blinking = now.blinking, changed = true;
  if (now.window_scale != seen.window_scale) k.window_scale = now.window_scale, changed = true;
  seen = now;
  if (changed) settings_save(keeper.path, k);
}
