// kratool map: a PNG of every board as the engine draws it, and one overview
// picture of how the boards connect.
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "host/pc/machine_api.h"  // the built-in font of the machine
#include "host/record/screenshot.h"
#include "host/record/text_raster.h"
#include "tools/format/elements.h"
#include "tools/format/settings.h"
#include "tools/format/world_io.h"
#include "tools/kratool/commands.h"
#include "tools/map/board_cells.h"
#include "tools/text/text_lex.h"
#include "tools/text/world_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int GLYPH_ROWS = 14;
// One byte per glyph row for 256 characters: 256 * 14 = 3584 bytes.
constexpr size_t FONT_BYTES = 256 * GLYPH_ROWS;

// Colour numbers of the overview's own marks.
constexpr uint8_t EDGE_LINE = 7, PASSAGE_LINE = 14, LABEL = 15;

// What the pictures share beyond the world itself. command_map fills it in order: folder and
// elements must be set before load_palette, which looks for files in the one and may change the
// other.
struct look {
  uint32_t colours[16];
  std::array<kra_element_def, KRA_ELEMENT_COUNT> elements;  // the table in force
  std::vector<uint8_t> world_font;  // empty: the built-in font
  fs::path folder;
};

// The file of that name in the folder, in any letter case (the engine's
// machine finds files so).
std::optional<fs::path> find_file(const fs::path &folder, const std::string &name) {
  // With an error code a folder that cannot be opened yields no entries instead of an exception.
  // An empty path, from a world named without a folder, means the current one.
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(folder.empty() ? "." : folder, ec))
    if (upper(e.path().filename().string()) == upper(name)) return e.path();
  return std::nullopt;
}

// An unreadable file gives an empty vector and a short one stays short; the callers deal with
// both.
std::vector<uint8_t> read_prefix(const fs::path &path, size_t count) {
  std::vector<uint8_t> data;
  std::string error;
  if (!file_read_all(path.string(), data, error)) return {};
  if (data.size() > count) data.resize(count);
  return data;
}

void apply_cfg(const fs::path &folder, const std::string &world, int16_t palette[KRA_PALETTE_ENTRIES],
               std::array<kra_element_def, KRA_ELEMENT_COUNT> &elements);

// The palette the engine sets: the defaults (or a saved game's own), with a
// .PAL file's first 48 bytes over them, each 0..63 component widened as the
// video BIOS widens it.
void load_palette(const kra_world &w, look &l) {
  // The sources are laid over each other in order: defaults, then .CFG, then .PAL, so the .PAL
  // file wins where both set an entry. A saved game uses its stored palette and skips both files.
  int16_t entries[KRA_PALETTE_ENTRIES];
  for (int i = 0; i < KRA_PALETTE_ENTRIES; i++)
    entries[i] = w.is_save ? w.save.palette[static_cast<size_t>(i)] : palette_default(i);
  // This call also changes l.elements, so it has to come before a board is drawn.
  if (!w.is_save) apply_cfg(l.folder, w.info.name.text(), entries, l.elements);
  if (!w.is_save)
    if (auto pal = find_file(l.folder, w.info.name.text() + ".PAL")) {
      std::vector<uint8_t> bytes = read_prefix(*pal, KRA_PALETTE_ENTRIES);
      // A short .PAL file replaces only the entries it reaches.
      for (size_t i = 0; i < bytes.size(); i++) entries[i] = bytes[i];
    }
  for (int c = 0; c < 16; c++) {
    // The top byte is full opacity; red, green and blue follow at shifts 16, 8 and 0. A component
    // of 21 becomes 85, 42 becomes 170 and 63 becomes 255.
    uint32_t rgb = 0xFF000000u;
    for (int k = 0; k < 3; k++) {
      int v = entries[c * 3 + k];
      // A component outside 0..63 falls back to its default, which also keeps the widened value
      // within one byte.
      if (v < 0 || v > 63) v = palette_default(c * 3 + k);
      rgb |= static_cast<uint32_t>(v * 255 / 63) << (16 - 8 * k);
    }
    l.colours[c] = rgb;
  }
}

