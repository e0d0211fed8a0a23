/*
 * Turns file images into world records and back without losing bytes. Reading goes from the header
 * to the boards, each parsed within the limits of its own length word, then to the saved-game
 * block if the caller asks for one, and keeps what is left as trailing bytes. Writing follows the
 * same order, building each board in a buffer so that its length is known before it is appended,
 * and applies requested damage last. Board info, stats, world info and the save block go through
 * shared io_ functions given either a reader or a writer, so both directions use the same calls.
 * The path functions at the end add file access and put the path in front of errors.
 */
#include "tools/format/world_io.h"

#include <algorithm>
#include <cstdio>

#include "tools/format/bytes.h"
#include "tools/format/record_io.h"

namespace {

// Formats may use one or both numbers; printf ignores surplus arguments. Every conversion must be
// %ld, since both values are passed as long. Results longer than 159 characters are cut.
std::string format_text(const char *fmt, long a, long b = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

int run_cells(uint8_t count) { return count == 0 ? 256 : count; }

// Expands the runs into tiles until 1500 cells are filled, however many runs that takes. A last
// run that reaches further is accepted and its surplus dropped, but its count byte stays in
// `counts`.
bool read_tiles(byte_reader &in, kra_board &board, std::string &error) {
  std::vector<uint8_t> counts;
  int left = 0;
  kra_tile run;
  for (int cell = 0; cell < KRA_CELLS; cell++) {
    if (left == 0) {
      uint8_t count = byte_read_u8(in);
      run.element = byte_read_u8(in);
      run.color = byte_read_u8(in);
      // One check covers all three reads, so a run cut off in the middle is rejected before its
      // values are used.
      if (in.failed) {
        error = format_text("tiles end early: the runs cover %ld of 1500 cells", cell);
        return false;
      }
      counts.push_back(count);
      left = run_cells(count);
    }
    board.tiles[static_cast<size_t>(cell)] = run;
    left--;
  }
  // Counts equal to the canonical ones are not stored. `runs` then stays empty, and later edits to
  // the tiles do not leave it out of date.
  if (counts != kra_runs_canonical(board)) board.runs = counts;
  return true;
}

// Takes the run lengths from `board.runs` if present but the tile values always from `tiles`.
// Stored runs that no longer fit the tiles are refused, because writing them would change cells
// without notice.
bool write_tiles(const kra_board &board, std::vector<uint8_t> &out, std::string &error) {
  const std::vector<uint8_t> canonical = board.runs.empty() ? kra_runs_canonical(board) : std::vector<uint8_t>{};
  const std::vector<uint8_t> &counts = board.runs.empty() ? canonical : board.runs;
  int cell = 0;
  for (size_t i = 0; i < counts.size(); i++) {
    // The reader stops taking runs once the cells are full, so it would read a further run as the
    // start of the board info.
    if (cell >= KRA_CELLS) {
      error = format_text("run %ld starts after the last cell", static_cast<long>(i + 1));
      return false;
    }
    const kra_tile &t = board.tiles[static_cast<size_t>(cell)];
    int end = cell + run_cells(counts[i]);
    // The end is clipped because the last run may reach past the final cell, as `read_tiles`
    // allows.
    for (int c = cell; c < end && c < KRA_CELLS; c++) {
      if (!(board.tiles[static_cast<size_t>(c)] == t)) {
        error = format_text("run %ld covers cells of different tiles (cell %ld)", static_cast<long>(i + 1), c);
        return false;
      }
    }
    out.push_back(counts[i]);
    out.push_back(t.element);
    out.push_back(t.color);
    cell = end;
  }
  if (cell < KRA_CELLS) {
    error = format_text("the runs cover %ld of 1500 cells", cell);
    return false;
  }
  return true;
}

// Damage to the bytes from `start` on (the record just written).
bool apply_damage(const kra_damage &d, std::vector<uint8_t> &out, size_t start, std::string &error) {
  // Patches and cut are measured against the record alone; bytes already in `out` before `start`
  // are out of their reach.
  size_t size = out.size() - start;
  for (const auto &[offset, bytes] : d.patches) {
    // The offset is compared first so that the unsigned `size - offset` cannot wrap around.
    if (offset > size || bytes.size() > size - offset) {
      error = format_text("a patch at offset %ld reaches past the %ld bytes written", static_cast<long>(offset),
                          static_cast<long>(size));
      return false;
    }
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<long>(start + offset));
  }
  if (d.cut) {
    // With 196 bytes written, a cut of 100 keeps the first 100 and a cut of -5 keeps 191.
    size_t n = static_cast<size_t>(*d.cut < 0 ? -static_cast<long>(*d.cut) : *d.cut);
    if (n > size) {
      error = format_text("the cut (%ld) is longer than the %ld bytes written", static_cast<long>(*d.cut),
                          static_cast<long>(size));
      return false;
    }
    out.resize(start + (*d.cut < 0 ? size - n : n));
  }
  return true;
}

}  // namespace

