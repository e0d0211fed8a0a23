// Ctrl+F5 GIF89a recordings of the text screen: one frame opportunity at every
// emulated timer tick (5.5 hundredths of a second), delays kept exact to half
// a hundredth by carrying the remainder. Optimised recordings write only the
// rectangle of changed cells (unchanged cells inside it transparent, colours
// reduced where a local table is needed) and skip ticks without change;
// unoptimised ones write the whole screen at every tick.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/record/gif_lzw.h"
#include "host/record/text_raster.h"

// What one tick's frame is made from: the live text page with its geometry
// and glyphs, the display colours, and the blink settings.
struct gif_screen {
  text_view view;
  const uint32_t *colours;  // 16 display colours, 0xFFRRGGBB
  bool blink_enabled;
  bool blink_suppressed;
  int32_t blink_half_period_ms;
};

struct gif_recorder {
  std::FILE *file;
  long pending_delay_pos;  // offset of the last frame's delay field, or -1
  bool optimised;
  int columns, rows, cell_width, cell_height;
  uint8_t page[TEXT_PAGE_BYTES];  // last captured cells, attributes as drawn
  uint32_t global_colours[16];
  uint8_t *pixels;
  size_t capacity;
  bool full_frame;        // the next frame covers the whole screen
  uint16_t delay;         // half hundredths of a second since the last frame
  uint32_t tick;          // ticks since the start
  uint8_t changed[25][10];  // cells changed in this partial frame, bit x % 8 of byte x / 8
  bool warned_memory;
  lzw_encoder lzw;
  char io_buffer[64 * 1024];
};

// Writes the header, screen descriptor, colour table and loop extension to a
// file created at path, taking the geometry and colours from the screen.
// Returns nullptr when the file cannot be created (-1 in *error) or the
// recorder cannot be allocated (-2).
gif_recorder *gif_recorder_open(const char *path, const gif_screen &s, bool optimised, int *error);

// One tick: compares the page with the last one and writes a frame when
// something changed, the screen must be redrawn, or the delay nears its
// 16-bit limit.
void gif_recorder_capture(gif_recorder *r, const gif_screen &s);

// Patches the last frame's delay, writes the trailer and closes the file.
void gif_recorder_close(gif_recorder *r);

// The Ctrl+F5 recording of the program that owns the machine (quon86 keeps
// one): started and stopped with the hot key on the main thread and
// captured on the timer thread, all under machine_lock.
struct gif_recording {
  gif_recorder *recorder;  // null while none is active
};

bool gif_active(const gif_recording *g);

// Picks the first free screen%d.gif, starts recording the screen, and prints
// what happened. Returns 0 or -1.
int gif_start(gif_recording *g, const gif_screen &s, bool unoptimised);

// A frame opportunity at the start of every timer tick while active.
void gif_capture_frame(gif_recording *g, const gif_screen &s);

// Stops an active recording (the trailer is written); nothing otherwise.
// Also called at shutdown.
void gif_finish(gif_recording *g);

// The Ctrl+F5 key: starts a recording (unoptimised when Shift is held), or
// stops the active one and prints "GIF writing stopped.".
void gif_toggle(gif_recording *g, const gif_screen &s, bool shift_held);

// A glyph-set or palette change: the next frame covers the whole screen.
// Called under the display's lock by its character set and palette operations.
void gif_request_full_frame(gif_recording *g);
