/*
 * Keeps the default element table in a compact form, one row of looks, flag bits and parameters
 * per element id, and expands it once into full kra_element_def records. Names are looked up
 * straight in the compact rows, while element_default and, through it, element_stat_template read
 * the expanded records. The expansion happens on the first request and is shared from then on, so
 * callers get references to one constant table. The row position is the id throughout, and it also
 * becomes the identifier of the element's own behaviours.
 */
#include "tools/format/elements.h"

#include <cctype>

namespace {

// Flags, then the behaviours an element has: DRAW its draw behaviour (and
// HasDraw), TICK and TOUCH its own tick and touch, PUSHED the push touch
// that movable walls share.
enum : uint16_t { SHOOT = 1, PUSH = 2, DARK = 4, PUT = 8, WALK = 16, DRAW = 32, TICK = 64, TOUCH = 128, PUSHED = 256 };

// flags needs 16 bits because PUSHED is 256 and would not fit in a byte. A cycle of -1 marks an
// element that normally has no stat.
struct element_row {
  const char *name;
  uint8_t character, color;
  uint16_t flags;
  int16_t cycle;
  uint8_t p1, p2, p3;
  int16_t score;
};

// The order of the rows is the numbering that worlds store, so a row may be edited but not moved.
// Names must stay upper-case, because element_by_name raises only the letters of its argument.
// PASSAGE has cycle 0, not -1: it carries a stat although it has no TICK.
const element_row ROWS[KRA_ELEMENT_COUNT] = {
    {"EMPTY", 32, 0x70, PUT | WALK, -1, 0, 0, 0, 0},
    {"EDGE", 32, 0, TOUCH, -1, 0, 0, 0, 0},
    {"DARKNESS", 176, 0x07, 0, -1, 0, 0, 0, 0},
    {"MONITOR", 32, 0x07, TICK, 1, 0, 0, 0, 0},
    {"PLAYER", 2, 0x1F, SHOOT | PUSH | DARK | DRAW | TICK, 1, 0, 0, 0, 0},
    {"AMMO", 132, 0x03, PUSH | TOUCH, -1, 5, 0, 0, 0},
    {"TORCH", 157, 0x06, DARK | TOUCH, -1, 1, 200, 0, 0},
    {"GEM", 4, 0, SHOOT | PUSH | TOUCH, -1, 1, 1, 0, 10},
    {"KEY", 12, 0, PUSH | DRAW | TOUCH, -1, 1, 0, 0, 0},
    {"DOOR", 10, 0x0F, DRAW | TOUCH, -1, 0, 0, 0, 0},
    {"SCROLL", 232, 0x0F, PUSH | TICK | TOUCH, 1, 0, 0, 0, 0},
    {"PASSAGE", 240, 0x0F, DARK | TOUCH, 0, 0, 0, 0, 0},
    {"DUPLICATOR", 32, 0x0F, DRAW | TICK, 2, 0, 0, 0, 0},
    {"BOMB", 11, 0, PUSH | DRAW | TICK | TOUCH, 6, 0, 0, 0, 0},
    {"ENERGIZER", 127, 0x05, TOUCH, -1, 75, 0, 0, 0},
    {"STAR", 32, 0x0F, DRAW | TICK | TOUCH, 1, 1, 100, 0, 0},
    {"CLOCKWISE", 32, 0, DRAW | TICK, 3, 0, 0, 0, 0},
    {"COUNTER", 32, 0, DRAW | TICK, 2, 0, 0, 0, 0},
    {"BULLET", 248, 0x0F, SHOOT | TICK | TOUCH, 1, 0, 100, 1, 0},
    {"WATER", 176, 0, PUT | TOUCH, -1, 0, 0, 0, 0},
    {"FOREST", 176, 0x20, TOUCH, -1, 0, 0, 0, 0},
    {"SOLID", 219, 0, 0, -1, 0, 0, 0, 0},
    {"NORMAL", 178, 0, 0, -1, 0, 0, 0, 0},
    {"BREAKABLE", 177, 0, 0, -1, 0, 0, 0, 0},
    {"BOULDER", 254, 0, PUSH | PUSHED, -1, 0, 0, 0, 0},
    {"SLIDERNS", 18, 0, PUSHED, -1, 0, 0, 0, 0},
    {"SLIDEREW", 29, 0, PUSHED, -1, 0, 0, 0, 0},
    {"FAKE", 178, 0, PUT | WALK | TOUCH, -1, 0, 0, 0, 0},
    {"INVISIBLE", 32, 0, TOUCH, -1, 22, 0, 0, 0},
    {"BLINKWALL", 206, 0, TICK, 1, 0, 0, 0, 0},
    {"TRANSPORTER", 32, 0, DRAW | TICK | TOUCH, 2, 0, 0, 0, 0},
    {"LINE", 32, 0, DRAW, -1, 0, 0, 0, 0},
    {"RICOCHET", 42, 0x0A, 0, -1, 0, 0, 0, 0},
    {"BLINKEW", 205, 0, 0, -1, 0, 0, 0, 0},
    {"BEAR", 153, 0x06, SHOOT | PUSH | TICK | TOUCH, 3, 0, 0, 0, 1},
    {"RUFFIAN", 5, 0x0D, SHOOT | PUSH | TICK | TOUCH, 1, 0, 0, 0, 2},
    {"OBJECT", 32, 0, DRAW | TICK | TOUCH, 1, 0, 0, 0, 0},
    {"SLIME", 42, 0, TICK | TOUCH, 3, 0, 0, 0, 0},
    {"SHARK", 94, 0x07, TICK, 3, 0, 0, 0, 0},
    {"SPINNINGGUN", 32, 0, DRAW | TICK, 2, 0, 0, 0, 0},
    {"PUSHER", 32, 0, DRAW | TICK, 4, 0, 0, 0, 0},
    {"LION", 234, 0x0C, SHOOT | PUSH | TICK | TOUCH, 2, 0, 0, 0, 1},
    {"TIGER", 227, 0x0B, SHOOT | PUSH | TICK | TOUCH, 2, 0, 0, 0, 2},
    {"BLINKNS", 186, 0, 0, -1, 0, 0, 0, 0},
    {"HEAD", 233, 0, SHOOT | TICK | TOUCH, 2, 0, 0, 0, 1},
    {"SEGMENT", 79, 0, SHOOT | TICK | TOUCH, 2, 0, 0, 0, 3},
    {"CUSTOMTEXT", 32, 0x08, 0, -1, 0, 0, 0, 0},
    {"BLUETEXT", 32, 0x1F, 0, -1, 0, 0, 0, 0},
    {"GREENTEXT", 32, 0x2F, 0, -1, 0, 0, 0, 0},
    {"CYANTEXT", 32, 0x3F, 0, -1, 0, 0, 0, 0},
    {"REDTEXT", 32, 0x4F, 0, -1, 0, 0, 0, 0},
    {"PURPLETEXT", 32, 0x5F, 0, -1, 0, 0, 0, 0},
    {"YELLOWTEXT", 32, 0x6F, 0, -1, 0, 0, 0, 0},
    {"WHITETEXT", 32, 0x0F, 0, -1, 0, 0, 0, 0},
};

struct default_table {
  std::array<kra_element_def, KRA_ELEMENT_COUNT> defs;
  default_table() {
    for (int i = 0; i < KRA_ELEMENT_COUNT; i++) {
      const element_row &r = ROWS[i];
      kra_element_def &d = defs[static_cast<size_t>(i)];
      d.character = r.character;
      d.color = r.color;
      d.can_shoot = (r.flags & SHOOT) ? 1 : 0;
      d.pushable = (r.flags & PUSH) ? 1 : 0;
      d.see_dark = (r.flags & DARK) ? 1 : 0;
      d.can_put = (r.flags & PUT) ? 1 : 0;
      d.walkable = (r.flags & WALK) ? 1 : 0;
      d.has_draw = (r.flags & DRAW) ? 1 : 0;
      // The id doubles as the behaviour identifier, with 0 for none. EMPTY, whose id is 0, can
      // therefore have no behaviour of its own, and its row sets none of those flags.
      uint32_t id = static_cast<uint32_t>(i);
      d.draw_handler = (r.flags & DRAW) ? id : 0;
      d.tick_handler = (r.flags & TICK) ? id : 0;
      // An element's own touch wins over the shared push. LION gets 41 and BOULDER gets 64, which
      // lies above the highest id, 53, and so cannot be mistaken for an element.
      d.touch_handler = (r.flags & TOUCH) ? id : (r.flags & PUSHED) ? ELEMENT_BEHAVIOUR_PUSH : 0;
      d.cycle = r.cycle;
      d.name.set(r.name);
      d.p1 = r.p1;
      d.p2 = r.p2;
      d.p3 = r.p3;
      d.score_value = r.score;
    }
  }
};

const default_table &table() {
  // Built on the first call and kept until the program ends, which is why element_default may
  // return references into it.
  static const default_table t;
  return t;
}

}  // namespace

