/*
 * Walks the raw bytes of a world or saved game with bounds checks and reports why the engine would
 * refuse them, without building a world in memory. kra_engine_problems steps through the header,
 * the length-prefixed boards and, for a saved game, the block after them, and passes the bytes of
 * each board it reaches intact to kra_engine_board_problem. That function stops at its first
 * problem, while the outer walk goes on as long as it can still find the next board.
 */
#include "tools/format/engine_rules.h"

#include "tools/format/bytes.h"
#include "tools/format/world.h"

namespace {

constexpr int NAME_SIZE = 51;
constexpr int MAX_STAT = KRA_ENGINE_MAX_STATS - 1;
// Follows from the field order in io_stat: the fields before data_len take 23 bytes.
constexpr int STAT_DATA_LEN = 23;  // offset of DataLen inside a stored stat

// Low byte first and signed, so the bytes FF FF give -1.
int16_t i16_at(const uint8_t *p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

std::string stat_problem(int index, const char *text) { return "stat " + std::to_string(index) + ": " + text; }

}  // namespace

std::string kra_engine_board_problem(const uint8_t *data, size_t len) {
  if (len < NAME_SIZE) return "ends inside its name";
  size_t pos = NAME_SIZE;
  int left = 0;
  for (int cell = 0; cell < KRA_CELLS; cell++) {
    if (left == 0) {
      if (pos + 3 > len) return "tiles end early";
      // A run is a count byte and two tile bytes, and a count of 0 stands for 256 cells.
      left = data[pos] == 0 ? 256 : data[pos];
      pos += 3;
    }
    left--;  // a run that reaches past the last cell is cut there
  }
  if (pos + KRA_BOARD_INFO_SIZE + 2 > len) return "ends inside its settings";
  pos += KRA_BOARD_INFO_SIZE;
  int stat_count = i16_at(data + pos);
  pos += 2;
  // The stored count is the index of the last stat: 0 means the player alone and -1 means no stat
  // at all.
  if (stat_count < 0) return "no player stat";
  if (stat_count > MAX_STAT) return "more than 256 stats";
  std::vector<int> lens;
  for (int i = 0; i <= stat_count; i++) {
    if (pos + KRA_STAT_SIZE > len) return stat_problem(i, "ends early");
    const uint8_t *stat = data + pos;
    pos += KRA_STAT_SIZE;
    // the border ring belongs to the board's array: a stat may stand there
    if (stat[0] > KRA_WIDTH + 1 || stat[1] > KRA_HEIGHT + 1) return stat_problem(i, "outside the board");
    int data_len = i16_at(stat + STAT_DATA_LEN);
    lens.push_back(data_len);
    if (data_len > 0) {
      if (pos + static_cast<size_t>(data_len) > len) return stat_problem(i, "script runs past the end");
      pos += static_cast<size_t>(data_len);
    }
  }
  // bytes after the last stat are ignored; shared scripts are resolved now
  for (int i = 0; i <= stat_count; i++) {
    // A negative length names the stat whose script is shared: -2 points at stat 2. This needs a
    // second pass because the target may come later in the file. A stat naming itself is refused
    // as well, since its own length is negative.
    if (lens[static_cast<size_t>(i)] >= 0) continue;
    long j = -static_cast<long>(lens[static_cast<size_t>(i)]);
    if (j > stat_count) return stat_problem(i, "shares the script of a missing stat");
    if (lens[static_cast<size_t>(j)] < 0) return stat_problem(i, "shares a shared script");
  }
  return "";
}

std::vector<kra_problem> kra_engine_problems(const uint8_t *data, size_t size, bool saved_game) {
  std::vector<kra_problem> out;
  auto file_problem = [&](std::string text) { out.push_back({-1, std::move(text)}); };
  if (size < KRA_HEADER_SIZE) {
    file_problem("the file ends inside its header");
    return out;
  }
  int first = i16_at(data);
  // A first word of -1 is a marker with the count after it; otherwise that word is the count
  // itself. Either way it is the index of the last board.
  int board_count = first == -1 ? i16_at(data + 2) : first;
  if (first < -1) {
    file_problem("not a world file");
    return out;
  }
  if (board_count < 0 || board_count >= KRA_ENGINE_MAX_BOARDS) {
    file_problem("board count " + std::to_string(board_count) + " beyond 0..250");
    return out;
  }
  size_t pos = KRA_HEADER_SIZE;
  for (int i = 0; i <= board_count; i++) {
    // pos never passes size, so the unsigned subtraction cannot wrap.
    if (size - pos < 2) {
      out.push_back({i, "the file ends before it"});
      return out;
    }
    // The cast keeps lengths above 32767 positive: DC FF is 65500, not -36.
    size_t len = static_cast<uint16_t>(i16_at(data + pos));
    pos += 2;
    if (len > KRA_ENGINE_MAX_BOARD_BYTES) {
      out.push_back({i, "longer than 65500 bytes"});
      return out;
    }
    if (size - pos < len) {
      out.push_back({i, "the file ends inside it"});
      return out;
    }
    std::string problem = kra_engine_board_problem(data + pos, len);
    // The walk goes on after this, because len still tells where the next board starts.
    if (!problem.empty()) out.push_back({i, problem});
    pos += len;
  }
  if (saved_game) {
    if (size - pos < KRA_SAVE_BLOCK_SIZE) {
      file_problem("the saved game ends early");
    } else if (int version = i16_at(data + pos); version != KRA_SAVE_VERSION) {
      file_problem("saved game version " + std::to_string(version) + ", not " + std::to_string(KRA_SAVE_VERSION));
    }
  }
  return out;
}

std::string kra_problem_text(const kra_problem &p) {
  return p.board < 0 ? p.text : "board " + std::to_string(p.board) + ": " + p.text;
}
