// The accelerated renderer: OpenGL 2.1 fixed function, in one of two ways.
// On a hardware driver every cell is two quads from vertex arrays, a
// background quad in its background colour and a glyph quad from a 16 x 16
// glyph atlas modulated by its foreground colour. A software driver pays for
// every pixel of those 4000 quads on every frame, so there the picture is
// kept as a texture instead, changed cell by cell and drawn as one quad.
// Either way a frame touches only the cells whose look changed, and presents
// only when it drew something. The textures belong to an SDL renderer on the
// same window.
#include <SDL_opengl.h>

#include <cstring>
#include <vector>

#include "host/frontend/drawn_cells.h"
#include "host/frontend/renderer.h"
#include "host/record/text_raster.h"

namespace {
constexpr int CELLS = DRAWN_CELLS_MAX;  // 80 x 25; a 40-column page uses the first 1000

struct gl_state {
  SDL_Window *window;
  SDL_GLContext context;
  SDL_Renderer *sdl;      // owns the textures
  SDL_Texture *atlas;     // quads: the glyphs
  SDL_Texture *picture;   // texture: the whole picture
  bool texture_path;
  int glyph_width, glyph_height;
  bool have_palette;
  bool present_again;  // the window lost its picture: show it again
  int last_w, last_h;  // drawable size of the last presented frame
  drawn_cells drawn;
  uint16_t changed[CELLS];

  // quads
  int16_t grid80[CELLS * 4 * 2];  // quad corners of the cells, x y
  int16_t grid40[CELLS / 2 * 4 * 2];
  uint8_t colours[2 * CELLS * 4 * 4];  // background quads, then foreground quads: RGBA per corner
  float texcoords[CELLS * 4 * 2];
  uint8_t palette[16][4 * 4];     // each colour as four corner colours
  float glyph_coords[256][4 * 2];

  // texture
  uint8_t font[256 * 16];
  uint32_t argb[16];
  std::vector<uint8_t> pixels;   // colour numbers, one byte per picture pixel
  std::vector<uint32_t> upload;  // the rows being sent to the texture
};
gl_state *gl;  // allocated by init: the arrays are too big for a quiet static
render_gl_path chosen_path = RENDER_GL_AUTO;

// Corners in the order top-left, top-right, bottom-right, bottom-left.
const int corner_x[4] = {0, 1, 1, 0}, corner_y[4] = {0, 0, 1, 1};

void build_grid(int16_t *grid, int columns, int cell_width, int cell_height) {
  for (int cell = 0; cell < 25 * columns; cell++)
    for (int k = 0; k < 4; k++) {
      grid[cell * 8 + k * 2] = int16_t((cell % columns + corner_x[k]) * cell_width);
      grid[cell * 8 + k * 2 + 1] = int16_t((cell / columns + corner_y[k]) * cell_height);
    }
}

// Mesa's rasterisers and the like: everything drawn costs processor time.
bool software_driver() {
  const char *name = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  for (const char *s : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, s) != nullptr) return true;
  return false;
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
  gl->texture_path = chosen_path == RENDER_GL_AUTO ? software_driver() : chosen_path == RENDER_GL_TEXTURE;
  drawn_cells_forget(&gl->drawn);
  return 0;
}

void gl_shutdown() {
  if (gl == nullptr) return;
  if (gl->atlas != nullptr) SDL_DestroyTexture(gl->atlas);
  if (gl->picture != nullptr) SDL_DestroyTexture(gl->picture);
  SDL_DestroyRenderer(gl->sdl);
  SDL_GL_DeleteContext(gl->context);
  SDL_DestroyWindow(gl->window);
  delete gl;
  gl = nullptr;
}

void make_atlas(int glyph_width, int glyph_height, const uint8_t *bitmap) {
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
}

void make_picture(int glyph_width, int glyph_height, const uint8_t *bitmap) {
  std::memcpy(gl->font, bitmap, size_t(256 * glyph_height));
  if (gl->picture == nullptr || glyph_width != gl->glyph_width || glyph_height != gl->glyph_height) {
    if (gl->picture != nullptr) SDL_DestroyTexture(gl->picture);
    gl->picture = SDL_CreateTexture(gl->sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    80 * glyph_width, 25 * glyph_height);
    gl->pixels.assign(size_t(80 * glyph_width * 25 * glyph_height), 0);
    gl->upload.assign(gl->pixels.size(), 0);
  }
}

void gl_set_charset(int glyph_width, int glyph_height, const uint8_t *bitmap) {
  if (gl->texture_path) make_picture(glyph_width, glyph_height, bitmap);
  else make_atlas(glyph_width, glyph_height, bitmap);
  gl->glyph_width = glyph_width;
  gl->glyph_height = glyph_height;
  drawn_cells_forget(&gl->drawn);
}