// What a world's .CFG file changes in the look of its boards, read as the
// engine reads it: palette lines into the base palette, and the CHAR, FG
// and BG of element keys.
int cfg_colour_or_number(const std::string &value) {
  int c = colour_by_name(value);
  if (c >= 0) return c;
  // Otherwise a whole number, or 0 when it is none (the engine's Val).
  char *end = nullptr;
  long v = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
  // end stays null for an empty value, and testing it first avoids reading through it. Digits
  // followed by other characters, such as "12A", count as 0.
  if (!end || *end) v = 0;
  // Keeps the low 16 bits as a signed number: 70000 becomes 4464 and 40000 becomes -25536.
  return static_cast<int16_t>(v & 0xFFFF);
}

void apply_cfg(const fs::path &folder, const std::string &world, int16_t palette[KRA_PALETTE_ENTRIES],
               std::array<kra_element_def, KRA_ELEMENT_COUNT> &elements) {
  auto cfg = find_file(folder, world + ".CFG");
  std::vector<uint8_t> data;
  std::string error;
  if (!cfg || !file_read_all(cfg->string(), data, error)) return;
  int empties = 0;
  for (const std::string &raw : split_lines(std::string(data.begin(), data.end()))) {
    // Only the first 255 bytes of a line are looked at.
    std::string line = raw.substr(0, 255);
    if (line.empty()) {
      // The count runs over the whole file and is not reset by a filled line; the 65th empty line
      // ends the reading.
      if (++empties >= 65) return;
      continue;
    }
    if (line[0] == '#') continue;
    std::string key, value;
    size_t eq = line.find('=');
    // Without an equals sign eq is npos, larger than any index, so the whole line is taken as key.
    // Spaces and other signs drop out and letters become capitals: "Pal. 1" reads as "PAL.1".
    // Characters beyond the twentieth are dropped.
    for (size_t i = 0; i < line.size() && i < eq; i++) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
      if (((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.') && key.size() < 20) key += c;
    }
    // The value keeps a minus sign but no dots or spaces, so "Light Blue" becomes "LIGHTBLUE"
    // before it is looked up as a colour name.
    for (size_t i = eq == std::string::npos ? line.size() : eq + 1; i < line.size(); i++) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') value += c;
    }
    if (key.compare(0, 4, "PAL.") == 0) {
      std::string word = key.substr(4);
      // LOAD starts at colour 0; otherwise the word names or numbers the first colour. PAL.2
      // therefore begins at entry 6, and further numbers run on into the following colours.
      int start = word == "LOAD" ? 0 : cfg_colour_or_number(word);
      if (start < 0 || start > 15 || eq == std::string::npos) continue;
      int entry = start * 3;
      long n = 0;
      bool in_number = false;
      // Reads the raw line, because value has lost the separators between the numbers. The loop
      // goes one step past the last character so that a number at the very end is stored too.
      // "PAL.1=0,0,42" sets entries 3, 4 and 5.
      for (size_t i = eq; i <= line.size(); i++) {
        if (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
          // No further digits are added once n reaches 10000, so a long run of digits cannot
          // overflow it.
          if (n < 10000) n = n * 10 + (line[i] - '0');
          in_number = true;
        } else if (in_number) {
          // Numbers beyond the end of the palette are read and dropped.
          if (entry < KRA_PALETTE_ENTRIES) palette[entry] = static_cast<int16_t>(n);
          entry++, n = 0, in_number = false;
        }
      }
      continue;
    }
    for (int id = 0; id < KRA_ELEMENT_COUNT; id++) {
      std::string prefix = std::string(element_name(id)) + ".";
      // The prefix includes the dot, so an element's name does not match a longer name that begins
      // with it. A key with nothing after the dot, or a line without a value, changes nothing.
      if (key.compare(0, prefix.size(), prefix) != 0 || key.size() == prefix.size() || value.empty()) continue;
      std::string property = key.substr(prefix.size());
      kra_element_def &e = elements[static_cast<size_t>(id)];
      int n = cfg_colour_or_number(value);
      if (property == "CHAR") {
        // Tests the old character, so it must come before the assignment below. An element that
        // was blank and drawn by a behaviour loses that behaviour; otherwise drawer::cell would go
        // on calling it and the new character would not show.
        if (e.character == 32 && e.has_draw) e.has_draw = 0, e.draw_handler = 0;
        e.character = static_cast<uint8_t>(n & 255);
      } else if (property == "FG") {
        // Replaces the foreground and keeps the background: 0x1E with FG 12 becomes 0x1C.
        e.color = static_cast<uint8_t>((n + 16 * (e.color / 16)) & 255);
      } else if (property == "BG") {
        // Replaces the background and keeps the foreground: 0x0E with BG 1 becomes 0x1E.
        e.color = static_cast<uint8_t>(((e.color & 15) + 16 * n) & 255);
      }
    }
  }
}

// An empty result means that there is no such file, which board_font relies on to choose another
// font. A short file is filled up with zeros, so its missing glyph rows are blank and reads stay
// inside the vector.
std::vector<uint8_t> charset(const fs::path &folder, const std::string &name) {
  if (name.empty()) return {};
  auto chr = find_file(folder, name + ".CHR");
  if (!chr) return {};
  std::vector<uint8_t> glyphs = read_prefix(*chr, FONT_BYTES);
  glyphs.resize(FONT_BYTES, 0);
  return glyphs;
}

// A world with its own .CHR uses it on every board; a board named ":NAME"
// then picks NAME.CHR when there is one.
std::vector<uint8_t> board_font(const look &l, const kra_board &b) {
  if (l.world_font.empty()) return {builtin_font_ega, builtin_font_ega + FONT_BYTES};
  std::string name = b.name.text();
  if (!name.empty() && name[0] == ':') {
    std::string set;
    // The name ends at the first character that is neither letter nor digit, or after eight:
    // ":CAVE 2" looks for CAVE.CHR.
    for (size_t i = 1; i < name.size() && set.size() < 8 && std::isalnum(static_cast<unsigned char>(name[i])); i++)
      set += name[i];
    std::vector<uint8_t> own = charset(l.folder, set);
    if (!own.empty()) return own;
  }
  return l.world_font;
}

// One byte per pixel, an index into look::colours, starting as colour 0.
struct picture {
  int width, height;
  std::vector<uint8_t> pixels;
  picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
  // Points outside the picture are ignored, so callers that draw through here need no clipping of
  // their own.
  void set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = c;
  }
  bool write(const fs::path &path, const look &l) const {
    return png_write_indexed(path.string().c_str(), pixels.data(), width, height, l.colours) == 0;
  }
};

