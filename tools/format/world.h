// The records of a KRA world file and of a saved game, as the files lay them
// out.  Every byte of a file that the engine would read back lands in one of
// these fields (strings keep the bytes past their length, stats keep their
// reserved byte, boards keep their own run boundaries and any bytes after
// their stats), so writing a record that was read gives the same file again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A length-prefixed string of at most N characters: N + 1 bytes as stored.
// The length byte may exceed N in a damaged file; `raw` keeps it as it is.
template <int N>
struct kra_pstring {
  std::array<uint8_t, N + 1> raw{};

  static constexpr int capacity = N;
  int length() const { return raw[0]; }
  bool well_formed() const { return raw[0] <= N; }
  // The characters inside the length (at most N).
  std::string text() const {
    int n = raw[0] <= N ? raw[0] : N;
    return std::string(reinterpret_cast<const char *>(raw.data() + 1), static_cast<size_t>(n));
  }
  // Sets the text (cut to N) and clears the bytes past it.
  void set(const std::string &s) {
    raw.fill(0);
    size_t n = s.size() < static_cast<size_t>(N) ? s.size() : static_cast<size_t>(N);
    raw[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; i++) raw[1 + i] = static_cast<uint8_t>(s[i]);
  }
};

constexpr int KRA_WIDTH = 60;
constexpr int KRA_HEIGHT = 25;
constexpr int KRA_CELLS = KRA_WIDTH * KRA_HEIGHT;
constexpr int KRA_HEADER_SIZE = 512;
constexpr int KRA_WORLD_INFO_SIZE = 506;
constexpr int KRA_BOARD_INFO_SIZE = 86;
constexpr int KRA_STAT_SIZE = 33;
constexpr int KRA_SAVE_BLOCK_SIZE = 11831;
constexpr int KRA_SAVE_VERSION = 3316;
constexpr int KRA_ELEMENT_COUNT = 54;
constexpr int KRA_ELEMENT_DEF_SIZE = 48;
constexpr int KRA_MESSAGE_COUNT = 88;
constexpr int KRA_CONFIG_COUNT = 72;
constexpr int KRA_PALETTE_ENTRIES = 48;
constexpr int KRA_EXTRA_FLAG_FIRST = 11;
constexpr int KRA_EXTRA_FLAG_LAST = 99;
constexpr int KRA_EXTRA_FLAG_COUNT = KRA_EXTRA_FLAG_LAST - KRA_EXTRA_FLAG_FIRST + 1;
// What the engine itself accepts; the toolkit reads and writes beyond these
// so that authors can make the files that test the engine's refusals.
constexpr int KRA_ENGINE_MAX_BOARDS = 251;
constexpr int KRA_ENGINE_MAX_STATS = 256;
constexpr int KRA_ENGINE_MAX_BOARD_BYTES = 65500;

// Deliberate damage, for the files that test a reader's refusals: once the
// writer has laid out the bytes as usual it overwrites each patch (offset,
// bytes) and then applies the cut.  Readers never set it, so a file read and
// written again is unchanged.
struct kra_damage {
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> patches;
  std::optional<int32_t> cut;  // n >= 0: keep the first n bytes; n < 0: drop the last -n

  bool empty() const { return patches.empty() && !cut; }
};

struct kra_tile {
  uint8_t element = 0;
  uint8_t color = 0;
  bool operator==(const kra_tile &) const = default;
};

struct kra_stat {
  uint8_t x = 0, y = 0;
  int16_t step_x = 0, step_y = 0;
  int16_t cycle = 0;
  uint8_t p1 = 0, p2 = 0, p3 = 0;
  int16_t follower = -1, leader = -1;
  kra_tile under;
  int16_t array_index = 0;
  uint8_t else_flag = 0;
  uint8_t reserved = 0;
  int16_t data_pos = 0;
  // > 0: `script` holds that many bytes; 0: no script; −j: shares the
  // script of stat j.
  int16_t data_len = 0;
  std::array<int16_t, 4> obj_vars{};
  std::vector<uint8_t> script;
};