// Joins equal neighbouring cells in runs of at most 255, so no count is ever 0. A lone player at
// cell 689 of an empty board gives 255, 255, 179, 1, 255, 255, 255, 45.
std::vector<uint8_t> kra_runs_canonical(const kra_board &board) {
  std::vector<uint8_t> counts;
  int count = 1;
  // The loop goes one step past the last cell so that the final run is pushed as well. The bounds
  // test comes first in the condition to keep that step from reading a tile.
  for (int cell = 1; cell <= KRA_CELLS; cell++) {
    if (cell < KRA_CELLS && board.tiles[static_cast<size_t>(cell)] == board.tiles[static_cast<size_t>(cell - 1)] &&
        count < 255) {
      count++;
    } else {
      counts.push_back(static_cast<uint8_t>(count));
      count = 1;
    }
  }
  return counts;
}

// `size` must be exactly the board's length, since everything after the last stat is taken as
// trailing bytes. On failure `board` may hold the parts read so far.
bool kra_board_read(const uint8_t *data, size_t size, kra_board &board, std::string &error) {
  byte_reader in = byte_reader_make(data, size);
  board = kra_board{};
  byte_read_into(in, board.name.raw.data(), board.name.raw.size());
  if (in.failed) {
    error = format_text("board of %ld bytes is too short for its name", static_cast<long>(size));
    return false;
  }
  if (!read_tiles(in, board, error)) return false;
  // `rd` works on `in` itself, so record reads and direct byte reads advance one shared position.
  record_reader rd{in};
  io_board_info(rd, board.info);
  int16_t stat_count = byte_read_i16(in);
  if (in.failed) {
    error = "board ends inside its settings";
    return false;
  }
  // The stored value is the number of stats minus one. -1 is thus a board without stats, and the
  // loop below runs up to and including the count.
  if (stat_count < -1) {
    error = format_text("stat count %ld is negative", stat_count);
    return false;
  }
  for (int i = 0; i <= stat_count; i++) {
    if (byte_reader_left(in) < KRA_STAT_SIZE) {
      error = format_text("board ends inside stat %ld of %ld", i, stat_count + 1);
      return false;
    }
    kra_stat s;
    io_stat(rd, s);
    // Only a positive length has script bytes behind the stat. Zero and negative lengths leave
    // `script` empty, and the next stat follows directly.
    if (s.data_len > 0) {
      if (byte_reader_left(in) < static_cast<size_t>(s.data_len)) {
        error = format_text("the script of stat %ld (%ld bytes) runs past the board's end", i, s.data_len);
        return false;
      }
      s.script.assign(in.data + in.pos, in.data + in.pos + s.data_len);
      in.pos += static_cast<size_t>(s.data_len);
    }
    board.stats.push_back(std::move(s));
  }
  board.trailing.assign(in.data + in.pos, in.data + in.size);
  return true;
}

// Appends to `out` without clearing it. After a failure `out` may end in a partial board, which
// the caller has to discard.
bool kra_board_write(const kra_board &board, std::vector<uint8_t> &out, std::string &error) {
  // 32768 stats are stored as 32767, the largest value a signed word holds.
  if (board.stats.size() > 32768) {
    error = "more than 32768 stats";
    return false;
  }
  size_t start = out.size();
  byte_write_bytes(out, board.name.raw.data(), board.name.raw.size());
  if (!write_tiles(board, out, error)) return false;
  record_writer wr{out};
  io_board_info(wr, board.info);
  // The size becomes an int before the subtraction, so an empty list gives -1 instead of wrapping.
  byte_write_i16(out, static_cast<int16_t>(static_cast<int>(board.stats.size()) - 1));
  for (size_t i = 0; i < board.stats.size(); i++) {
    const kra_stat &s = board.stats[i];
    size_t expected = s.data_len > 0 ? static_cast<size_t>(s.data_len) : 0;
    // The reader finds the next stat by skipping data_len bytes, so a script of any other size
    // would shift everything after it.
    if (s.script.size() != expected) {
      error = format_text("stat %ld: script of %ld bytes does not match its length", static_cast<long>(i),
                          static_cast<long>(s.script.size()));
      return false;
    }
    io_stat(wr, s);
    byte_write_bytes(out, s.script.data(), s.script.size());
  }
  byte_write_bytes(out, board.trailing.data(), board.trailing.size());
  return apply_damage(board.damage, out, start, error);
}

