// The GIF variable-length LZW coder: a dictionary tree of 4096 codes over the
// pixel symbols 0..16, codes packed least significant bit first into
// sub-blocks of at most 255 bytes. A full dictionary is reset with a clear
// code in the middle of the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int LZW_MAX_CODES = 4096;
constexpr int LZW_SYMBOLS = 17;          // colours 0..15 and the transparent 16
constexpr uint16_t LZW_EMPTY = 0xFFFF;

struct lzw_encoder {
  // child[node][symbol]: the code of node's string extended by symbol, or
  // LZW_EMPTY. Nodes 0..4095 are codes; node 4096 is the root, whose children
  // are the single-symbol codes.
  uint16_t child[LZW_MAX_CODES + 1][LZW_SYMBOLS];
  int first_free;  // clear code + 2
  int next_code;
  int prefix;      // code of the current string, or -1
  int code_width;
  uint32_t bit_buffer;
  int bit_count;
  uint8_t block[255];
  int block_count;
  std::FILE *out;
  int mid_image_clears;  // dictionary resets inside the current image
};

// Starts an image's data on `out`: the minimum code size byte and the first
// clear code. first_free is 2^b + 2 for a colour table of 2^b entries.
void lzw_begin_image(lzw_encoder *e, std::FILE *out, int first_free);

// Feeds symbols (each below 2^b) through the coder; with a map, pixel p is
// fed as map[p].
void lzw_put_pixels(lzw_encoder *e, const uint8_t *pixels, size_t count, const uint8_t *map);

// Emits the pending string and the end code, flushes the last bits and
// sub-block, and writes the zero-length block that ends the image data.
void lzw_finish_image(lzw_encoder *e);
