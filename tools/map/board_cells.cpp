/*
 * Works out the character and colour attribute of each playfield cell of a board. board_cells
 * wraps its arguments in a drawer and asks it for the cells row by row. The drawer settles blanks
 * and text cells first, then takes the look from the element table, and goes through draw for
 * elements that have a draw behaviour, which may look at the stat on the cell or at the
 * neighbouring cells. The table comes from the caller, normally from element_table_of, so it can
 * be adjusted before drawing. Nothing is kept between calls.
 */
#include "tools/map/board_cells.h"

#include "tools/format/elements.h"

namespace {

const uint8_t SPINNER[4] = {179, 47, 196, 92};
const uint8_t COUNTER_SPINNER[4] = {92, 196, 47, 179};
const uint8_t LINE_CHARS[16] = {249, 208, 210, 186, 181, 188, 187, 185, 198, 200, 201, 204, 205, 202, 203, 206};
const char TRANSPORTER_NS[] = "^~^-v_v-";
const uint8_t TRANSPORTER_EW[8] = {40, 60, 40, 179, 41, 62, 41, 179};

// Holds references, so the world, board and table must outlive it; board_cells uses it within a
// single call.
struct drawer {
  const kra_world &world;
  const kra_board &board;
  const std::array<kra_element_def, KRA_ELEMENT_COUNT> &elements;

  // An id past the end of the table takes the KRA_CUSTOMTEXT entry instead of reading outside the
  // array.
  const kra_element_def &def(int id) const { return elements[static_cast<size_t>(id < KRA_ELEMENT_COUNT ? id : KRA_CUSTOMTEXT)]; }

  // From 128 up the id itself carries the colour: 143 gives 15. Lower ids take theirs from the
  // table.
  uint8_t colour_of_text(int id) const { return id >= 128 ? static_cast<uint8_t>(id - 128) : def(id).color; }

  // The lowest stat standing at (x, y), as the engine's StatAt finds it.
  const kra_stat *stat_at(int x, int y) const {
    for (const kra_stat &s : board.stats)
      if (s.x == x && s.y == y) return &s;
    return nullptr;
  }

  // Coordinates outside the playfield count as the edge, so a line on the border joins it and
  // board.at is not asked for a cell that does not exist.
  int element_at(int x, int y) const {
    if (x < 1 || x > KRA_WIDTH || y < 1 || y > KRA_HEIGHT) return KRA_EDGE;
    return board.at(x, y).element;
  }

  // Turns a 1-based position into an index from 0 to 7, wrapping both ways: 1 gives 0, 8 gives 7
  // and 0 gives 7. The extra + 8 is needed because % keeps the sign of a negative number.
  static int wrap8(long i) { return static_cast<int>(((i - 1) % 8 + 8) % 8); }

