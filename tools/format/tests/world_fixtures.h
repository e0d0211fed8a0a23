// Small worlds built in code for the toolkit's tests.
#pragma once

#include "tools/format/elements.h"
#include "tools/format/world.h"

// One board: empty playfield with the player at (30, 12) as stat 0.
inline kra_board fixture_board(const char *name) {
  kra_board b;
  b.name.set(name);
  b.at(30, 12) = {KRA_PLAYER, 0x1F};
  kra_stat player = element_stat_template(KRA_PLAYER);
  player.x = 30;
  player.y = 12;
  b.stats.push_back(player);
  b.info.start_x = 30;
  b.info.start_y = 12;
  return b;
}

inline kra_world fixture_world(int boards = 1) {
  kra_world w;
  w.info.name.set("FIXTURE");
  for (int i = 0; i < boards; i++) w.boards.push_back(fixture_board(i == 0 ? "Title screen" : "Board"));
  return w;
}

inline kra_stat fixture_object(uint8_t x, uint8_t y, const char *script) {
  kra_stat s = element_stat_template(KRA_OBJECT);
  s.x = x;
  s.y = y;
  for (const char *p = script; *p; p++) s.script.push_back(static_cast<uint8_t>(*p == '\n' ? 13 : *p));
  s.data_len = static_cast<int16_t>(s.script.size());
  return s;
}
