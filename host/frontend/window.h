// The window's size rules: integer multiples of the picture, a minimum of
// one picture, the display-density rule and full screen.
#pragma once

#include "host/frontend/renderer.h"

struct window_state {
  const renderer *r;     // the renderer that owns the window
  int cell_width = 8, cell_height = 14;  // of the glyph set the renderer shows
  bool windowed = true;
  int window_scale = 1;
  int saved_width = 0, saved_height = 0;  // windowed size before full screen
};

extern window_state g_window;

// The largest k >= 1 with k * base inside W x H.
int window_fit(int W, int H, int base_width, int base_height);

// Sets the window's minimum size to one picture and picks a scale: the given
// value, or fit + value unless absolute; in a window the size follows it
// (only when too small, if only_grow).
void window_rescale(int scale, bool only_grow, bool absolute);

// At start-up on a display above 96 dots per inch: scale up by density / 96
// (rounded up) and centre the window.
void window_apply_density();

// Alt+Enter: into a real full-screen mode of the desktop's size, or back to
// the saved window size. Returns true when now in full screen.
bool window_toggle_fullscreen();