// `saved_game` alone decides whether the save block is expected; the is_save byte in the header is
// not consulted. After a failure `w` keeps the parts already read.
bool kra_read(const uint8_t *data, size_t size, bool saved_game, kra_world &w, std::string &error) {
  w = kra_world{};
  w.is_save = saved_game;
  if (size < KRA_HEADER_SIZE) {
    error = format_text("file of %ld bytes is shorter than the 512-byte header", static_cast<long>(size));
    return false;
  }
  byte_reader in = byte_reader_make(data, size);
  int16_t first = byte_read_i16(in);
  int board_count;
  // -1 marks the form with the board count in the second word. A first word of 0 or more is itself
  // the count, and WorldInfo follows at once.
  if (first == -1) {
    board_count = byte_read_i16(in);
    if (board_count < 0) {
      error = format_text("board count %ld is negative", board_count);
      return false;
    }
  } else if (first >= 0) {
    w.old_header = true;
    board_count = first;
  } else {
    error = format_text("not a world file: it starts with %ld, neither -1 nor a board count", first);
    return false;
  }
  record_reader rd{in};
  io_world_info(rd, w.info);
  size_t pad = KRA_HEADER_SIZE - in.pos;  // 2 in the marker form, 4 in the old form
  byte_read_into(in, w.header_pad.data(), pad);

  for (int i = 0; i <= board_count; i++) {
    if (byte_reader_left(in) < 2) {
      error = format_text("file ends before board %ld of %ld", i, board_count + 1);
      return false;
    }
    // Going through uint16_t keeps lengths above 32767 positive: the bytes FF FF mean 65535, not
    // -1.
    uint16_t len = static_cast<uint16_t>(byte_read_i16(in));
    if (byte_reader_left(in) < len) {
      error = format_text("board %ld claims %ld bytes, more than the file holds", i, len);
      return false;
    }
    kra_board board;
    // The board sees only its own `len` bytes, so a bad script length or run list cannot reach
    // into the next board.
    if (!kra_board_read(in.data + in.pos, len, board, error)) {
      error = format_text("board %ld: ", i) + error;
      return false;
    }
    in.pos += len;
    w.boards.push_back(std::move(board));
  }
  if (saved_game) {
    if (byte_reader_left(in) < KRA_SAVE_BLOCK_SIZE) {
      error = format_text("the saved-game block after the boards is missing or short (%ld of 11831 bytes)",
                          static_cast<long>(byte_reader_left(in)));
      return false;
    }
    io_save_block(rd, w.save);
  }
  w.trailing.assign(in.data + in.pos, in.data + in.size);
  return true;
}

// Clears `out` first, so a failed write can leave it empty or partly filled. The boards' own
// damage is already in their bytes when the file's damage is applied.
bool kra_write(const kra_world &w, std::vector<uint8_t> &out, std::string &error) {
  out.clear();
  if (w.boards.empty() || w.boards.size() > 32768) {
    error = format_text("a world holds 1 to 32768 boards, not %ld", static_cast<long>(w.boards.size()));
    return false;
  }
  int16_t board_count = static_cast<int16_t>(w.boards.size() - 1);
  if (!w.old_header) byte_write_i16(out, -1);
  byte_write_i16(out, board_count);
  record_writer wr{out};
  io_world_info(wr, w.info);
  // Fills the header up to 512 bytes: 2 pad bytes after the marker form's 510, 4 after the old
  // form's 508.
  byte_write_bytes(out, w.header_pad.data(), KRA_HEADER_SIZE - out.size());
  std::vector<uint8_t> board_bytes;
  for (size_t i = 0; i < w.boards.size(); i++) {
    // `kra_board_write` appends, so without this each board would also contain the ones before it.
    board_bytes.clear();
    if (!kra_board_write(w.boards[i], board_bytes, error)) {
      error = format_text("board %ld: ", static_cast<long>(i)) + error;
      return false;
    }
    // Checked after the board's damage has been applied, so a cut can bring an oversized board
    // under the limit.
    if (board_bytes.size() > 65535) {
      error = format_text("board %ld: %ld bytes do not fit its 16-bit length", static_cast<long>(i),
                          static_cast<long>(board_bytes.size()));
      return false;
    }
    byte_write_i16(out, static_cast<int16_t>(static_cast<uint16_t>(board_bytes.size())));
    byte_write_bytes(out, board_bytes.data(), board_bytes.size());
  }
  if (w.is_save) io_save_block(wr, w.save);
  byte_write_bytes(out, w.trailing.data(), w.trailing.size());
  return apply_damage(w.damage, out, 0, error);
}

bool kra_path_is_save(const std::string &path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // Only a to z are raised, so the result does not depend on the locale.
  for (char &c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ext == ".SAV";
}

bool file_read_all(const std::string &path, std::vector<uint8_t> &out, std::string &error) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot open for reading";
    return false;
  }
  out.clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart and has
  // to be asked before the file is closed.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) error = path + ": read error";
  return ok;
}

bool file_write_all(const std::string &path, const std::vector<uint8_t> &data, std::string &error) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot open for writing";
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Buffered data may reach the disk only in fclose, so its result counts too. It stands first in
  // the condition so that the file is closed even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    error = path + ": write error";
    std::remove(path.c_str());  // no partial file left behind
  }
  return ok;
}

// The name alone selects the format: the same bytes under a .SAV name must also contain the save
// block.
bool kra_load_file(const std::string &path, kra_world &out, std::string &error) {
  std::vector<uint8_t> data;
  if (!file_read_all(path, data, error)) return false;
  if (!kra_read(data.data(), data.size(), kra_path_is_save(path), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Serialises completely in memory before opening the path, so a world that cannot be written
// leaves an existing file as it was.
bool kra_save_file(const std::string &path, const kra_world &world, std::string &error) {
  std::vector<uint8_t> data;
  if (!kra_write(world, data, error)) {
    error = path + ": " + error;
    return false;
  }
  return file_write_all(path, data, error);
}
