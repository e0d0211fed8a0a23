// Key events to keystrokes and hot keys.
#include <gtest/gtest.h>

#include "host/frontend/input_map.h"

// Checks both lookup tables against fixed scan codes: one indexed by SDL scancode, the other by
// typed character. Pause is expected to have no code, which the table marks with 0.
TEST(KeyTables, MatchTheUsKeyboard) {
  struct {
    SDL_Scancode sc;
    uint8_t bios;
  } keys[] = {{SDL_SCANCODE_A, 30}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_0, 11},
              {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_NONUSHASH, 43},
              {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68},
              {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_PAUSE, 0},
              {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_RIGHT, 77}, {SDL_SCANCODE_UP, 72},
              {SDL_SCANCODE_NUMLOCKCLEAR, 69}};
  for (auto k : keys) EXPECT_EQ(sdl_to_bios_scan[k.sc], k.bios) << "scancode " << k.sc;
  // Every typed character maps to the key that types it on a US keyboard,
  // the same for both cases of a letter.
  const char *rows[] = {"`1234567890-=", "qwertyuiop[]\\", "asdfghjkl;'", "zxcvbnm,./"};
  const char *shifted[] = {"~!@#$%^&*()_+", "QWERTYUIOP{}|", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
  // Scan codes of the first key in each row; the keys after it mostly count up by one.
  const uint8_t first[] = {41, 16, 30, 44};
  for (int r = 0; r < 4; r++)
    for (int i = 0; rows[r][i]; i++) {
      // The top row breaks the run after its first key: the backquote is 41, but "1" at index 1 is
      // 2 and "=" at index 12 is 13. In the other rows the index is simply added, so "]" at index
      // 11 is 16 + 11 = 27.
      uint8_t expected = r == 0 ? (i == 0 ? 41 : uint8_t(1 + i)) : uint8_t(first[r] + i);
      // Counting on would give 28, which is Enter.
      if (r == 1 && i == 12) expected = 43;  // backslash sits after the brackets
      // The table begins at the space character, so the index is the character minus 32: "A" (65)
      // is entry 33.
      EXPECT_EQ(ascii_to_bios_scan[rows[r][i] - 32], expected) << rows[r][i];
      EXPECT_EQ(ascii_to_bios_scan[shifted[r][i] - 32], expected) << shifted[r][i];
    }
  EXPECT_EQ(ascii_to_bios_scan[0], 57);  // space
}

// One key press: the key, the modifiers and the window's state go in, and the expected action
// comes out. The last two fields count only when push is true.
struct down_case {
  const char *what;
  SDL_Keycode sym;
  SDL_Scancode sc;
  uint16_t mod;
  bool windowed, captured, overlay;
  hot_key hot;
  bool push;
  uint16_t ch, scan;
};

