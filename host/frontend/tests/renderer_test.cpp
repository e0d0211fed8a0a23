// Both renderers in a real window on the test's own X display: the window's
// pixels, read back through the X server the way a screenshot tool does,
// against the picture worked out here from the glyph bits.
#include <gtest/gtest.h>
// After gtest: X11's headers define None.
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/frontend/renderer.h"
#include "host/frontend/window.h"
#include "host/pc/machine_api.h"

namespace {

// What pixel (x, y) of the unscaled picture shows, from first principles.
uint32_t expected_pixel(const uint8_t *page, bool eighty, int phase, const uint8_t *font, int h,
                        const uint32_t *colours, int x, int y) {
  const int columns = eighty ? 80 : 40, cell_px = eighty ? 8 : 16;
  const uint8_t *cell = page + ((y / h) * columns + x / cell_px) * 2;
  uint8_t attr = cell[1];
  int fg = attr & 15, bg = attr >> 4;
  if (phase > 0 && (attr & 0x80)) {
    bg &= 7;
    if (phase == 2) fg = bg;
  }
  bool set = (font[cell[0] * h + y % h] >> (7 - (x % cell_px) / (cell_px / 8))) & 1;
  return colours[set ? fg : bg] & 0xFFFFFF;
}

// Every character and attribute: cell i holds i mod 256 and (37 i + i / 256) mod 256.
std::vector<uint8_t> every_cell_page() {
  std::vector<uint8_t> page(4000);
  for (int i = 0; i < 2000; i++) page[2 * i] = uint8_t(i), page[2 * i + 1] = uint8_t(37 * i + i / 256);
  return page;
}

// The window's pixels as 0xRRGGBB, read from the X server with ImageMagick.
std::vector<uint32_t> grab(SDL_Window *w, int *width, int *height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_GetWindowWMInfo(w, &info);
  SDL_GetWindowSize(w, width, height);
  std::string cmd = "import -window " + std::to_string(info.info.x11.window) + " -depth 8 rgb:-";
  std::FILE *p = popen(cmd.c_str(), "r");
  std::vector<uint8_t> rgb(size_t(*width) * *height * 3);
  size_t got = std::fread(rgb.data(), 1, rgb.size(), p);
  pclose(p);
  std::vector<uint32_t> px;
  if (got != rgb.size()) return px;
  for (size_t i = 0; i < rgb.size(); i += 3) px.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return px;
}

void pump_and_draw(const renderer *r, const uint8_t *page, int phase, bool eighty) {
  for (int i = 0; i < 5; i++) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    r->draw(page, phase, eighty);
    SDL_Delay(20);
  }
}

struct case_t {
  const char *what;
  int phase;
  bool eighty;
  int font_height;  // 14: the built-in 8x14; 16: the 8x8 font doubled
  int window_w, window_h;
  int scale, margin_x, margin_y;
};

// Every wrong pixel of the window against the page drawn at scale 1 with
// the display's font (the built-in 8x14) and colours; the first one in `first`.
int wrong_pixels(SDL_Window *w, const display_state *d, const uint8_t *page, int phase, std::string *first) {
  int W, H;
  std::vector<uint32_t> px = grab(w, &W, &H);
  if (px.empty()) return -1;
  int wrong = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint32_t want = x < 640 && y < 350 ? expected_pixel(page, true, phase, d->font_data, 14,
                                                            d->display_colours, x, y)
                                         : 0;
      if (px[size_t(y) * W + x] != want && wrong++ == 0) *first = std::to_string(x) + "," + std::to_string(y);
    }
  return wrong;
}

// A renderer, and for OpenGL the way it draws.
struct way {
  const renderer *r;
  render_gl_path path;
  const char *name;
};

class Renderer : public ::testing::TestWithParam<way> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  const renderer *start() {
    const renderer *r = GetParam().r;
    gl_renderer_use_path(GetParam().path);
    display_destroy(display);
    display = display_create();
    if (display == nullptr) return nullptr;
    if (r->init("renderer test", 8, 14) != 0) return nullptr;
    g_window = window_state{};
    g_window.r = r;
    return r;
  }
  void TearDown() override { display_destroy(display); }
  display_state *display = nullptr;
};

