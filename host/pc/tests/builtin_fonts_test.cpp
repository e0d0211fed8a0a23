// The built-in fonts must be code page 437: box-drawing pieces that join
// their neighbours, solid and half blocks, the smiley and the arrows.
#include <gtest/gtest.h>

#include <string>

#include "host/pc/display.h"

struct font_view {
  const char *name;
  const uint8_t *data;
  int height;
  const uint8_t *glyph(int code) const { return data + code * height; }
};

static const font_view fonts[] = {{"ega", builtin_font_ega, 14}, {"cga", builtin_font_cga, 8}};

// Runs of set pixels along one edge: 0 nothing leaves that side, 1 a single
// line, 2 a double line.
static int runs(const bool *edge, int n) {
  int count = 0;
  for (int i = 0; i < n; i++) count += edge[i] && (i == 0 || !edge[i - 1]);
  return count;
}

struct box_piece {
  int code;
  int up, down, left, right;  // 0 none, 1 single, 2 double
};

// Every box-drawing code of 0xB3..0xDA with the lines that leave its cell.
static const box_piece box_pieces[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

TEST(BuiltinFonts, BoxDrawingPiecesJoinTheirNeighbours) {
  for (const font_view &f : fonts)
    for (const box_piece &p : box_pieces) {
      const uint8_t *g = f.glyph(p.code);
      bool top[8], bottom[8], left[16], right[16];
      for (int x = 0; x < 8; x++) {
        top[x] = (g[0] << x) & 0x80;
        bottom[x] = (g[f.height - 1] << x) & 0x80;
      }
      for (int y = 0; y < f.height; y++) {
        left[y] = g[y] & 0x80;
        right[y] = g[y] & 0x01;
      }
      SCOPED_TRACE(std::string(f.name) + " code " + std::to_string(p.code));
      EXPECT_EQ(runs(top, 8), p.up);
      EXPECT_EQ(runs(bottom, 8), p.down);
      EXPECT_EQ(runs(left, f.height), p.left);
      EXPECT_EQ(runs(right, f.height), p.right);
    }
}

TEST(BuiltinFonts, BlocksAndShades) {
  for (const font_view &f : fonts) {
    SCOPED_TRACE(f.name);
    int half = f.height / 2, shade_bits[3] = {0, 0, 0};
    for (int y = 0; y < f.height; y++) {
      EXPECT_EQ(f.glyph(0xDB)[y], 0xFF);                    // full block
      EXPECT_EQ(f.glyph(0xDC)[y], y >= half ? 0xFF : 0x00);  // lower half
      EXPECT_EQ(f.glyph(0xDF)[y], y < half ? 0xFF : 0x00);   // upper half
      EXPECT_EQ(f.glyph(0xDD)[y], 0xF0);                    // left half
      EXPECT_EQ(f.glyph(0xDE)[y], 0x0F);                    // right half
      EXPECT_EQ(f.glyph(0x00)[y], 0x00);
      EXPECT_EQ(f.glyph(0x20)[y], 0x00);
      for (int s = 0; s < 3; s++) shade_bits[s] += __builtin_popcount(f.glyph(0xB0 + s)[y]);
    }
    // Light, medium and dark shade cover about a quarter, half and three quarters.
    int all = 8 * f.height;
    EXPECT_EQ(shade_bits[0] * 4, all);
    EXPECT_EQ(shade_bits[1] * 2, all);
    EXPECT_EQ(shade_bits[2] * 4, all * 3);
  }
}

static std::string picture(const font_view &f, int code) {
  std::string s;
  for (int y = 0; y < f.height; y++) {
    for (int x = 0; x < 8; x++) s += (f.glyph(code)[y] << x) & 0x80 ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(BuiltinFonts, SmileyAndArrowsLookRight) {
  const font_view &cga = fonts[1];
  EXPECT_EQ(picture(cga, 0x01),
            ".######.\n"
            "#......#\n"
            "#.#..#.#\n"
            "#......#\n"
            "#.####.#\n"
            "#..##..#\n"
            "#......#\n"
            ".######.\n");
  EXPECT_EQ(picture(cga, 0x1A),
            "........\n"
            "...##...\n"
            "....##..\n"
            "#######.\n"
            "....##..\n"
            "...##...\n"
            "........\n"
            "........\n");
  for (const font_view &f : fonts) {
    SCOPED_TRACE(f.name);
    // The filled smiley is the outline one with face and features swapped:
    // wherever the outline face has its border, the filled one is set too.
    for (int y = 0; y < f.height; y++)
      EXPECT_EQ(f.glyph(0x01)[y] & 0x81, f.glyph(0x02)[y] & 0x81);
    // Up and down arrows are mirror images, as are the two inked parts of
    // left and right: the shaft row is the same, the heads point apart.
    int first = 0, last = f.height - 1;
    while (f.glyph(0x18)[first] == 0) first++;
    while (f.glyph(0x18)[last] == 0) last--;
    for (int y = first; y <= last; y++) EXPECT_EQ(f.glyph(0x18)[y], f.glyph(0x19)[first + last - y]);
    EXPECT_EQ(f.glyph(0x18)[first], 0x18);  // a pointed tip on top
    int shaft = 0;
    for (int y = 0; y < f.height; y++)
      if (f.glyph(0x1A)[y] == 0xFE) shaft = y;
    ASSERT_NE(shaft, 0);
    EXPECT_EQ(f.glyph(0x1B)[shaft], 0xFE);
    // Above the shaft the head's arm lies in the right half for "->" and in
    // the left half for "<-".
    EXPECT_NE(f.glyph(0x1A)[shaft - 1], 0);
    EXPECT_EQ(f.glyph(0x1A)[shaft - 1] & 0xF0, 0);
    EXPECT_NE(f.glyph(0x1B)[shaft - 1], 0);
    EXPECT_EQ(f.glyph(0x1B)[shaft - 1] & 0x0F, 0);
  }
}

TEST(BuiltinFonts, CodePage437WhereOtherPagesDiffer) {
  // 0x9B is the cent sign (a vertical stroke through a "c"), not o-slash; the
  // stroke shows above and below the letter.
  for (const font_view &f : fonts) {
    SCOPED_TRACE(f.name);
    const uint8_t *cent = f.glyph(0x9B);
    int first = 0;
    while (cent[first] == 0) first++;
    EXPECT_EQ(cent[first], 0x18);
    // 0xAF is the right guillemet "»" (the tip of its middle row lies right
    // of its first row), 0xAE the left one.
    for (int code : {0xAE, 0xAF}) {
      const uint8_t *g = f.glyph(code);
      int top = 0, bottom = f.height - 1;
      while (g[top] == 0) top++;
      while (g[bottom] == 0) bottom--;
      int tip_shift = __builtin_clz(g[(top + bottom) / 2]) - __builtin_clz(g[top]);
      EXPECT_EQ(tip_shift > 0, code == 0xAF) << "code " << code;
      EXPECT_NE(tip_shift, 0);
    }
  }
}
