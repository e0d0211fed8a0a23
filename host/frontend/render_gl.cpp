// The accelerated renderer: OpenGL 2.1 fixed function. Every cell is two
// quads from vertex arrays, a background quad in its background colour and
// a glyph quad from a 16 x 16 glyph atlas modulated by its foreground
// colour; the arrays are rebuilt only when the page, the glyphs, the colours
// or the blink phase changed. The atlas texture belongs to an SDL renderer
// on the same window.
#include <SDL_opengl.h>

#include <cstring>

#include "host/frontend/renderer.h"
#include "host/record/text_raster.h"

namespace {
constexpr int CELLS = 2000;  // 80 x 25; a 40-column page uses the first 1000

struct gl_state {
  SDL_Window *window;
  SDL_GLContext context;
  SDL_Renderer *sdl;    // owns the atlas texture
  SDL_Texture *atlas;
  int glyph_width, glyph_height;
  bool have_palette;
  bool dirty;
  int last_phase;
  bool last_eighty;
  int last_w, last_h;  // drawable size of the last presented frame

  int16_t grid80[CELLS * 4 * 2];  // quad corners of the cells, x y
  int16_t grid40[CELLS / 2 * 4 * 2];
  uint8_t colours[2 * CELLS * 4 * 4];  // background quads, then foreground quads: RGBA per corner
  float texcoords[CELLS * 4 * 2];
  uint8_t palette[16][4 * 4];     // each colour as four corner colours
  float glyph_coords[256][4 * 2];
};
gl_state *gl;  // allocated by init: the arrays are too big for a quiet static

// Corners in the order top-left, top-right, bottom-right, bottom-left.
const int corner_x[4] = {0, 1, 1, 0}, corner_y[4] = {0, 0, 1, 1};

void build_grid(int16_t *grid, int columns, int cell_width, int cell_height) {
  for (int cell = 0; cell < 25 * columns; cell++)
    for (int k = 0; k < 4; k++) {
      grid[cell * 8 + k * 2] = int16_t((cell % columns + corner_x[k]) * cell_width);
      grid[cell * 8 + k * 2 + 1] = int16_t((cell / columns + corner_y[k]) * cell_height);
    }
}

int gl_init(const char *title, int glyph_width, int glyph_height) {
  gl = new (std::nothrow) gl_state{};
  if (gl == nullptr) return -1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  gl->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 80 * glyph_width,
                                25 * glyph_height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (gl->window != nullptr) gl->context = SDL_GL_CreateContext(gl->window);
  if (gl->context != nullptr) {
    SDL_GL_SetSwapInterval(1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    gl->sdl = SDL_CreateRenderer(gl->window, -1, SDL_RENDERER_PRESENTVSYNC);
  }
  if (gl->sdl == nullptr) {
    if (gl->context != nullptr) SDL_GL_DeleteContext(gl->context);
    if (gl->window != nullptr) SDL_DestroyWindow(gl->window);
    delete gl;
    gl = nullptr;
    return -1;
  }
  gl->dirty = true;
  gl->last_phase = -1;
  return 0;
}

void gl_shutdown() {
  if (gl == nullptr) return;
  if (gl->atlas != nullptr) SDL_DestroyTexture(gl->atlas);
  SDL_DestroyRenderer(gl->sdl);
  SDL_GL_DeleteContext(gl->context);
  SDL_DestroyWindow(gl->window);
  delete gl;
  gl = nullptr;
}

void gl_set_charset(int glyph_width, int glyph_height, const uint8_t *bitmap) {
  if (gl->atlas != nullptr) SDL_DestroyTexture(gl->atlas);
  const int atlas_w = 16 * glyph_width, atlas_h = 16 * glyph_height;
  gl->atlas = SDL_CreateTexture(gl->sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlas_w, atlas_h);
  if (gl->atlas != nullptr) {
    static uint32_t pixels[16 * 8 * 16 * 16];
    for (int n = 0; n < 256; n++)
      for (int y = 0; y < glyph_height; y++)
        for (int x = 0; x < glyph_width; x++) {
          bool set = (bitmap[n * glyph_height + y] << x) & 0x80;
          pixels[((n / 16) * glyph_height + y) * atlas_w + (n % 16) * glyph_width + x] = set ? 0xFFFFFFFF : 0;
        }
    SDL_UpdateTexture(gl->atlas, nullptr, pixels, atlas_w * 4);
    SDL_SetTextureBlendMode(gl->atlas, SDL_BLENDMODE_BLEND);
  }
  for (int n = 0; n < 256; n++)
    for (int k = 0; k < 4; k++) {
      gl->glyph_coords[n][k * 2] = float(n % 16 + corner_x[k]) / 16;
      gl->glyph_coords[n][k * 2 + 1] = float(n / 16 + corner_y[k]) / 16;
    }
  build_grid(gl->grid80, 80, glyph_width, glyph_height);
  build_grid(gl->grid40, 40, 2 * glyph_width, glyph_height);
  gl->glyph_width = glyph_width;
  gl->glyph_height = glyph_height;
  gl->dirty = true;
}

void gl_set_palette(const uint32_t colours[16]) {
  for (int i = 0; i < 16; i++)
    for (int k = 0; k < 4; k++) {
      gl->palette[i][k * 4] = uint8_t(colours[i] >> 16);
      gl->palette[i][k * 4 + 1] = uint8_t(colours[i] >> 8);
      gl->palette[i][k * 4 + 2] = uint8_t(colours[i]);
      gl->palette[i][k * 4 + 3] = 255;
    }
  gl->have_palette = true;
  gl->dirty = true;
}

void gl_text_changed(const uint8_t *) { gl->dirty = true; }

void rebuild_cells(const uint8_t *page, int phase, int cells) {
  uint8_t *background = gl->colours, *foreground = gl->colours + CELLS * 16;
  for (int c = 0; c < cells; c++) {
    uint8_t attr = blink_transform(page[2 * c + 1], phase);
    std::memcpy(background + c * 16, gl->palette[attr >> 4], 16);
    std::memcpy(foreground + c * 16, gl->palette[attr & 15], 16);
    std::memcpy(gl->texcoords + c * 8, gl->glyph_coords[page[2 * c]], sizeof gl->glyph_coords[0]);
  }
}

void gl_draw(const uint8_t *page, int phase, bool eighty_columns) {
  const int pw = 80 * gl->glyph_width, ph = 25 * gl->glyph_height;
  int W, H;
  SDL_GL_GetDrawableSize(gl->window, &W, &H);
  const bool changed = gl->dirty || phase != gl->last_phase || eighty_columns != gl->last_eighty;
  // The window still shows the last frame: presenting it again would only
  // cost time (a lot of it where nothing waits for vertical sync).
  if (!changed && W == gl->last_w && H == gl->last_h) return;
  const int s = render_place(W, H, pw, ph).scale;
  const int dx = W / s - pw, dy = H / s - ph;
  glViewport(0, 0, s * (pw + 2 * (dx / 2)), s * (ph + 2 * (dy / 2)));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-(dx / 2), pw + dx / 2, ph + dy / 2, -(dy / 2), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const int cells = eighty_columns ? CELLS : CELLS / 2;
  if (gl->have_palette && gl->glyph_height > 0) {
    if (changed) rebuild_cells(page, phase, cells);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, eighty_columns ? gl->grid80 : gl->grid40);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, gl->colours);
    glDrawArrays(GL_QUADS, 0, cells * 4);

    float texw = 1, texh = 1;
    if (gl->atlas != nullptr) {
      if (SDL_GL_BindTexture(gl->atlas, &texw, &texh) != 0)
        SDL_Log("Could not bind OpenGL texture! %s", SDL_GetError());
      // The texture may be padded or addressed in pixels: scale to its extent.
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glScalef(texw, texh, 1);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.5f);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, gl->texcoords);
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, gl->colours + CELLS * 16);
      glDrawArrays(GL_QUADS, 0, cells * 4);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      SDL_GL_UnbindTexture(gl->atlas);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  SDL_GL_SwapWindow(gl->window);
  gl->last_w = W, gl->last_h = H;
  gl->dirty = false;
  gl->last_phase = phase;
  gl->last_eighty = eighty_columns;
}

SDL_Window *gl_window() { return gl != nullptr ? gl->window : nullptr; }
}  // namespace

const renderer gl_renderer = {gl_init, gl_shutdown, gl_set_charset, gl_set_palette, gl_text_changed, gl_draw, gl_window};