TEST_P(Renderer, DrawsEveryCellScaledAndCentred) {
  const renderer *r = start();
  ASSERT_NE(r, nullptr) << SDL_GetError();

  const case_t cases[] = {
      {"80 columns, blinking off", 0, true, 14, 640, 350, 1, 0, 0},
      {"blink phase 1", 1, true, 14, 640, 350, 1, 0, 0},
      {"blink phase 2", 2, true, 14, 640, 350, 1, 0, 0},
      {"scale 2 with margins", 2, true, 14, 1300, 720, 2, 10, 10},
      {"40 columns", 1, false, 16, 640, 400, 1, 0, 0},
      {"16-line font, odd margins", 0, true, 16, 700, 430, 1, 30, 15},
  };
  std::vector<uint8_t> page = every_cell_page();
  for (const case_t &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.font_height == 16) video_set_builtin_font(display, false);
    else video_set_builtin_font(display, true);
    display_changes ch;
    display_take_changes(display, &ch);
    r->set_charset(8, ch.height, ch.font);
    r->set_palette(display->display_colours);
    r->text_changed(page.data());
    SDL_SetWindowSize(r->window(), c.window_w, c.window_h);
    SDL_SetWindowPosition(r->window(), 0, 0);  // all of it on the screen, for the grab
    pump_and_draw(r, page.data(), c.phase, c.eighty);

    int W, H;
    std::vector<uint32_t> px = grab(r->window(), &W, &H);
    ASSERT_EQ(W, c.window_w);
    ASSERT_EQ(H, c.window_h);
    ASSERT_FALSE(px.empty());
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        int px_x = (x - c.margin_x) / c.scale, px_y = (y - c.margin_y) / c.scale;
        bool inside = x >= c.margin_x && y >= c.margin_y && px_x < 640 && px_y < 25 * ch.height;
        uint32_t want = inside ? expected_pixel(page.data(), c.eighty, c.phase, ch.font, ch.height,
                                                display->display_colours, px_x, px_y)
                               : 0;
        if (px[size_t(y) * W + x] != want && wrong++ == 0) first_x = x, first_y = y;
      }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first_x << "," << first_y;
    if (std::getenv("RENDERER_TEST_SHOTS") != nullptr) {
      std::string name = std::string(std::getenv("RENDERER_TEST_SHOTS")) + "/" + GetParam().name + "-" +
                         std::to_string(&c - cases) + ".png";
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      SDL_GetWindowWMInfo(r->window(), &info);
      std::string cmd = "import -window " + std::to_string(info.info.x11.window) + " " + name;
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
  }
  r->shutdown();
}

// Frames after the first redraw only the cells whose look changed: one
// cell, then the blinking cells alone when the phase turns, and the rest of
// the window must stay exactly as it was.
TEST_P(Renderer, RedrawsOnlyWhatChanged) {
  const renderer *r = start();
  ASSERT_NE(r, nullptr) << SDL_GetError();
  display_changes ch;
  display_take_changes(display, &ch);
  r->set_charset(8, ch.height, ch.font);
  r->set_palette(display->display_colours);
  SDL_SetWindowSize(r->window(), 640, 350);
  SDL_SetWindowPosition(r->window(), 0, 0);
  std::vector<uint8_t> page = every_cell_page();
  r->text_changed(page.data());
  pump_and_draw(r, page.data(), 1, true);
  std::string first;
  EXPECT_EQ(wrong_pixels(r->window(), display, page.data(), 1, &first), 0) << "first frame, at " << first;

  struct step {
    const char *what;
    int cell;  // -1: none
    uint8_t character, attr;
    int phase;
  };
  const step steps[] = {
      {"one cell in the middle", 12 * 80 + 40, 'A', 0x1E, 1},
      {"the first cell", 0, 219, 0x4C, 1},
      {"the last cell", 1999, 1, 0x07, 1},
      {"a cell that starts to blink, seen", 5 * 80 + 7, 'B', 0xA0, 1},
      {"the blink phase turns: blinking cells hide", -1, 0, 0, 2},
      {"and show again", -1, 0, 0, 1},
      {"blinking off: bright backgrounds", -1, 0, 0, 0},
  };
  for (const step &st : steps) {
    SCOPED_TRACE(st.what);
    if (st.cell >= 0) {
      page[2 * st.cell] = st.character;
      page[2 * st.cell + 1] = st.attr;
      r->text_changed(page.data());
    }
    pump_and_draw(r, page.data(), st.phase, true);
    EXPECT_EQ(wrong_pixels(r->window(), display, page.data(), st.phase, &first), 0) << "first wrong pixel at " << first;
  }
  r->shutdown();
}

INSTANTIATE_TEST_SUITE_P(All, Renderer,
                         ::testing::Values(way{&gl_renderer, RENDER_GL_QUADS, "OpenGLQuads"},
                                           way{&gl_renderer, RENDER_GL_TEXTURE, "OpenGLTexture"},
                                           way{&software_renderer, RENDER_GL_AUTO, "Software"}),
                         [](const auto &p) { return std::string(p.param.name); });

}  // namespace
