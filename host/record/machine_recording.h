// The recorders on the live machine: what the front end's hot keys and the
// timer tick call. They read the text page at B800:0000, the video mode and
// blink settings of the machine, and the glyph set and colours of its
// display. The recordings are the caller's (the program that owns the
// machine). Call with machine_lock held.
#pragma once

#include <cstdint>

#include "host/record/gif_recorder.h"
#include "host/record/text_raster.h"

struct machine_state;

// The live text page with the current geometry and glyphs.
text_view machine_text_view(const machine_state *m);

// The blink phase for a picture taken at host time now_ms (the media
// layer's millisecond counter).
int machine_blink_phase(const machine_state *m, uint32_t now_ms);

// F12: writes the screen to the next free screen%d.png. Returns 0 or -1.
int screenshot_take(const machine_state *m, uint32_t now_ms);

// Ctrl+F5: starts (unoptimised with Shift held) or stops the GIF recording g
// of the machine. A started recording asks the machine's display for a full
// frame at every glyph-set or palette change.
void gif_toggle_machine(gif_recording *g, machine_state *m, bool shift_held);

// The per-tick capture hook, called at the start of every timer_tick: a frame
// opportunity while g is active (takes the display's lock itself).
void gif_capture_machine(gif_recording *g, machine_state *m);
