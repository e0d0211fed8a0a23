// One field list per fixed-size record, in file order, used by both the
// reader and the writer: `io` is a record_reader (fills the fields) or a
// record_writer (appends them), and the record is const for writing.
#pragma once

#include "tools/format/bytes.h"
#include "tools/format/world.h"

// Holds a reference to the caller's byte_reader, so the position moves on from one field to the
// next and across several io_ calls. The method names must match those of record_writer, since the
// field lists below are compiled against both.
struct record_reader {
  byte_reader &in;
  void u8(uint8_t &v) { v = byte_read_u8(in); }
  void i16(int16_t &v) { v = byte_read_i16(in); }
  void u32(uint32_t &v) { v = byte_read_u32(in); }
  template <size_t N> void bytes(std::array<uint8_t, N> &v) { byte_read_into(in, v.data(), N); }
};

// Takes its values by const reference so that the same field lists accept a const record. It
// appends to the caller's vector and leaves what is already there.
struct record_writer {
  std::vector<uint8_t> &out;
  void u8(const uint8_t &v) { byte_write_u8(out, v); }
  void i16(const int16_t &v) { byte_write_i16(out, v); }
  void u32(const uint32_t &v) { byte_write_u32(out, v); }
  template <size_t N> void bytes(const std::array<uint8_t, N> &v) { byte_write_bytes(out, v.data(), N); }
};

template <class Io, class Tile> void io_tile(Io &io, Tile &t) {
  io.u8(t.element);
  io.u8(t.color);
}

// The order of the calls is the file layout, so moving one changes reading and writing alike and
// makes existing files unreadable. Texts pass as their whole raw array, which keeps the bytes
// beyond the visible text and lets a file be written back unchanged.
template <class Io, class Info> void io_world_info(Io &io, Info &w) {
  io.i16(w.ammo);
  io.i16(w.gems);
  for (auto &k : w.keys) io.u8(k);
  io.i16(w.health);
  io.i16(w.current_board);
  io.i16(w.torches);
  io.i16(w.torch_ticks);
  io.i16(w.energizer_ticks);
  io.u8(w.player_color);
  io.u8(w.player_char);
  io.i16(w.score);
  io.bytes(w.name.raw);
  for (auto &f : w.flags) io.bytes(f.raw);
  io.i16(w.board_time_sec);
  io.i16(w.board_time_hsec);
  io.u8(w.is_save);
  io.u8(w.death_ticks);
  for (auto &c : w.counters) io.i16(c);
  for (auto &b : w.flag_bits) io.u32(b);
  io.u32(w.hidden_rows);
}

// The loops take their counts from the record's arrays, so resizing such an array also changes the
// stored size.
template <class Io, class Info> void io_board_info(Io &io, Info &b) {
  io.u8(b.max_shots);
  io.u8(b.is_dark);
  for (auto &n : b.neighbors) io.u8(n);
  io.u8(b.reenter_when_zapped);
  io.bytes(b.message.raw);
  io.u8(b.start_x);
  io.u8(b.start_y);
  io.i16(b.time_limit_sec);
  io.i16(b.tick_counter);
  for (auto &l : b.locals) io.i16(l);
}

// The 33 stored bytes of a stat (its script follows separately).
template <class Io, class Stat> void io_stat(Io &io, Stat &s) {
  io.u8(s.x);
  io.u8(s.y);
  io.i16(s.step_x);
  io.i16(s.step_y);
  io.i16(s.cycle);
  io.u8(s.p1);
  io.u8(s.p2);
  io.u8(s.p3);
  io.i16(s.follower);
  io.i16(s.leader);
  io_tile(io, s.under);
  io.i16(s.array_index);
  io.u8(s.else_flag);
  io.u8(s.reserved);
  io.i16(s.data_pos);
  // Starts at byte 23 of the stat, the offset that engine_rules.cpp keeps as STAT_DATA_LEN; a
  // field added above must be counted there too.
  io.i16(s.data_len);
  for (auto &v : s.obj_vars) io.i16(v);
}

template <class Io, class Def> void io_element_def(Io &io, Def &d) {
  io.u8(d.character);
  io.u8(d.color);
  io.u8(d.can_shoot);
  io.u8(d.pushable);
  io.u8(d.see_dark);
  io.u8(d.can_put);
  io.u8(d.walkable);
  io.u8(d.has_draw);
  // The draw identifier stands before the cycle, and the tick and touch identifiers after it.
  io.u32(d.draw_handler);
  io.i16(d.cycle);
  io.u32(d.tick_handler);
  io.u32(d.touch_handler);
  io.bytes(d.name.raw);
  io.u8(d.p1);
  io.u8(d.p2);
  io.u8(d.p3);
  io.i16(d.score_value);
}

template <class Io, class Block> void io_save_block(Io &io, Block &b) {
  // The version must come first, because kra_engine_problems reads it from the start of the block.
  io.i16(b.version);
  for (auto &f : b.extra_flags) io.bytes(f.raw);
  for (auto &c : b.config) io.i16(c);
  for (auto &p : b.palette) io.i16(p);
  for (auto &e : b.elements) io_element_def(io, e);
  for (auto &m : b.messages) io.bytes(m.raw);
}