  // The draw behaviours at tick 0; `colour` may change as the engine's do.
  uint8_t draw(int id, int x, int y, uint8_t &colour) const {
    const kra_stat *s = stat_at(x, y);
    switch (id) {
      case KRA_PLAYER: {
        uint8_t ch = world.info.player_char, col = world.info.player_color;
        // Character and colour both zero mean that the world sets no look of its own.
        if (ch == 0 && col == 0) {
          ch = def(KRA_PLAYER).character;
          col = def(KRA_PLAYER).color;
        }
        // Only the cell of stat 0 is recoloured; other player cells keep the tile's colour. With
        // energizer ticks left, the foreground is kept on background 1, so 0x0F becomes 0x1F.
        if (!board.stats.empty() && board.stats[0].x == x && board.stats[0].y == y)
          colour = world.info.energizer_ticks > 0 ? static_cast<uint8_t>((col & 0x0F) + 16) : col;
        return ch;
      }
      case 8: return static_cast<uint8_t>(def(8).character + (colour & 7) * def(8).p2);                 // KEY
      case 9: return static_cast<uint8_t>(def(9).character + ((colour >> 4) & 7) * def(9).p2);          // DOOR
      case 13: return s && s->p1 > 1 ? static_cast<uint8_t>(48 + s->p1) : def(13).character;          // BOMB
      case 12: {                                                                                        // DUPLICATOR
        int p = s ? s->p1 : 0;
        return p == 2 ? 249 : p == 3 ? 248 : p == 4 ? 111 : p == 5 ? 79 : 250;
      }
      case 15:  // STAR
        // Colours step up by one and go back to 9 after 15, so 14 gives 15 and 15 gives 9.
        colour = static_cast<uint8_t>(colour + 1 > 15 ? 9 : colour + 1);
        return SPINNER[0];
      case 16: return SPINNER[0];          // CLOCKWISE
      case 17: return COUNTER_SPINNER[0];  // COUNTER
      case 30: {                           // TRANSPORTER
        if (!s) return static_cast<uint8_t>(TRANSPORTER_NS[0]);
        // A step of -1 gives position 1 and so index 0, '^'; a step of 1 gives position 5 and
        // index 4, 'v'. The east-west table is read in the same way.
        if (s->step_x == 0) return static_cast<uint8_t>(TRANSPORTER_NS[wrap8(2L * s->step_y + 3)]);
        return TRANSPORTER_EW[wrap8(2L * s->step_x + 3)];
      }
      case 31: {  // LINE
        auto joins = [&](int ex, int ey) {
          int e = element_at(ex, ey);
          return e == 31 || e == KRA_EDGE;
        };
        // North adds 1, south 2, west 4 and east 8. Neighbours to the west and east alone make 12,
        // which picks 205 from LINE_CHARS.
        int mask = (joins(x, y - 1) ? 1 : 0) | (joins(x, y + 1) ? 2 : 0) | (joins(x - 1, y) ? 4 : 0) |
                   (joins(x + 1, y) ? 8 : 0);
        return LINE_CHARS[mask];
      }
      case 39: return 24;  // SPINNINGGUN
      case 40:             // PUSHER
        if (!s) return 31;
        return s->step_x == 1 ? 16 : s->step_x == -1 ? 17 : s->step_y == -1 ? 30 : 31;
      case KRA_OBJECT: return s ? s->p1 : def(KRA_OBJECT).character;
      default: return '?';  // the engine's empty draw behaviour
    }
  }

  board_cell cell(int x, int y) const {
    kra_tile t = board.at(x, y);
    if (t.element == KRA_EMPTY) return {' ', 0x0F};
    // In a text cell the tile's two bytes swap roles: the colour byte is the character, and the
    // element number gives the colour.
    if (t.element >= KRA_CUSTOMTEXT) return {t.color, colour_of_text(t.element)};
    const kra_element_def &e = def(t.element);
    if (e.has_draw) {
      // draw may change the colour, so it works on a copy and the board's tile stays as it is.
      uint8_t colour = t.color;
      uint8_t ch = draw(e.draw_handler < KRA_ELEMENT_COUNT ? static_cast<int>(e.draw_handler) : 0, x, y, colour);
      return {ch, colour};
    }
    return {e.character, t.color};
  }
};

}  // namespace

board_picture board_cells(const kra_world &world, const kra_board &board,
                          const std::array<kra_element_def, KRA_ELEMENT_COUNT> &elements) {
  drawer d{world, board, elements};
  board_picture p;
  for (int y = 1; y <= KRA_HEIGHT; y++)
    for (int x = 1; x <= KRA_WIDTH; x++) p[static_cast<size_t>((y - 1) * KRA_WIDTH + x - 1)] = d.cell(x, y);
  return p;
}

std::array<kra_element_def, KRA_ELEMENT_COUNT> element_table_of(const kra_world &world) {
  if (world.is_save) return world.save.elements;
  std::array<kra_element_def, KRA_ELEMENT_COUNT> t;
  for (int i = 0; i < KRA_ELEMENT_COUNT; i++) t[static_cast<size_t>(i)] = element_default(i);
  return t;
}