const kra_element_def &element_default(int id) {
  // Unknown ids are read as CUSTOMTEXT, so the caller gets a usable record and no error.
  if (id < 0 || id >= KRA_ELEMENT_COUNT) id = KRA_CUSTOMTEXT;
  return table().defs[static_cast<size_t>(id)];
}

const char *element_name(int id) {
  return id >= 0 && id < KRA_ELEMENT_COUNT ? ROWS[id].name : nullptr;
}

int element_by_name(const std::string &name) {
  for (int i = 0; i < KRA_ELEMENT_COUNT; i++) {
    const char *n = ROWS[i].name;
    size_t k = 0;
    // The scan stops at the first difference or at the end of either string. The unsigned char
    // cast is needed because toupper is undefined for negative values, which bytes above 127 can
    // become.
    while (n[k] && k < name.size() &&
           std::toupper(static_cast<unsigned char>(name[k])) == n[k])
      k++;
    // Both strings must end together: "lion" gives 41, while "LIO" and "LIONS" match nothing.
    if (!n[k] && k == name.size()) return i;
  }
  return -1;
}

// Ids above 53 count as text too, in line with the CUSTOMTEXT fallback of element_default.
bool element_is_text(int id) { return id >= KRA_CUSTOMTEXT; }

bool element_has_stat(int id) { return id < KRA_ELEMENT_COUNT && ROWS[id].cycle >= 0; }

kra_stat element_stat_template(int id) {
  const kra_element_def &d = element_default(id);
  kra_stat s;
  // The -1 of a statless element means "no stat" in the table but is not wanted as a running
  // cycle. TORCH thus yields cycle 0 with p1 1 and p2 200.
  s.cycle = d.cycle < 0 ? 0 : d.cycle;
  s.p1 = d.p1;
  s.p2 = d.p2;
  s.p3 = d.p3;
  return s;
}
