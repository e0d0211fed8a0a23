/*
 * Writes the screen as a growing GIF file, one possible frame per capture call. A capture adds a
 * tick to the delay, folds the live page into the kept copy and, if a frame is due, rasterises the
 * rectangle to redraw and writes its control block, descriptor, optional local colour table and
 * LZW data. How long a frame lasts is known only when the next one comes, so the position of its
 * delay field is kept and filled in later, by the next frame or by the close. The hot-key
 * functions at the end manage one optional recorder.
 */
#include "host/record/gif_recorder.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/record/record_file.h"

namespace {

constexpr uint8_t TRANSPARENT = 16;
constexpr uint16_t KEEP_ALIVE_DELAY = 64000;  // write a frame before the 16-bit delay overflows
// These bytes fill entries 16 to 31 of the table, three bytes each; the leading zeros make entry
// 16, the transparent one, black.
const char filler[] = "\0\0\0Support broken thumbnailers - 48 byte filler.";
static_assert(sizeof filler - 1 == 48);

void put_u8(std::FILE *f, int v) { std::fputc(v & 0xFF, f); }
void put_rgb(std::FILE *f, uint32_t c) {
  put_u8(f, int(c >> 16));
  put_u8(f, int(c >> 8));
  put_u8(f, int(c));
}

// A colour table of 2^bits entries: the colours given, zeros up to 16 entries,
// and the filler when the table has 32.
void put_colour_table(std::FILE *f, const uint32_t *colours, int count, int bits) {
  const int entries = 1 << bits, coloured = entries < 16 ? entries : 16;
  for (int i = 0; i < coloured; i++) put_rgb(f, i < count ? colours[i] : 0);
  if (entries == 32) std::fwrite(filler, 1, 48, f);
}

// Doubling lets 40 columns of 8-pixel cells fill the same 640 pixels as 80 columns.
int cell_pixels(int columns, int cell_width) { return columns <= 40 ? 2 * cell_width : cell_width; }

void patch_pending_delay(gif_recorder *r) {
  if (r->pending_delay_pos < 0) return;
  long here = std::ftell(r->file);
  std::fseek(r->file, r->pending_delay_pos, SEEK_SET);
  // The delay counts half hundredths: 33 is written as 16, and the odd 1 stays for the next frame.
  record_put_u16(r->file, r->delay / 2u);
  std::fseek(r->file, here, SEEK_SET);
  r->delay &= 1;
  r->pending_delay_pos = -1;
}

bool ensure_pixels(gif_recorder *r, size_t size) {
  if (size <= r->capacity) return true;
  uint8_t *grown = static_cast<uint8_t *>(std::realloc(r->pixels, size));
  // A failed realloc leaves the old buffer valid, so pointer and capacity stay as they were.
  if (!grown) return false;
  r->pixels = grown;
  r->capacity = size;
  return true;
}

}  // namespace

gif_recorder *gif_recorder_open(const char *path, const gif_screen &s, bool optimised, int *error) {
  std::FILE *f = nullptr;
  gif_recorder *r = static_cast<gif_recorder *>(record_create(path, sizeof(gif_recorder), &f, error));
  if (!r) return nullptr;
  r->file = f;
  // The buffer must be set before the first write. It lives inside the record, so the file has to
  // be closed before the record is freed.
  std::setvbuf(f, r->io_buffer, _IOFBF, sizeof r->io_buffer);
  // The record starts zeroed, and 0 would pass for a real offset.
  r->pending_delay_pos = -1;
  r->optimised = optimised;
  r->columns = s.view.columns;
  r->rows = TEXT_ROWS;
  r->cell_width = s.view.cell_width;
  r->cell_height = s.view.cell_height;
  r->full_frame = true;
  std::memcpy(r->global_colours, s.colours, sizeof r->global_colours);

  std::fwrite("GIF89a", 1, 6, f);
  record_put_u16(f, unsigned(r->columns * cell_pixels(r->columns, r->cell_width)));
  record_put_u16(f, unsigned(r->rows * r->cell_height));
  put_u8(f, 0xF4);  // global table of 32 entries, 8-bit colour resolution
  put_u8(f, 0);     // background colour
  put_u8(f, 0);     // aspect ratio
  put_colour_table(f, r->global_colours, 16, 5);
  put_u8(f, 0x21);
  put_u8(f, 0xFF);
  put_u8(f, 11);
  std::fwrite("NETSCAPE2.0", 1, 11, f);
  put_u8(f, 3);
  put_u8(f, 1);
  record_put_u16(f, 0xFFFF);
  put_u8(f, 0);
  return r;
}