picture board_picture_of(const kra_world &w, const kra_board &b, const look &l) {
  board_picture cells = board_cells(w, b, l.elements);
  std::vector<uint8_t> font = board_font(l, b);
  // v points into font, which must stay alive until the last raster_cell.
  text_view v{nullptr, KRA_WIDTH, font.data(), 8, GLYPH_ROWS};
  picture p(KRA_WIDTH * 8, KRA_HEIGHT * GLYPH_ROWS);
  for (int i = 0; i < KRA_CELLS; i++) {
    // The top left pixel of the cell: a step down a cell row skips 14 full pixel rows, a step
    // right skips 8 pixels.
    size_t at = static_cast<size_t>((i / KRA_WIDTH) * GLYPH_ROWS * p.width + (i % KRA_WIDTH) * 8);
    // Blinking cells are drawn with their characters showing.
    uint8_t attr = blink_transform(cells[static_cast<size_t>(i)].attribute, BLINK_PHASE_VISIBLE);
    raster_cell(p.pixels.data() + at, static_cast<size_t>(p.width), v, cells[static_cast<size_t>(i)].character, attr);
  }
  return p;
}

// The overview: each board a small tile (two pixels a cell, in the colour
// that dominates the cell), laid out by the board edges from the start
// board; boards no edge reaches go in rows below.  Grey lines join boards
// that share an edge, yellow lines lead from each passage to its board.
constexpr int CELL_PX = 2, TILE_W = KRA_WIDTH * CELL_PX, TILE_H = KRA_HEIGHT * CELL_PX;
constexpr int GAP_X = 48, GAP_Y = 40, LABEL_H = GLYPH_ROWS + 4;

struct layout {
  std::map<size_t, std::pair<int, int>> at;  // board → grid column, row
  int columns = 0, rows = 0;
};