struct kra_board_info {
  uint8_t max_shots = 255;
  uint8_t is_dark = 0;
  std::array<uint8_t, 4> neighbors{};  // north, south, west, east
  uint8_t reenter_when_zapped = 0;
  kra_pstring<58> message;
  uint8_t start_x = 0, start_y = 0;
  int16_t time_limit_sec = 0;
  int16_t tick_counter = 0;
  std::array<int16_t, 7> locals{};
};

struct kra_board {
  kra_pstring<50> name;
  std::array<kra_tile, KRA_CELLS> tiles{};  // row by row from (1, 1)
  // The run counts as stored, when they differ from the writer's own coding
  // (count bytes as read: 0 stands for 256).  Empty: the canonical runs.
  std::vector<uint8_t> runs;
  kra_board_info info;
  std::vector<kra_stat> stats;      // StatCount + 1 entries
  std::vector<uint8_t> trailing;    // bytes after the last stat, inside L
  kra_damage damage;                // of the L bytes (the length word follows the cut)

  kra_tile &at(int x, int y) { return tiles[static_cast<size_t>((y - 1) * KRA_WIDTH + (x - 1))]; }
  const kra_tile &at(int x, int y) const {
    return tiles[static_cast<size_t>((y - 1) * KRA_WIDTH + (x - 1))];
  }
};

struct kra_world_info {
  int16_t ammo = 0;
  int16_t gems = 0;
  std::array<uint8_t, 7> keys{};
  int16_t health = 100;
  int16_t current_board = 0;
  int16_t torches = 0;
  int16_t torch_ticks = 0;
  int16_t energizer_ticks = 0;
  uint8_t player_color = 0;
  uint8_t player_char = 0;
  int16_t score = 0;
  kra_pstring<20> name;
  std::array<kra_pstring<20>, 10> flags{};
  int16_t board_time_sec = 0;
  int16_t board_time_hsec = 0;
  uint8_t is_save = 0;
  uint8_t death_ticks = 0;
  std::array<int16_t, 114> counters{};
  std::array<uint32_t, 3> flag_bits{};
  uint32_t hidden_rows = 0;
};

struct kra_element_def {
  uint8_t character = 32;
  uint8_t color = 0;
  uint8_t can_shoot = 0, pushable = 0, see_dark = 0, can_put = 0, walkable = 0, has_draw = 0;
  uint32_t draw_handler = 0;
  int16_t cycle = -1;
  uint32_t tick_handler = 0;
  uint32_t touch_handler = 0;
  kra_pstring<20> name;
  uint8_t p1 = 0, p2 = 0, p3 = 0;
  int16_t score_value = 0;
};

// The engine state a saved game carries behind its boards.
struct kra_save_block {
  int16_t version = KRA_SAVE_VERSION;
  std::array<kra_pstring<20>, KRA_EXTRA_FLAG_COUNT> extra_flags{};  // flags 11..99
  std::array<int16_t, KRA_CONFIG_COUNT> config{};                    // ids 1..72
  std::array<int16_t, KRA_PALETTE_ENTRIES> palette{};
  std::array<kra_element_def, KRA_ELEMENT_COUNT> elements{};
  std::array<kra_pstring<80>, KRA_MESSAGE_COUNT> messages{};         // 1..88
};

struct kra_world {
  bool old_header = false;  // first word is BoardCount, WorldInfo at offset 2
  // Header bytes after WorldInfo: 2 in the marker form (510..511), 4 in the
  // old form (508..511).  Zero when written by the engine.
  std::array<uint8_t, 4> header_pad{};
  kra_world_info info;
  std::vector<kra_board> boards;  // BoardCount + 1 boards
  bool is_save = false;
  kra_save_block save;
  std::vector<uint8_t> trailing;  // bytes after the last board (and save block)
  kra_damage damage;              // of the whole file
};
