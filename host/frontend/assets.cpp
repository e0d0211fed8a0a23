/*
 * Loads a font or palette file into the display state. asset_load strips the lock mark, splits the
 * string into type and file or guesses the type from the ending, then reads the file whole and
 * hands the bytes to the loader for that format. Locks are set only once the load has succeeded.
 */
#include "host/frontend/assets.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


static constexpr long max_asset_bytes = 1048575;

// "x.chr" -> "charset:chr" and so on, from the last four characters.
static const char *guess_type(const std::string &name) {
  if (name.size() < 4) return nullptr;
  const char *ending = name.c_str() + name.size() - 4;
  if (strcasecmp(ending, ".chr") == 0) return "charset:chr";
  if (strcasecmp(ending, ".pal") == 0) return "palette:pal";
  if (strcasecmp(ending, ".pld") == 0) return "palette:pld";
  return nullptr;
}

// Reads the whole file; prints the open or read failure itself.
static bool read_whole_file(const std::string &name, std::vector<uint8_t> *data) {
  std::FILE *f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "Could not open %s!\n", name.c_str());
    return false;
  }
  // Stays -1 if the seek fails, so the range check below turns down that case together with empty
  // and oversized files.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  bool ok = size >= 1 && size <= max_asset_bytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    data->resize(size_t(size));
    ok = std::fread(data->data(), 1, data->size(), f) == data->size();
  }
  std::fclose(f);
  if (!ok) std::fprintf(stderr, "Could not read %s!\n", name.c_str());
  return ok;
}

// 6-bit colour components (00-3F) to 8 bits.
static uint8_t widen6(uint8_t v) { return uint8_t(v * 255 / 63); }

// Takes sixteen RGB triples, 48 bytes. If all of them are below 64 they count as 6-bit and are
// widened (32 becomes 129); a single larger value makes the whole file 8-bit. The lock is checked
// after the size, so a short file fails even when the palette is locked.
static bool load_pal(display_state *d, const std::vector<uint8_t> &data) {
  if (data.size() < 48) return false;
  bool six_bit = true;
  for (int i = 0; i < 48; i++) six_bit = six_bit && data[i] < 64;
  if (d->palette_locked) return true;
  for (int i = 0; i < 16; i++)
    for (int c = 0; c < 3; c++) {
      uint8_t v = data[3 * i + c];
      // A colour lands in the table entry its palette register points at, so attributes sharing an
      // entry end up with the last colour written.
      d->dac_table[d->palette_regs[i] & 63][c] = six_bit ? widen6(v) : v;
    }
  video_refresh_palette(d);
  return true;
}

static bool load_pld(display_state *d, const std::vector<uint8_t> &data) {
  if (data.size() < 192) return false;
  if (d->palette_locked) return true;
  // Fills the table in entry order, bypassing the palette registers: byte 100 is the green of
  // entry 33.
  for (int i = 0; i < 192; i++) d->dac_table[i / 3][i % 3] = widen6(data[i] & 0x3F);
  video_refresh_palette(d);
  return true;
}

static bool load_by_format(display_state *d, const std::string &type, const std::string &format,
                           const std::vector<uint8_t> &data) {
  // 3584 bytes give 14 rows; 2048 bytes loaded as chr2y pass -8, which is installed 16 rows high.
  int glyphs_rows = int(data.size() / 256);
  if (type == "charset" && (format == "chr" || format == "chr2y")) {
    if (data.size() % 256 != 0) return false;
    return video_set_charset(d, format == "chr" ? glyphs_rows : -glyphs_rows, data.data(), false) == 0;
  }
  if (type == "palette" && format == "pal") return load_pal(d, data);
  if (type == "palette" && format == "pld") return load_pld(d, data);
  return false;
}

int asset_load(display_state *d, const char *asset) {
  std::string s = asset;
  bool lock = !s.empty() && s[0] == '!';
  if (lock) s.erase(0, 1);

  std::string type_part, file;
  // Splitting at the last colon turns palette:pal:x.pal into type palette:pal and file x.pal.
  size_t colon = s.rfind(':');
  if (colon != std::string::npos) {
    type_part = s.substr(0, colon);
    file = s.substr(colon + 1);
    if (type_part == "charset:default") {
      // The built-in fonts: never locked, and nothing printed for other names.
      if (file == "ega" || file == "cga") {
        video_set_builtin_font(d, file == "ega");
        d->font_reset_on_mode_set = false;
      }
      return 0;
    }
  } else {
    const char *guess = guess_type(s);
    if (guess == nullptr) {
      std::fprintf(stderr, "Could not guess type of %s!\n", s.c_str());
      return -1;
    }
    type_part = guess;
    file = s;
  }

  std::vector<uint8_t> data;
  if (!read_whole_file(file, &data)) return -1;

  size_t split = type_part.find(':');
  bool loaded = split != std::string::npos && split < 16 &&
                load_by_format(d, type_part.substr(0, split), type_part.substr(split + 1), data);
  if (!loaded) {
    std::fprintf(stderr, "Could not load %s!\n", file.c_str());
    return -1;
  }
  // Set after loading, or the lock would block the very asset that carries it.
  if (lock && type_part.rfind("charset", 0) == 0) d->charset_locked = true;
  if (lock && type_part.rfind("palette", 0) == 0) d->palette_locked = true;
  return 0;
}