void gif_recorder_capture(gif_recorder *r, const gif_screen &s) {
  const uint32_t t = r->tick++;
  r->delay = uint16_t(r->delay + 11);  // one tick is 5.5 hundredths of a second

  int phase = BLINK_PHASE_OFF;
  if (s.blink_enabled) {
    // Half periods are counted in whole ticks: 267 / 55 is 4, so ticks 4 to 7 are hidden, 8 to 11
    // visible. Requiring more than 54 also keeps the divisor from being 0.
    bool hidden = !s.blink_suppressed && s.blink_half_period_ms > 54 &&
                  (t / uint32_t(s.blink_half_period_ms / 55)) % 2 == 1;
    phase = hidden ? BLINK_PHASE_HIDDEN : BLINK_PHASE_VISIBLE;
  }
  const bool palette_differs = std::memcmp(s.colours, r->global_colours, sizeof r->global_colours) != 0;

  const text_view &v = s.view;
  bool reduced = false;
  const bool same_geometry =
      v.columns == r->columns && v.cell_width == r->cell_width && v.cell_height == r->cell_height;
  // A new geometry moves the cells, so everything is redrawn; the loop below still brings the kept
  // page up to date with the new row length.
  if (!r->optimised || !same_geometry) {
    r->columns = v.columns;
    r->cell_width = v.cell_width;
    r->cell_height = v.cell_height;
    r->full_frame = true;
  } else {
    reduced = palette_differs && !r->full_frame;
  }
  const bool local_table = palette_differs;
  const bool partial = r->optimised && !r->full_frame;

  // Find the changed cells and their bounding box.
  if (partial) std::memset(r->changed, 0, sizeof r->changed);
  int min_col = r->columns, max_col = -1, min_row = r->rows, max_row = -1;
  unsigned used = 0;  // bit c: colour c appears in a changed cell
  const size_t row_bytes = 2 * size_t(r->columns);
  for (int row = 0; row < r->rows; row++) {
    const uint8_t *live = v.page + size_t(row) * row_bytes;
    uint8_t *kept = r->page + size_t(row) * row_bytes;
    for (int col = 0; col < r->columns; col++) {
      // Attributes are compared after the blink transform, so a phase flip counts as a change of
      // the cell.
      const uint8_t ch = live[2 * col], attr = blink_transform(live[2 * col + 1], phase);
      if (kept[2 * col] == ch && kept[2 * col + 1] == attr) continue;
      kept[2 * col] = ch;
      kept[2 * col + 1] = attr;
      if (col < min_col) min_col = col;
      if (col > max_col) max_col = col;
      if (row < min_row) min_row = row;
      if (row > max_row) max_row = row;
      if (partial) r->changed[row][col / 8] |= uint8_t(1u << (col % 8));
      if (reduced) used |= 1u << (attr & 15) | 1u << (attr >> 4);
    }
  }

  if (r->full_frame) {
    min_col = 0;
    max_col = r->columns - 1;
    min_row = 0;
    max_row = r->rows - 1;
  } else if (max_col < 0) {
    if (r->delay < KEEP_ALIVE_DELAY) return;
    // A one-cell frame (transparent when optimised) carries the delay.
    min_col = max_col = min_row = max_row = 0;
  }

  // Colour table and code sizes.
  int bits = 5, transparent = TRANSPARENT, gce_packed = partial ? 0x05 : 0x04;
  uint32_t reduced_colours[16];
  uint8_t map[LZW_SYMBOLS];
  int k = 0;
  if (reduced) {
    for (int c = 0; c < 16; c++)
      if (used & (1u << c)) {
        map[c] = uint8_t(k);
        reduced_colours[k++] = s.colours[c];
      }
    map[TRANSPARENT] = uint8_t(k);
    transparent = k;
    // The transparent entry follows the k colours: 6 colours give bit_width(7) = 3 and a table of
    // 8, 7 give bit_width(8) = 4 and 16, all 16 give 5 and 32. A keep-alive frame has k = 0 and
    // takes the minimum of 3 bits.
    bits = int(std::bit_width(unsigned(k + 1)));
    if (bits < 3) bits = 3;
    gce_packed = 0x05;
  }

  // Rasterise the rectangle.
  const int cell_px = cell_pixels(r->columns, r->cell_width);
  const int width = (max_col - min_col + 1) * cell_px, height = (max_row - min_row + 1) * r->cell_height;
  if (!ensure_pixels(r, size_t(width) * size_t(height))) {
    if (!r->warned_memory) std::fprintf(stderr, "GIF writing: out of memory, frame skipped\n");
    r->warned_memory = true;
    // The kept page already holds this tick's changes, so a later comparison would not find them;
    // only a full frame brings them into the file.
    r->full_frame = true;
    return;
  }
  if (partial) std::memset(r->pixels, TRANSPARENT, size_t(width) * size_t(height));
  const text_view kept_view{r->page, r->columns, v.font, r->cell_width, r->cell_height};
  for (int row = min_row; row <= max_row; row++)
    for (int col = min_col; col <= max_col; col++) {
      if (partial && !(r->changed[row][col / 8] & (1u << (col % 8)))) continue;
      const uint8_t *cell = r->page + size_t(row) * row_bytes + 2 * size_t(col);
      uint8_t *dst = r->pixels + size_t(row - min_row) * r->cell_height * size_t(width) +
                     size_t(col - min_col) * cell_px;
      raster_cell(dst, size_t(width), kept_view, cell[0], cell[1]);
    }

  std::FILE *f = r->file;
  // This must come before the position is replaced below: the delay gathered so far belongs to the
  // frame already in the file.
  patch_pending_delay(r);
  put_u8(f, 0x21);
  put_u8(f, 0xF9);
  put_u8(f, 4);
  // Bit 0 puts the transparent index into effect; the 4 leaves this picture in place, so that the
  // next partial frame can draw over it.
  put_u8(f, gce_packed);
  r->pending_delay_pos = std::ftell(f);
  record_put_u16(f, 11);
  put_u8(f, transparent);
  put_u8(f, 0);

  put_u8(f, 0x2C);
  record_put_u16(f, unsigned(min_col * cell_px));
  record_put_u16(f, unsigned(min_row * r->cell_height));
  record_put_u16(f, unsigned(width));
  record_put_u16(f, unsigned(height));
  put_u8(f, local_table ? 0x80 | (bits - 1) : 0);
  if (local_table) {
    if (reduced) put_colour_table(f, reduced_colours, k, bits);
    else put_colour_table(f, s.colours, 16, 5);
  }

  lzw_begin_image(&r->lzw, f, (1 << bits) + 2);
  lzw_put_pixels(&r->lzw, r->pixels, size_t(width) * size_t(height), reduced ? map : nullptr);
  lzw_finish_image(&r->lzw);
  // Cleared only once the frame is written, so a request outlives a frame skipped for lack of
  // memory.
  r->full_frame = false;
}

