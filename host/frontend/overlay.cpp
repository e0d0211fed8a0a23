/*
 * Keeps all overlay state in one heap record, and g_overlay being non-null is what open means.
 * Opening copies the text page aside. Each step then writes the menu into emulated memory before
 * it takes a key, so a change shows on the next step. Volume goes through the caller's atomic, the
 * two switches through the machine, and closing writes the copy back before freeing the record.
 */
#include "host/frontend/overlay.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/pc/machine_api.h"
#include "host/record/text_raster.h"

namespace {
struct overlay_state {
  uint8_t saved_page[TEXT_PAGE_BYTES];
  bool first_draw;
  int selected;  // 0 Volume, 1 Player step sound, 2 Blinking allowed, 3 Exit
  speaker_volume *volume;  // the program's, which the audio callback reads
};
overlay_state *g_overlay;

// Padded to 32 characters each, so centring starts them all in the same column, two in from the
// box's edge.
const char *const help_lines[5] = {
    "CTRL-F5/F6 .GIF/.WAV record mode", "F9         turbo (hold)         ",
    "F12        take screenshot      ", "CTRL-+/-   window resize up/down",
    "ALT-ENTER  fullscreen toggle    ",
};
const char *const menu_lines[4] = {"  Volume:      ", "  Player step sound: [ ]", "  Blinking allowed: [ ]",
                                   "  Exit"};

struct page_writer {
  machine_state *m;
  int columns;
  // Two bytes a cell, character then attribute: in 80 columns, row 5, column 22 lies (5 * 80 + 22)
  // * 2 = 844 bytes into the page.
  uint32_t at(int row, int col) const { return TEXT_PAGE_LINEAR + uint32_t((row * columns + col) * 2); }
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    mem_write8(m, at(row, col), ch);
    mem_write8(m, at(row, col) + 1, attr);
  }
  void text(int row, int col, const char *s, uint8_t attr) {
    for (int i = 0; s[i] != '\0'; i++) put(row, col + i, uint8_t(s[i]), attr);
  }
  void centred(int row, const char *s, uint8_t attr) { text(row, (columns - int(std::strlen(s))) / 2, s, attr); }
  // A shadow keeps the character and dims its foreground on black.
  void shadow(int row, int col) {
    uint8_t fg = mem_read8(m, at(row, col) + 1) & 15;
    // 15 becomes 7 and 7 becomes 8, while 0 to 6 and 8 go black. A second pass would darken
    // further, so draw_static must run once per opening.
    mem_write8(m, at(row, col) + 1, fg >= 9 ? uint8_t(fg - 8) : fg == 7 ? 8 : 0);
  }
};

void draw_static(page_writer &w, int X) {
  for (int row = 5; row <= 18; row++)
    for (int col = X; col <= X + 35; col++) w.put(row, col, 0, 0x10);
  for (int row = 6; row <= 18; row++) w.shadow(row, X + 36), w.shadow(row, X + 37);
  // Row 19 lies below the side shadow, so no cell is dimmed twice.
  for (int col = X + 2; col <= X + 37; col++) w.shadow(19, col);
  w.put(5, X, 0xC9, 0x1F), w.put(5, X + 35, 0xBB, 0x1F);
  w.put(18, X, 0xC8, 0x1F), w.put(18, X + 35, 0xBC, 0x1F);
  for (int col = X + 1; col <= X + 34; col++) w.put(5, col, 0xCD, 0x1F), w.put(18, col, 0xCD, 0x1F);
  for (int row = 6; row <= 17; row++) w.put(row, X, 0xBA, 0x1F), w.put(row, X + 35, 0xBA, 0x1F);
  w.centred(6, "quon " QUON_VERSION, 0x1E);
  for (int i = 0; i < 5; i++) w.centred(8 + i, help_lines[i], 0x1F);
}

void draw_menu(page_writer &w, int M) {
  // Rewriting the labels blanks the old marker, check marks and digits, so 100% can shrink to 0%
  // without leftovers.
  for (int i = 0; i < 4; i++) w.text(14 + i, M, menu_lines[i], 0x1E);
  char value[8];
  // Level 60 reads 100% and 12 reads 20%; even 127 gives 211%, which fits the buffer.
  std::snprintf(value, sizeof value, "%d%%", g_overlay->volume->load() * 10 / 6);
  w.text(14, M + 10, value, 0x1F);
  if (machine_step_sound(w.m)) w.put(15, M + 22, 'x', 0x1F);
  if (!machine_video(w.m).blink_suppressed) w.put(16, M + 21, 'x', 0x1F);
  w.put(14 + g_overlay->selected, M, '>', 0x1F);
}

void close_overlay(machine_state *m) {
  for (uint32_t i = 0; i < TEXT_PAGE_BYTES; i++) mem_write8(m, TEXT_PAGE_LINEAR + i, g_overlay->saved_page[i]);
  delete g_overlay;
  g_overlay = nullptr;
}
}  // namespace

void ui_activate(machine_state *m, speaker_volume *volume) {
  // Call only while closed: a second call would save the box itself as the page to restore.
  g_overlay = new (std::nothrow) overlay_state;
  if (g_overlay == nullptr) {
    std::fprintf(stderr, "ui_activate(): out of memory\n");
    return;
  }
  for (uint32_t i = 0; i < TEXT_PAGE_BYTES; i++) g_overlay->saved_page[i] = mem_read8(m, TEXT_PAGE_LINEAR + i);
  g_overlay->first_draw = true;
  g_overlay->selected = 0;
  g_overlay->volume = volume;
  machine_speaker_silence(m);
}

bool overlay_is_open(machine_state *) { return g_overlay != nullptr; }

void overlay_step(machine_state *m) {
  if (g_overlay == nullptr) return;
  const bool eighty = machine_video(m).columns == 80;
  page_writer w{m, eighty ? 80 : 40};
  const int X = eighty ? 22 : 2, M = X + 2;
  if (g_overlay->first_draw) {
    draw_static(w, X);
    g_overlay->first_draw = false;
  }
  draw_menu(w, M);

  uint16_t character, scancode;
  if (!machine_key_take(m, &character, &scancode)) return;
  if (character == 27) {
    close_overlay(m);
  } else if (character == 13 || character == 77) {
    switch (g_overlay->selected) {
      case 0: {
        // A press adds 6, shown as 10%: 54 goes to 60, and anything above 54 wraps to 0.
        int level = g_overlay->volume->load();
        *g_overlay->volume = uint8_t(level > 54 ? 0 : level + 6);
        break;
      }
      case 1: machine_set_step_sound(m, !machine_step_sound(m)); break;
      case 2: machine_set_blink_suppressed(m, !machine_video(m).blink_suppressed); break;
      default:
        if (character == 13) close_overlay(m);
    }
  } else if (scancode == 72) {
    // Adding 3 modulo 4 moves up without going negative: 0 wraps to 3.
    g_overlay->selected = (g_overlay->selected + 3) % 4;
  } else if (scancode == 80) {
    g_overlay->selected = (g_overlay->selected + 1) % 4;
  }
}