// Plain letters are not pushed here because they arrive as text input; pushing them as well would
// type them twice. Ctrl with a letter yields no text to rely on, so it is pushed as a control
// code, C as 3 and Z as 26, with scan code 0. Ctrl with a digit or an arrow gives no keystroke.
TEST(KeyDown, HotKeysAndKeystrokes) {
  const down_case cases[] = {
      {"Right arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, true, false, false, HOT_NONE, true, 0, 77},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, true, false, false, HOT_NONE, true, 13, 28},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, true, false, false, HOT_NONE, true, 27, 1},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, true, false, false, HOT_NONE, true, 8, 14},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, true, false, false, HOT_NONE, true, 9, 15},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, true, false, false, HOT_NONE, true, 0, 83},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, true, false, false, HOT_NONE, true, 0, 59},
      {"letters come as text", SDLK_a, SDL_SCANCODE_A, 0, true, false, false, HOT_NONE, false, 0, 0},
      {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, true, false, false, HOT_NONE, true, 3, 0},
      {"Ctrl+Shift+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT, true, false, false, HOT_NONE, true, 26, 0},
      {"Ctrl+1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, true, false, false, HOT_NONE, false, 0, 0},
      {"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL, true, false, false, HOT_NONE, false, 0, 0},
      {"keypad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, true, false, false, HOT_NONE, false, 0, 0},
      {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, true, false, false, HOT_NONE, false, 0, 0},
      {"F11 opens", SDLK_F11, SDL_SCANCODE_F11, 0, true, false, false, HOT_OVERLAY, true, 0, 87},
      {"F11 when open", SDLK_F11, SDL_SCANCODE_F11, 0, true, false, true, HOT_NONE, true, 0, 87},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, true, false, false, HOT_SCREENSHOT, false, 0, 0},
      {"F9", SDLK_F9, SDL_SCANCODE_F9, 0, true, false, false, HOT_FAST_FORWARD_ON, false, 0, 0},
      {"Ctrl+F6", SDLK_F6, SDL_SCANCODE_F6, KMOD_RCTRL, true, false, false, HOT_WAV, false, 0, 0},
      {"F6", SDLK_F6, SDL_SCANCODE_F6, 0, true, false, false, HOT_NONE, true, 0, 64},
      {"Ctrl+Shift+F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_RSHIFT, true, false, false, HOT_GIF, false, 0, 0},
      {"F5", SDLK_F5, SDL_SCANCODE_F5, 0, true, false, false, HOT_NONE, true, 0, 63},
      {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT, true, false, false, HOT_FULLSCREEN, false, 0, 0},
      {"Escape captured", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, true, true, false, HOT_RELEASE_MOUSE, false, 0, 0},
      {"q captured", SDLK_q, SDL_SCANCODE_Q, 0, true, true, false, HOT_RELEASE_MOUSE, false, 0, 0},
      {"Escape captured full screen", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, true, false, HOT_NONE, true, 27, 1},
  };
  // Captured Escape and q release the mouse in a window, but in full screen Escape reaches the
  // program as an ordinary key. F11 is the one hot key that is also pushed, and once the overlay
  // is open it is a plain keystroke.
  for (const down_case &c : cases) {
    key_action a = input_key_down(c.sym, c.sc, c.mod, c.windowed, c.captured, c.overlay);
    EXPECT_EQ(a.hot, c.hot) << c.what;
    EXPECT_EQ(a.push, c.push) << c.what;
    if (c.push) {
      EXPECT_EQ(a.character, c.ch) << c.what;
      EXPECT_EQ(a.scancode, c.scan) << c.what;
    }
    // A key counts as ordinary unless a hot key consumes it, and F11 still counts. This is
    // separate from push: Ctrl+1 is ordinary although it sends nothing.
    EXPECT_EQ(a.ordinary, c.hot == HOT_NONE || c.hot == HOT_OVERLAY) << c.what;
  }
}

// Window size changes happen on release, and so does the end of F9's fast forward, which began on
// its press. Releases mirror the presses: Ctrl+C was pushed with scan code 0 and is released with
// 0, while a plain letter, not pushed on key down, is not released here either.
TEST(KeyUp, ReleasesAndWindowSize) {
  struct {
    const char *what;
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint16_t mod;
    hot_key hot;
    bool release;
    uint16_t scan;
  } cases[] = {
      {"Right arrow", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, HOT_NONE, true, 77},
      {"letter", SDLK_a, SDL_SCANCODE_A, 0, HOT_NONE, false, 0},
      {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, HOT_NONE, true, 0},
      {"Ctrl+1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, HOT_NONE, false, 0},
      {"keypad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, HOT_NONE, false, 0},
      {"F9", SDLK_F9, SDL_SCANCODE_F9, 0, HOT_FAST_FORWARD_OFF, false, 0},
      {"Ctrl+minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL, HOT_SMALLER, false, 0},
      {"Ctrl+keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_RCTRL, HOT_SMALLER, false, 0},
      {"Ctrl+equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LCTRL, HOT_LARGER, false, 0},
      {"Ctrl+plus", SDLK_PLUS, SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, HOT_LARGER, false, 0},
      {"Ctrl+keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_LCTRL, HOT_LARGER, false, 0},
  };
  // The plus cases cover three ways to ask for a larger window: the equals key alone, the same key
  // with Shift, which reports the plus symbol under the equals scancode, and the keypad's plus.
  for (auto &c : cases) {
    key_action a = input_key_up(c.sym, c.sc, c.mod);
    EXPECT_EQ(a.hot, c.hot) << c.what;
    EXPECT_EQ(a.release, c.release) << c.what;
    // The scan code means something only when a release is reported.
    if (c.release) {
      EXPECT_EQ(a.release_scancode, c.scan) << c.what;
    }
  }
}

// The character comes from the text, while the scan code is that of the US key for that character.
// So "#" gives 4, the US key for 3, whichever key produced it. Text outside the printable ASCII
// range is refused: the two-byte UTF-8 letter and the delete character 0x7F.
TEST(TextInput, FollowsTheLayoutWithUsScanCodes) {
  struct {
    const char *text;
    bool ok;
    uint16_t ch, scan;
  } cases[] = {
      {"A", true, 65, 30},  // Shift+A on a US layout
      {"z", true, 122, 44},  // the key labelled Z on a German layout types "z"
      {"#", true, 35, 4},
      {"~", true, 126, 41},
      {" ", true, 32, 57},
      {"\xc3\xbc", false, 0, 0},  // u-umlaut: not a code page character we pass
      {"\x7f", false, 0, 0},
  };
  for (auto &c : cases) {
    uint16_t ch = 0, scan = 0;
    EXPECT_EQ(input_text(c.text, &ch, &scan), c.ok) << c.text;
    // The outputs are compared only for accepted text, so nothing is promised about them after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(ch, c.ch) << c.text;
      EXPECT_EQ(scan, c.scan) << c.text;
    }
  }
}

// The low four bits are rebuilt from the modifiers: right Shift 1, left Shift 2, Ctrl 4, Alt 8,
// with either side's Ctrl or Alt setting the same bit.
TEST(ShiftState, FromModifiersKeepingTheHighBits) {
  EXPECT_EQ(input_shift_state(0x00, KMOD_RSHIFT), 0x01);
  EXPECT_EQ(input_shift_state(0x00, KMOD_LSHIFT), 0x02);
  EXPECT_EQ(input_shift_state(0x00, KMOD_RCTRL), 0x04);
  EXPECT_EQ(input_shift_state(0x00, KMOD_LALT), 0x08);
  // With no modifier held the low half clears and the high half stays.
  EXPECT_EQ(input_shift_state(0xFF, KMOD_NONE), 0xF0);
  // Ctrl and Alt give 4 + 8 = 0x0C; the two Shift bits that were set before must drop out.
  EXPECT_EQ(input_shift_state(0x0F, KMOD_LCTRL | KMOD_RALT), 0x0C);
}
