// The player's settings that last from one run to the next: the F11
// overlay's volume, step sound and blinking, and the window scale, kept in
// $XDG_CONFIG_HOME/quon86/settings.ini (~/.config/quon86 without it):
//
//   [sound]
//   volume_level = 12     ; 0-127, the overlay shows 10/6 of it as a percentage
//   step_sound = on
//   [display]
//   blinking = on
//   window_scale = 2      ; absent: the window's own choice
//
// Read at start, written when one of them changes. Command-line options
// still win for their run. A damaged or unreadable file is ignored with one
// line on standard error, never fatally.
#pragma once

#include <string>

struct player_settings {
  int volume_level = 12;
  bool step_sound = true;
  bool blinking = true;  // the overlay's "Blinking allowed"
  int window_scale = 0;  // 0: not kept
};

// The file's path, or "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string settings_path();

// Reads the file into *s. A missing file leaves *s as it is and says
// nothing; a damaged or unreadable one leaves *s as it is and says so in
// one line. Returns true when the file was read.
bool settings_load(const std::string &path, player_settings *s);

// Writes the file whole (making its folder); one line on standard error and
// false when that fails.
bool settings_save(const std::string &path, const player_settings &s);
