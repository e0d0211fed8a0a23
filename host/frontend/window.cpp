/*
 * Keeps the window at whole multiples of an 80 by 25 cell picture and moves it in and out of full
 * screen. The functions share g_window: rescaling takes the cell size from it and stores the
 * chosen scale there. The density rule and the return from full screen both go through that
 * rescaling.
 */
#include "host/frontend/window.h"

#include <cmath>

window_state g_window;

int window_fit(int W, int H, int base_width, int base_height) {
  // Starting at 1 means a window smaller than the picture still gets 1. A 1300 x 750 window and a
  // 640 x 350 picture give 2, as three across would need 1920.
  int k = 1;
  while ((k + 1) * base_width <= W && (k + 1) * base_height <= H) k++;
  return k;
}

render_placement render_place(int W, int H, int picture_width, int picture_height) {
  int s = window_fit(W, H, picture_width, picture_height);
  // Margins are taken in picture pixels, then scaled and halved: 1300 wide at scale 2 with a 640
  // picture gives (650 - 640) * 2 / 2 = 10. They turn negative when the window is smaller than the
  // picture.
  return {s, (W / s - picture_width) * s / 2, (H / s - picture_height) * s / 2};
}

void window_rescale(int scale, bool only_grow, bool absolute) {
  SDL_Window *w = g_window.r != nullptr ? g_window.r->window() : nullptr;
  if (w == nullptr) return;
  const int bw = 80 * g_window.cell_width, bh = 25 * g_window.cell_height;
  SDL_SetWindowMinimumSize(w, bw, bh);
  int W, H;
  SDL_GetWindowSize(w, &W, &H);
  int fit = window_fit(W, H, bw, bh);
  int s = absolute ? scale : scale + fit;
  if (s <= 0) s = 1;
  g_window.window_scale = s;
  if (!g_window.windowed) return;
  if (W < s * bw || H < s * bh || !only_grow) {
    SDL_SetWindowSize(w, s * bw, s * bh);
    // A second, relative pass reads the size back and stores the scale that fits it, in case the
    // window did not become as large as asked. Being relative, it does not recurse again.
    if (absolute) window_rescale(0, only_grow, false);
  }
}

void window_apply_density() {
  SDL_Window *w = g_window.r->window();
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &ddpi, nullptr, nullptr) != 0 || ddpi <= 96) return;
  window_rescale(int(std::ceil(ddpi / 96)), false, true);
  SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool window_toggle_fullscreen() {
  SDL_Window *w = g_window.r->window();
  if (g_window.windowed) {
    // Saved before the desktop's size replaces it, as the way back restores these values.
    SDL_GetWindowSize(w, &g_window.saved_width, &g_window.saved_height);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(w), &mode) == 0) {
      SDL_SetWindowSize(w, mode.w, mode.h);
      SDL_SetWindowDisplayMode(w, &mode);
    }
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowSize(w, g_window.saved_width, g_window.saved_height);
  }
  g_window.windowed = !g_window.windowed;
  // The flag is flipped first because window_rescale leaves the size alone while windowed is
  // false.
  if (g_window.windowed) window_rescale(0, true, false);
  return !g_window.windowed;
}