void gl_set_palette(const uint32_t colours[16]) {
  for (int i = 0; i < 16; i++) {
    for (int k = 0; k < 4; k++) {
      gl->palette[i][k * 4] = uint8_t(colours[i] >> 16);
      gl->palette[i][k * 4 + 1] = uint8_t(colours[i] >> 8);
      gl->palette[i][k * 4 + 2] = uint8_t(colours[i]);
      gl->palette[i][k * 4 + 3] = 255;
    }
    gl->argb[i] = 0xFF000000 | colours[i];
  }
  gl->have_palette = true;
  drawn_cells_forget(&gl->drawn);
}

// The frame loop says when the page changed; each frame finds the changed
// cells itself. Without a page: the window lost its picture.
void gl_text_changed(const uint8_t *page) {
  if (page == nullptr && gl != nullptr) gl->present_again = true;
}

void rebuild_quads(const uint8_t *page, int phase, int n) {
  uint8_t *background = gl->colours, *foreground = gl->colours + CELLS * 16;
  for (int i = 0; i < n; i++) {
    const int c = gl->changed[i];
    uint8_t attr = blink_transform(page[2 * c + 1], phase);
    std::memcpy(background + c * 16, gl->palette[attr >> 4], 16);
    std::memcpy(foreground + c * 16, gl->palette[attr & 15], 16);
    std::memcpy(gl->texcoords + c * 8, gl->glyph_coords[page[2 * c]], sizeof gl->glyph_coords[0]);
  }
}

void draw_quads(bool eighty_columns) {
  const int cells = eighty_columns ? CELLS : CELLS / 2;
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
    if (SDL_GL_BindTexture(gl->atlas, &texw, &texh) != 0) SDL_Log("Could not bind OpenGL texture! %s", SDL_GetError());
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

// The changed cells into the picture, then the rows they lie on into the
// texture.
void update_picture(const uint8_t *page, int phase, bool eighty_columns, int n) {
  const text_view v{page, eighty_columns ? 80 : 40, gl->font, gl->glyph_width, gl->glyph_height};
  const int width = 80 * gl->glyph_width;
  int y0, y1;
  drawn_cells_raster(gl->changed, n, v, phase, gl->pixels.data(), &y0, &y1);
  for (size_t p = size_t(y0) * size_t(width); p < size_t(y1) * size_t(width); p++) gl->upload[p] = gl->argb[gl->pixels[p]];
  SDL_Rect band{0, y0, width, y1 - y0};
  SDL_UpdateTexture(gl->picture, &band, gl->upload.data() + size_t(y0) * size_t(width), width * 4);
}

void draw_picture(int pw, int ph) {
  float texw = 1, texh = 1;
  if (SDL_GL_BindTexture(gl->picture, &texw, &texh) != 0) SDL_Log("Could not bind OpenGL texture! %s", SDL_GetError());
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(0, 0);
  glTexCoord2f(texw, 0);
  glVertex2i(pw, 0);
  glTexCoord2f(texw, texh);
  glVertex2i(pw, ph);
  glTexCoord2f(0, texh);
  glVertex2i(0, ph);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  SDL_GL_UnbindTexture(gl->picture);
}

void gl_draw(const uint8_t *page, int phase, bool eighty_columns) {
  const int pw = 80 * gl->glyph_width, ph = 25 * gl->glyph_height;
  const bool ready = gl->have_palette && gl->glyph_height > 0 && (gl->texture_path ? gl->picture != nullptr : true);
  int W, H;
  SDL_GL_GetDrawableSize(gl->window, &W, &H);
  const int n = ready ? drawn_cells_update(&gl->drawn, page, phase, eighty_columns ? 80 : 40, gl->changed) : 0;
  // The window still shows the last frame: presenting it again would only
  // cost time (a lot of it where nothing waits for vertical sync).
  if (n == 0 && !gl->present_again && W == gl->last_w && H == gl->last_h) return;
  if (n > 0) {
    if (gl->texture_path) update_picture(page, phase, eighty_columns, n);
    else rebuild_quads(page, phase, n);
  }
  const int s = render_place(W, H, pw > 0 ? pw : 1, ph > 0 ? ph : 1).scale;
  const int dx = W / s - pw, dy = H / s - ph;
  glViewport(0, 0, s * (pw + 2 * (dx / 2)), s * (ph + 2 * (dy / 2)));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-(dx / 2), pw + dx / 2, ph + dy / 2, -(dy / 2), -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (ready) {
    if (gl->texture_path) draw_picture(pw, ph);
    else draw_quads(eighty_columns);
  }
  SDL_GL_SwapWindow(gl->window);
  gl->last_w = W, gl->last_h = H;
  gl->present_again = false;
}

SDL_Window *gl_window() { return gl != nullptr ? gl->window : nullptr; }
}  // namespace

void gl_renderer_use_path(render_gl_path path) { chosen_path = path; }

const renderer gl_renderer = {gl_init, gl_shutdown, gl_set_charset, gl_set_palette, gl_text_changed, gl_draw, gl_window};