void gif_recorder_close(gif_recorder *r) {
  patch_pending_delay(r);
  put_u8(r->file, 0x3B);
  std::fclose(r->file);
  std::free(r->pixels);
  std::free(r);
}

bool gif_active(const gif_recording *g) { return g->recorder != nullptr; }

int gif_start(gif_recording *g, const gif_screen &s, bool unoptimised) {
  if (g->recorder) return -1;
  char name[32];
  if (record_pick_name("screen%d.gif", name, sizeof name) != 0) return -1;
  int error = 0;
  g->recorder = gif_recorder_open(name, s, !unoptimised, &error);
  if (!g->recorder) {
    if (error == -1) std::fprintf(stderr, "Could not open file '%s' for writing!\n", name);
    else std::fprintf(stderr, "Could not start GIF writing - internal error!\n");
    return -1;
  }
  std::fprintf(stderr, "GIF writing started [%s, %s].\n", name, unoptimised ? "unoptimized" : "optimized");
  return 0;
}

void gif_capture_frame(gif_recording *g, const gif_screen &s) {
  if (g->recorder) gif_recorder_capture(g->recorder, s);
}

void gif_finish(gif_recording *g) {
  if (!g->recorder) return;
  gif_recorder_close(g->recorder);
  // Null marks the recording as stopped: a second finish does nothing and a new start is accepted.
  g->recorder = nullptr;
}

void gif_toggle(gif_recording *g, const gif_screen &s, bool shift_held) {
  if (!g->recorder) {
    gif_start(g, s, shift_held);
    return;
  }
  gif_finish(g);
  std::fprintf(stderr, "GIF writing stopped.\n");
}

void gif_request_full_frame(gif_recording *g) {
  if (g->recorder) g->recorder->full_frame = true;
}