// Walks the board edges breadth first from the start board, giving each neighbour the grid place
// in its direction. The grid is then shifted to begin at 0, 0, and boards without a place fill the
// rows below.
layout lay_out(const kra_world &w) {
  layout lay;
  std::map<std::pair<int, int>, size_t> taken;
  // A current board outside the list falls back to board 0.
  size_t start = w.info.current_board >= 0 && static_cast<size_t>(w.info.current_board) < w.boards.size()
                     ? static_cast<size_t>(w.info.current_board)
                     : 0;
  // Matches the order of neighbors: up, down, left, right.
  const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
  std::vector<size_t> queue;
  auto place = [&](size_t b, int x, int y) {
    // The first claim wins. When edges do not fit a flat grid, a board whose place is taken is
    // left out here; it may still be placed from another neighbour, or else goes into the rows
    // below.
    if (lay.at.count(b) || taken.count({x, y})) return;
    lay.at[b] = {x, y};
    taken[{x, y}] = b;
    queue.push_back(b);
  };
  place(start, 0, 0);
  // place appends to queue during this loop, so it goes by index; iterators would become invalid
  // when the vector grows.
  for (size_t q = 0; q < queue.size(); q++) {
    auto [x, y] = lay.at[queue[q]];
    for (int d = 0; d < 4; d++) {
      uint8_t n = w.boards[queue[q]].info.neighbors[static_cast<size_t>(d)];
      // A neighbour of 0 means that no board lies that way.
      if (n && n < w.boards.size()) place(n, x + dx[d], y + dy[d]);
    }
  }
  // The start board sits at 0, 0, so zero is a true bound to begin from. Boards to its left or
  // above have negative places until the shift below.
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (auto &[b, xy] : lay.at) {
    min_x = std::min(min_x, xy.first), max_x = std::max(max_x, xy.first);
    min_y = std::min(min_y, xy.second), max_y = std::max(max_y, xy.second);
  }
  for (auto &[b, xy] : lay.at) xy = {xy.first - min_x, xy.second - min_y};
  // At least three columns, so that the unconnected boards of a small world do not form one tall
  // stack.
  lay.columns = std::max(max_x - min_x + 1, 3);
  int row = max_y - min_y + 1, column = 0;
  for (size_t b = 0; b < w.boards.size(); b++) {
    if (lay.at.count(b)) continue;
    lay.at[b] = {column, row};
    if (++column == lay.columns) column = 0, row++;
  }
  // A row begun but not filled still counts. With two grid rows, three columns and four boards
  // left over, row ends at 3 and column at 1, which gives 4 rows.
  lay.rows = row + (column ? 1 : 0);
  return lay;
}

