// F12 screenshots: the text page as a 16-colour palette PNG at its natural
// size, one image pixel per emulated pixel.
#pragma once

#include <cstdint>

#include "host/record/text_raster.h"

// Writes the page as a colour-mapped PNG to `path`, with the 16 colours
// (0xFFRRGGBB) as its palette. Returns 0, or -1 when the file cannot be
// created or written (nothing is printed).
int screenshot_write_png(const char *path, const text_view &v, int phase, const uint32_t colours[16]);

// Writes any picture of colour numbers 0..15 (one byte a pixel, rows of
// `width` bytes) the same way. Returns 0 or -1.
int png_write_indexed(const char *path, const uint8_t *pixels, int width, int height, const uint32_t colours[16]);

// Writes the page to the first free screen%d.png in the current directory,
// printing a one-line message on stderr for each failure. Returns 0 or -1.
int screenshot_save(const text_view &v, int phase, const uint32_t colours[16]);
