// Host keyboard events to BIOS keystrokes and hot keys: the key tables and
// the decisions of the frame loop, kept apart from SDL's event queue and the
// machine so that every rule can be checked on its own.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

// US-layout set-1 make codes by SDL scancode (USB usage numbering), 0..83.
extern const uint8_t sdl_to_bios_scan[84];
// Set-1 make codes of the US keys that type the characters 32..126.
extern const uint8_t ascii_to_bios_scan[95];

enum hot_key : int {
  HOT_NONE,
  HOT_RELEASE_MOUSE,  // q or Escape with the mouse captured in a window
  HOT_OVERLAY,        // F11 with the overlay closed: open it, then pass F11 on
  HOT_SCREENSHOT,
  HOT_FAST_FORWARD_ON,
  HOT_FAST_FORWARD_OFF,
  HOT_WAV,
  HOT_GIF,  // Shift held: unoptimised
  HOT_FULLSCREEN,
  HOT_SMALLER,
  HOT_LARGER,
};

// What one key event does. A key press may queue a keystroke (push), a
// release may add a scan code to the release list (release).
struct key_action {
  hot_key hot;
  bool ordinary;  // an ordinary key: shift_state follows the modifiers
  bool push;
  uint16_t character, scancode;
  bool release;
  uint16_t release_scancode;
};

key_action input_key_down(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool windowed,
                          bool mouse_captured, bool overlay_open);
key_action input_key_up(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);

// A text event: the character (its first byte, 32..126) and the US scan
// code; false for anything else.
bool input_text(const char *text, uint16_t *character, uint16_t *scancode);

// BIOS shift flags from the host modifiers: bits 0-3 replaced, 4-7 kept.
uint8_t input_shift_state(uint8_t old, uint16_t mod);
