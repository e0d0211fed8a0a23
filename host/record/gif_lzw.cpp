/*
 * Turns pixel symbols into the LZW data of a GIF image. Put calls walk a tree of known strings and
 * emit a code where the current string cannot grow; codes gather in bit_buffer, whole bytes in
 * block, and blocks go to the file behind a length byte. The encoder holds the string and the bits
 * between calls, so pixels may come in pieces, but begin must come first and finish last.
 */
#include "host/record/gif_lzw.h"

#include <bit>

namespace {

constexpr int ROOT = LZW_MAX_CODES;

int bit_length(unsigned v) { return int(std::bit_width(v)); }

void clear_node(lzw_encoder *e, int node) {
  for (uint16_t &slot : e->child[node]) slot = LZW_EMPTY;
}

void flush_block(lzw_encoder *e) {
  std::fputc(e->block_count, e->out);
  std::fwrite(e->block, 1, size_t(e->block_count), e->out);
  e->block_count = 0;
}

void put_byte(lzw_encoder *e, uint8_t b) {
  // A full block waits for the next byte, so the length fits one byte and is never zero, which
  // would end the image data early.
  if (e->block_count == 255) flush_block(e);
  e->block[e->block_count++] = b;
}

void emit(lzw_encoder *e, int code) {
  // At most 7 bits are left over and a code has at most 12, so no more than 19 of the 32 bits are
  // in use.
  e->bit_buffer |= uint32_t(code) << e->bit_count;
  e->bit_count += e->code_width;
  while (e->bit_count >= 8) {
    put_byte(e, uint8_t(e->bit_buffer));
    e->bit_buffer >>= 8;
    e->bit_count -= 8;
  }
}

// Empties the dictionary. Rows are emptied lazily: the single-symbol codes
// here, every other code's row when the code is assigned, which leaves the
// same dictionary as emptying all 4096 rows at once.
void reset(lzw_encoder *e, bool image_start) {
  if (!image_start) {
    // The decoder still reads at the old width, so the clear code goes out before the width
    // shrinks.
    emit(e, e->first_free - 2);
    e->mid_image_clears++;
  }
  for (int s = 0; s < LZW_SYMBOLS; s++) clear_node(e, s);
  e->prefix = -1;
  e->next_code = e->first_free;
  // For 32 colours first_free is 34, so codes start at 6 bits and the size byte below is 5.
  e->code_width = bit_length(unsigned(e->first_free - 1));
  if (image_start) {
    int min_size = bit_length(unsigned(e->first_free - 2)) - 1;
    std::fputc(min_size < 2 ? 2 : min_size, e->out);
    emit(e, e->first_free - 2);
  }
}

}  // namespace

void lzw_begin_image(lzw_encoder *e, std::FILE *out, int first_free) {
  e->out = out;
  e->first_free = first_free;
  e->bit_buffer = 0;
  e->bit_count = 0;
  e->block_count = 0;
  e->mid_image_clears = 0;
  reset(e, true);
  for (int s = 0; s < LZW_SYMBOLS; s++) e->child[ROOT][s] = uint16_t(s);
}

namespace {

// The coder's inner loop, once with and once without the symbol map.
template <bool mapped>
void put_pixels(lzw_encoder *e, const uint8_t *pixels, size_t count, const uint8_t *map) {
  if (count == 0) return;
  size_t i = 0;
  int prefix = e->prefix;
  if (prefix < 0) {  // the image's first pixel: a single-symbol string
    const uint8_t first = pixels[i++];
    prefix = e->child[ROOT][mapped ? map[first] : first];
  }
  for (; i < count; i++) {
    const int symbol = mapped ? map[pixels[i]] : pixels[i];
    const uint16_t next = e->child[prefix][symbol];
    if (next != LZW_EMPTY) {
      prefix = next;
      continue;
    }
    emit(e, prefix);
    if (e->next_code < LZW_MAX_CODES) {
      const int code = e->next_code++;
      clear_node(e, code);
      e->child[prefix][symbol] = uint16_t(code);
      // The code just assigned is the largest that can be emitted next: assigning 64 raises the
      // width from 6 to 7.
      e->code_width = bit_length(unsigned(code));
    } else {
      reset(e, false);
    }
    // Single-symbol codes equal their symbols; this also replaces the -1 that a reset leaves.
    prefix = symbol;
  }
  e->prefix = prefix;
}

}  // namespace

void lzw_put_pixels(lzw_encoder *e, const uint8_t *pixels, size_t count, const uint8_t *map) {
  if (map) put_pixels<true>(e, pixels, count, map);
  else put_pixels<false>(e, pixels, count, map);
}

void lzw_finish_image(lzw_encoder *e) {
  if (e->prefix >= 0) emit(e, e->prefix);
  emit(e, e->first_free - 1);
  if (e->bit_count > 0) {
    put_byte(e, uint8_t(e->bit_buffer));
    e->bit_buffer = 0;
    e->bit_count = 0;
  }
  if (e->block_count > 0) flush_block(e);
  std::fputc(0, e->out);
}
