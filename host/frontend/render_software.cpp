// The fallback renderer: SDL's 2D renderer and one streaming ARGB texture of
// the picture at its natural size, where only the rows of the cells that
// changed are written, copied scaled into the centre of the window.
#include <cstring>
#include <vector>

#include "host/frontend/drawn_cells.h"
#include "host/frontend/renderer.h"
#include "host/record/text_raster.h"

namespace {
struct software_state {
  SDL_Window *window;
  SDL_Renderer *sdl;
  SDL_Texture *texture;
  int glyph_width, glyph_height;
  uint8_t font[256 * 16];
  uint32_t colours[16];
  bool have_font, have_palette;
  bool present_again;  // the window lost its picture: show it again
  int last_w, last_h;  // output size of the last presented frame
  std::vector<uint8_t> pixels;  // colour numbers, one byte per picture pixel
  drawn_cells drawn;
  uint16_t changed[DRAWN_CELLS_MAX];
};
software_state sw;

int sw_init(const char *title, int glyph_width, int glyph_height) {
  sw.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 80 * glyph_width,
                               25 * glyph_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sw.window == nullptr) return -1;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  sw.sdl = SDL_CreateRenderer(sw.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (sw.sdl == nullptr) {
    SDL_DestroyWindow(sw.window);
    sw.window = nullptr;
    return -1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  drawn_cells_forget(&sw.drawn);
  return 0;
}

void sw_shutdown() {
  if (sw.texture != nullptr) SDL_DestroyTexture(sw.texture);
  if (sw.sdl != nullptr) SDL_DestroyRenderer(sw.sdl);
  if (sw.window != nullptr) SDL_DestroyWindow(sw.window);
  sw = software_state{};
}

void sw_set_charset(int glyph_width, int glyph_height, const uint8_t *bitmap) {
  std::memcpy(sw.font, bitmap, size_t(256 * glyph_height));
  if (sw.texture == nullptr || glyph_width != sw.glyph_width || glyph_height != sw.glyph_height) {
    if (sw.texture != nullptr) SDL_DestroyTexture(sw.texture);
    sw.texture = SDL_CreateTexture(sw.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   80 * glyph_width, 25 * glyph_height);
    sw.pixels.assign(size_t(80 * glyph_width * 25 * glyph_height), 0);
  }
  sw.glyph_width = glyph_width;
  sw.glyph_height = glyph_height;
  sw.have_font = sw.texture != nullptr;
  drawn_cells_forget(&sw.drawn);
}

void sw_set_palette(const uint32_t colours[16]) {
  std::memcpy(sw.colours, colours, sizeof sw.colours);
  sw.have_palette = true;
  drawn_cells_forget(&sw.drawn);
}

// The frame loop says when the page changed; each frame finds the changed
// cells itself. Without a page: the window lost its picture.
void sw_text_changed(const uint8_t *page) {
  if (page == nullptr) sw.present_again = true;
}

// The changed cells into the picture, then the rows they lie on into the
// texture (a locked region must be written whole).
void sw_redraw(const uint8_t *page, int phase, bool eighty_columns, int n) {
  const text_view v{page, eighty_columns ? 80 : 40, sw.font, sw.glyph_width, sw.glyph_height};
  const int width = 80 * sw.glyph_width;
  int y0, y1;
  drawn_cells_raster(sw.changed, n, v, phase, sw.pixels.data(), &y0, &y1);
  SDL_Rect band{0, y0, width, y1 - y0};
  void *dst;
  int pitch;
  if (SDL_LockTexture(sw.texture, &band, &dst, &pitch) != 0) {
    drawn_cells_forget(&sw.drawn);  // try the whole picture next frame
    return;
  }
  for (int y = 0; y < band.h; y++) {
    uint32_t *out = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(dst) + y * pitch);
    const uint8_t *src = sw.pixels.data() + size_t(band.y + y) * size_t(width);
    for (int x = 0; x < width; x++) out[x] = sw.colours[src[x]];
  }
  SDL_UnlockTexture(sw.texture);
}

void sw_draw(const uint8_t *page, int phase, bool eighty_columns) {
  if (!sw.have_font || !sw.have_palette) return;
  int W, H;
  SDL_GetRendererOutputSize(sw.sdl, &W, &H);
  const int n = drawn_cells_update(&sw.drawn, page, phase, eighty_columns ? 80 : 40, sw.changed);
  // The window still shows the last frame: presenting it again would only
  // cost time (a lot of it where nothing waits for vertical sync).
  if (n == 0 && !sw.present_again && W == sw.last_w && H == sw.last_h) return;
  if (n > 0) sw_redraw(page, phase, eighty_columns, n);
  const int pw = 80 * sw.glyph_width, ph = 25 * sw.glyph_height;
  render_placement p = render_place(W, H, pw, ph);
  SDL_Rect dest{p.x, p.y, pw * p.scale, ph * p.scale};
  SDL_SetRenderDrawColor(sw.sdl, 0, 0, 0, 255);
  SDL_RenderClear(sw.sdl);
  SDL_RenderCopy(sw.sdl, sw.texture, nullptr, &dest);
  SDL_RenderPresent(sw.sdl);
  sw.last_w = W, sw.last_h = H;
  sw.present_again = false;
}

SDL_Window *sw_window() { return sw.window; }
}  // namespace

const renderer software_renderer = {sw_init,         sw_shutdown, sw_set_charset, sw_set_palette,
                                    sw_text_changed, sw_draw,     sw_window};
