// The plain numeric fields of the world text form, one table per record, so
// that the dumper and the parser name each field in one place.  Fields with
// their own syntax (strings, board references, pairs, scripts) are handled
// by the dumper and the parser directly.
#pragma once

#include <cstdint>

#include "tools/format/world.h"

// Each row ties a key of the text form to a pointer to the member that holds its value, so one
// loop over a table can print or fill the listed fields through `record.*member`. The tables are
// split by record and by integer width because the type of a member pointer fixes both. Renaming a
// key changes the text form itself, while the order of rows matters just to code that walks a
// table in order.
template <class R> struct i16_field {
  const char *key;
  int16_t R::*member;
};
// The member holds 0..255, so a number read as a wider type has to be range checked before it is
// stored, or the assignment drops its high bits.
template <class R> struct u8_field {
  const char *key;
  uint8_t R::*member;
};

inline constexpr i16_field<kra_world_info> WORLD_I16[] = {
    {"ammo", &kra_world_info::ammo},
    {"gems", &kra_world_info::gems},
    {"health", &kra_world_info::health},
    {"torches", &kra_world_info::torches},
    {"torch-ticks", &kra_world_info::torch_ticks},
    {"energizer-ticks", &kra_world_info::energizer_ticks},
    {"score", &kra_world_info::score},
    {"board-time-sec", &kra_world_info::board_time_sec},
    {"board-time-hsec", &kra_world_info::board_time_hsec},
};
inline constexpr u8_field<kra_world_info> WORLD_U8[] = {
    {"player-char", &kra_world_info::player_char},
    {"is-save", &kra_world_info::is_save},
    {"death-ticks", &kra_world_info::death_ticks},
};

inline constexpr i16_field<kra_board_info> BOARD_I16[] = {
    {"time-limit", &kra_board_info::time_limit_sec},
    {"tick-counter", &kra_board_info::tick_counter},
};
inline constexpr u8_field<kra_board_info> BOARD_U8[] = {
    {"max-shots", &kra_board_info::max_shots},
    {"dark", &kra_board_info::is_dark},
    {"reenter", &kra_board_info::reenter_when_zapped},
};
// Keys without member pointers: position 0 is north, 1 south, 2 west and 3 east, so code that
// indexes this array depends on the order.
inline constexpr const char *NEIGHBOR_KEYS[4] = {"north", "south", "west", "east"};

inline constexpr i16_field<kra_stat> STAT_I16[] = {
    {"cycle", &kra_stat::cycle},
    {"follower", &kra_stat::follower},
    {"leader", &kra_stat::leader},
    {"array-index", &kra_stat::array_index},
    {"data-pos", &kra_stat::data_pos},
};
inline constexpr u8_field<kra_stat> STAT_U8[] = {
    {"p1", &kra_stat::p1},
    {"p2", &kra_stat::p2},
    {"p3", &kra_stat::p3},
    {"else-flag", &kra_stat::else_flag},
    {"reserved", &kra_stat::reserved},
};

inline constexpr i16_field<kra_element_def> ELEMENT_I16[] = {
    {"cycle", &kra_element_def::cycle},
    {"score", &kra_element_def::score_value},
};
// Keys need to differ just among the tables of one record: "p1" stands here and in STAT_U8, and
// "cycle" in both ELEMENT_I16 and STAT_I16.
inline constexpr u8_field<kra_element_def> ELEMENT_U8[] = {
    {"char", &kra_element_def::character}, {"color", &kra_element_def::color},
    {"canshoot", &kra_element_def::can_shoot}, {"pushable", &kra_element_def::pushable},
    {"seedark", &kra_element_def::see_dark}, {"canput", &kra_element_def::can_put},
    {"walkable", &kra_element_def::walkable}, {"hasdraw", &kra_element_def::has_draw},
    {"p1", &kra_element_def::p1}, {"p2", &kra_element_def::p2},
    {"p3", &kra_element_def::p3},
};
// No template here, since the element definition is the one record with a 32-bit table.
struct u32_element_field {
  const char *key;
  uint32_t kra_element_def::*member;
};
inline constexpr u32_element_field ELEMENT_U32[] = {
    {"draw", &kra_element_def::draw_handler},
    {"tick", &kra_element_def::tick_handler},
    {"touch", &kra_element_def::touch_handler},
};
