// Little-endian byte cursors over a file image.  The reader never reads past
// its end: a short read sets `failed` and yields zeros, so a parser can read a
// whole record and check once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct byte_reader {
  const uint8_t *data;
  size_t size;
  size_t pos;
  bool failed;
};

inline byte_reader byte_reader_make(const uint8_t *data, size_t size) {
  return byte_reader{data, size, 0, false};
}

inline size_t byte_reader_left(const byte_reader &r) { return r.size - r.pos; }

inline uint8_t byte_read_u8(byte_reader &r) {
  if (r.pos >= r.size) {
    r.failed = true;
    return 0;
  }
  return r.data[r.pos++];
}

inline int16_t byte_read_i16(byte_reader &r) {
  uint16_t lo = byte_read_u8(r);
  uint16_t hi = byte_read_u8(r);
  return static_cast<int16_t>(lo | (hi << 8));
}

inline uint32_t byte_read_u32(byte_reader &r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(byte_read_u8(r)) << (8 * i);
  return v;
}

// Copies n bytes into out; on a short read copies what is there, zero-fills
// the rest and marks the reader failed.
inline void byte_read_into(byte_reader &r, uint8_t *out, size_t n) {
  for (size_t i = 0; i < n; i++) out[i] = byte_read_u8(r);
}

inline void byte_write_u8(std::vector<uint8_t> &out, uint8_t v) { out.push_back(v); }

inline void byte_write_i16(std::vector<uint8_t> &out, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

inline void byte_write_u32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void byte_write_bytes(std::vector<uint8_t> &out, const uint8_t *p, size_t n) {
  out.insert(out.end(), p, p + n);
}