// Bresenham's line in whole numbers, for any slope and direction; both end points are drawn.
void draw_line(picture &p, int x0, int y0, int x1, int y1, uint8_t c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    p.set(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    // Both tests use the same e2, taken before err changes, so that one pass can step in x and y
    // together for a diagonal move.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// raster_cell writes straight into the pixels without the clipping of picture::set. The loop
// therefore stops before a glyph would cross the right border, and the caller must leave 14 rows
// below y.
void draw_text(picture &p, int x, int y, const std::string &bytes, uint8_t colour) {
  // Labels use the built-in font, since a world's .CHR may have replaced the letters with other
  // shapes.
  text_view v{nullptr, 80, builtin_font_ega, 8, GLYPH_ROWS};
  for (size_t i = 0; i < bytes.size() && x + 8 <= p.width; i++, x += 8) {
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x);
    raster_cell(p.pixels.data() + at, static_cast<size_t>(p.width), v, static_cast<uint8_t>(bytes[i]), colour);
  }
}

picture overview(const kra_world &w, const look &l) {
  layout lay = lay_out(w);
  const int pitch_x = TILE_W + GAP_X, pitch_y = TILE_H + LABEL_H + GAP_Y;
  picture p(lay.columns * pitch_x + GAP_X, lay.rows * pitch_y + GAP_Y);
  // The top left pixel of a board's tile, with room for its label above. The first column starts
  // at x = 24 + 24 = 48 and the first row at y = 20 + 18 = 38.
  auto origin = [&](size_t b) {
    auto [gx, gy] = lay.at.at(b);
    return std::pair<int, int>{GAP_X / 2 + gx * pitch_x + GAP_X / 2, GAP_Y / 2 + gy * pitch_y + LABEL_H};
  };
  auto centre = [&](size_t b) {
    auto [x, y] = origin(b);
    return std::pair<int, int>{x + TILE_W / 2, y + TILE_H / 2};
  };
  // Lines first, so that the tiles cover their ends.
  std::set<std::pair<size_t, size_t>> edges;
  // Storing the smaller number first makes an edge recorded by both boards one entry in the set,
  // so its line is drawn once.
  for (size_t b = 0; b < w.boards.size(); b++)
    for (uint8_t n : w.boards[b].info.neighbors)
      if (n && n < w.boards.size() && n != b) edges.insert({std::min<size_t>(b, n), std::max<size_t>(b, n)});
  for (auto [a, b] : edges) {
    auto [x0, y0] = centre(a);
    auto [x1, y1] = centre(b);
    draw_line(p, x0, y0, x1, y1, EDGE_LINE);
  }
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> passages;
  for (size_t b = 0; b < w.boards.size(); b++)
    for (const kra_stat &s : w.boards[b].stats) {
      // The position is checked before the tile is read from the board.
      if (s.x < 1 || s.x > KRA_WIDTH || s.y < 1 || s.y > KRA_HEIGHT) continue;
      // p3 is the board a passage leads to. Passages to a board that does not exist, or to their
      // own, get no line.
      if (w.boards[b].at(s.x, s.y).element != KRA_PASSAGE || s.p3 >= w.boards.size() || s.p3 == b) continue;
      auto [ox, oy] = origin(b);
      passages.push_back({{ox + (s.x - 1) * CELL_PX, oy + (s.y - 1) * CELL_PX}, centre(s.p3)});
    }
  for (auto &[from, to] : passages) draw_line(p, from.first, from.second, to.first, to.second, PASSAGE_LINE);
  for (size_t b = 0; b < w.boards.size(); b++) {
    auto [ox, oy] = origin(b);
    board_picture cells = board_cells(w, w.boards[b], l.elements);
    for (int i = 0; i < KRA_CELLS; i++) {
      const board_cell &c = cells[static_cast<size_t>(i)];
      // These characters show no foreground, so the cell takes its background colour, without the
      // blink bit. Attribute 0x1E gives 1 for a blank and 14 for a letter.
      bool blank = c.character == 0 || c.character == ' ' || c.character == 255;
      uint8_t colour = blank ? static_cast<uint8_t>((c.attribute >> 4) & 7) : static_cast<uint8_t>(c.attribute & 15);
      // k runs over the four pixels of the cell: the remainder is the column and the quotient the
      // row.
      for (int k = 0; k < CELL_PX * CELL_PX; k++)
        p.set(ox + (i % KRA_WIDTH) * CELL_PX + k % CELL_PX, oy + (i / KRA_WIDTH) * CELL_PX + k / CELL_PX, colour);
    }
    for (auto &[from, to] : passages)  // the passages' own ends stay visible
      if (from.first >= ox && from.first < ox + TILE_W && from.second >= oy && from.second < oy + TILE_H)
        p.set(from.first, from.second, PASSAGE_LINE);
    std::string label = std::to_string(b) + " " + w.boards[b].name.text();
    // The label may run on into the gap beside the tile but is cut 8 pixels short of the next one.
    draw_text(p, ox, oy - LABEL_H + 1, label.substr(0, (TILE_W + GAP_X - 8) / 8), LABEL);
  }
  return p;
}

const char USAGE[] = "usage: kratool map WORLD.KRA|WORLD.SAV|WORLD.krt [-o DIR]\n";

}  // namespace

int command_map(const std::vector<std::string> &args) {
  if (args.size() != 1 && !(args.size() == 3 && args[1] == "-o")) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  const std::string &in = args[0];
  kra_world w;
  std::string error;
  // Here the extension counts in any letter case; other files are loaded as compiled worlds or
  // saved games.
  bool text = in.size() > 4 && upper(in.substr(in.size() - 4)) == ".KRT";
  if (!(text ? world_text_load(in, w, error) : kra_load_file(in, w, error))) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  look l;
  l.folder = fs::path(in).parent_path();
  l.elements = element_table_of(w);
  load_palette(w, l);
  l.world_font = charset(l.folder, w.info.name.text());
  // Without -o the pictures go beside the world file.
  fs::path out = args.size() == 3 ? fs::path(args[2]) : l.folder;
  std::error_code ec;
  // A failure is not reported here; the first picture that cannot be written then ends the command
  // with its path.
  fs::create_directories(out.empty() ? "." : out, ec);
  std::string stem = fs::path(in).stem().string();
  // Stops at the first picture that fails; those already written stay. For town.krt the names run
  // town-board0.png, town-board1.png and so on.
  for (size_t b = 0; b < w.boards.size(); b++) {
    fs::path file = out / (stem + "-board" + std::to_string(b) + ".png");
    if (!board_picture_of(w, w.boards[b], l).write(file, l)) {
      std::fprintf(stderr, "kratool: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  fs::path file = out / (stem + "-overview.png");
  if (!overview(w, l).write(file, l)) {
    std::fprintf(stderr, "kratool: cannot write %s\n", file.string().c_str());
    return 1;
  }
  return 0;
}
