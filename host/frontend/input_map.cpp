/*
 * Decides what one keyboard event means, without keeping any state: the caller passes in the
 * modifiers, the capture and the overlay state. A press ends either as a hot key or as an ordinary
 * key, which may queue a keystroke at once. Printable characters queue nothing on the press; they
 * arrive later as text and go through input_text. A release names the scan code that its press
 * queued, so both functions must sort keys by the same tests.
 */
#include "host/frontend/input_map.h"

const uint8_t sdl_to_bios_scan[84] = {
    0,  0,  0,  0,                                                              // 0-3
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31,  // A-S
    20, 22, 47, 17, 45, 21, 44,                                                 // T-Z
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,                                     // 1-9, 0
    28, 1,  14, 15, 57,                                      // Return Escape Backspace Tab Space
    12, 13, 26, 27, 43, 43, 39, 40, 41, 51, 52, 53,          // - = [ ] \ non-US# ; ' ` , . /
    58,                                                      // Caps Lock
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,          // F1-F12
    55, 70, 0,  82, 71, 73, 83, 79, 81, 77, 75, 80, 72, 69,  // PrtSc ScrLk Pause Ins Home PgUp Del End PgDn arrows NumLk
};

// '"' is on the apostrophe key (40) of a US keyboard, like "'".
const uint8_t ascii_to_bios_scan[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,              // space to /
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,                                      // 0-9
    39, 39, 51, 13, 52, 53, 3,                                                   // : to @
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31,  // A-S
    20, 22, 47, 17, 45, 21, 44,                                                  // T-Z
    26, 43, 27, 7,  12, 41,                                                      // [ \ ] ^ _ `
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31,  // a-s
    20, 22, 47, 17, 45, 21, 44,                                                  // t-z
    26, 43, 27, 41,                                                              // { | } ~
};

// Clearing bit 0x20 folds 'a' (0x61) onto 'A' (0x41), so one range test covers both cases.
static bool is_ctrl_letter(SDL_Keycode sym) {
  SDL_Keycode upper = sym & ~0x20;
  return upper >= 'A' && upper <= 'Z';
}

key_action input_key_down(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool windowed,
                          bool mouse_captured, bool overlay_open) {
  key_action a{};
  if (windowed && mouse_captured && (sym == SDLK_q || scancode == SDL_SCANCODE_ESCAPE)) {
    a.hot = HOT_RELEASE_MOUSE;
    // With ordinary still false, neither the shift state nor a keystroke reaches the machine.
    return a;
  }
  const bool ctrl = mod & KMOD_CTRL;
  if (sym == SDLK_F11) {
    // Opens the overlay when it is closed; either way F11 also reaches the
    // machine as an ordinary key (the overlay reads and ignores it).
    if (!overlay_open) a.hot = HOT_OVERLAY;
  } else {
    if (sym == SDLK_F12) a.hot = HOT_SCREENSHOT;
    else if (sym == SDLK_F9) a.hot = HOT_FAST_FORWARD_ON;
    else if (sym == SDLK_F6 && ctrl) a.hot = HOT_WAV;
    else if (sym == SDLK_F5 && ctrl) a.hot = HOT_GIF;
    else if (scancode == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) a.hot = HOT_FULLSCREEN;
    // F5, F6 and Return without their modifier match nothing above and go on as ordinary keys.
    if (a.hot != HOT_NONE) return a;
  }

  a.ordinary = true;
  if (ctrl) {
    if (is_ctrl_letter(sym)) {
      a.push = true;
      // The low five bits give the control character: Ctrl+C is 0x63 & 0x1F = 3.
      a.character = uint16_t(sym & 0x1F);
      a.scancode = 0;
    }
    return a;
  }
  // The second test also keeps the index within the 84 entries of sdl_to_bios_scan.
  if ((sym >= 32 && sym <= 126) || scancode > 83) return a;  // printable ones come as text
  a.push = true;
  // Return gives 13 and Escape 27; arrows and function keys have key codes far above 126, so they
  // carry character 0 and are told apart by scan code alone, such as 72 for the up arrow.
  a.character = uint16_t(sym <= 126 ? sym : 0);
  a.scancode = sdl_to_bios_scan[scancode];
  return a;
}

key_action input_key_up(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  key_action a{};
  const bool ctrl = mod & KMOD_CTRL;
  // Resizing acts on the release, so holding the key down does not repeat it.
  if (ctrl && (sym == SDLK_MINUS || sym == SDLK_KP_MINUS)) a.hot = HOT_SMALLER;
  else if (ctrl && (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS)) a.hot = HOT_LARGER;
  else if (sym == SDLK_F9) a.hot = HOT_FAST_FORWARD_OFF;
  if (a.hot != HOT_NONE) return a;

  a.ordinary = true;
  if (ctrl) {
    // release_scancode stays 0 from the initialisation, which matches what the press queued.
    if (is_ctrl_letter(sym)) a.release = true;  // Ctrl letters were queued with scan code 0
    return a;
  }
  if ((sym >= 32 && sym <= 126) || scancode > 83) return a;
  a.release = true;
  a.release_scancode = sdl_to_bios_scan[scancode];
  return a;
}

bool input_text(const char *text, uint16_t *character, uint16_t *scancode) {
  uint8_t c = uint8_t(text[0]);
  // This turns away an empty text (first byte 0) and multi-byte UTF-8, whose first byte is above
  // 126. It also keeps the index in range: 'A' is 65, entry 33, scan code 30.
  if (c < 32 || c > 126) return false;
  *character = c;
  *scancode = ascii_to_bios_scan[c - 32];
  return true;
}

// For example, old 0x42 with left Shift and Ctrl held gives 0x40 | 2 | 4 = 0x46.
uint8_t input_shift_state(uint8_t old, uint16_t mod) {
  uint8_t s = old & 0xF0;
  if (mod & KMOD_RSHIFT) s |= 1;
  if (mod & KMOD_LSHIFT) s |= 2;
  if (mod & KMOD_CTRL) s |= 4;
  if (mod & KMOD_ALT) s |= 8;
  return s;
}
