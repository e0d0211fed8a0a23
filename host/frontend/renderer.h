// The two interchangeable text renderers behind one table of operations:
// OpenGL 2.1 fixed function first, SDL's 2D renderer with one streaming
// texture as the fallback. Both draw 80 x 25 (or 40 x 25) cells of the
// current glyph size, integer-scaled and centred on black; each frame
// redraws only the cells whose look changed and presents only when it drew.
#pragma once

#include <SDL.h>

#include <cstdint>

struct renderer {
  int (*init)(const char *title, int glyph_width, int glyph_height);  // 0, or -1
  void (*shutdown)();
  void (*set_charset)(int glyph_width, int glyph_height, const uint8_t *bitmap);
  void (*set_palette)(const uint32_t colours[16]);
  // The page copy changed; null: the window lost its picture (present again).
  void (*text_changed)(const uint8_t *page);
  // Draws the 4000-byte page copy (rows of 80 bytes when the mode has 40
  // columns) in a blink phase: the cells that look different from the last
  // frame, then presents, unless nothing changed and the window keeps its
  // size and picture.
  void (*draw)(const uint8_t *page, int phase, bool eighty_columns);
  SDL_Window *(*window)();
};

extern const renderer gl_renderer;
extern const renderer software_renderer;

// How the OpenGL renderer draws: cell quads over a glyph atlas, or one
// texture of the whole picture changed cell by cell (what a software driver
// does cheaply). By default the driver decides; tests choose, before init.
enum render_gl_path : int { RENDER_GL_AUTO = 0, RENDER_GL_QUADS, RENDER_GL_TEXTURE };
void gl_renderer_use_path(render_gl_path path);

// Where the picture goes in a drawable of W x H: the largest integer scale
// that fits (at least 1) and the centred offset, in drawable pixels.
struct render_placement {
  int scale, x, y;
};
render_placement render_place(int W, int H, int picture_width, int picture_height);
