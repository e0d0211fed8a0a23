// First reading of a world text: the lines sorted into sections, entries,
// legend lines, map rows and scripts, each remembering its line number.  The
// meaning of entries is worked out afterwards (world_parse.cpp and
// board_parse.cpp), when every board's name is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct source_entry {
  std::string key;   // as written, e.g. "max-shots", "element LION"
  std::string rest;  // text after the "="
  int line = 0;
};

struct source_legend {
  uint32_t ch = 0;   // the map character
  std::string rest;  // element, look and stat fields
  int line = 0;
};

struct source_stat {
  int line = 0;
  std::string where;  // "'c'" or "x,y"
  std::vector<source_entry> entries;
  bool has_script = false;
  bool noeol = false;
  int script_line = 0;
  std::vector<std::string> script_lines;
};

struct source_board {
  int line = 0;
  std::string name;  // the header's string, still escaped
  std::vector<source_entry> entries;
  std::vector<source_legend> legend;
  bool has_map = false;
  int map_line = 0;
  std::vector<std::string> rows;  // 25 when has_map
  std::vector<source_entry> texts;  // "text" lines: rest = "x,y ELEMENT "…""
  std::vector<source_stat> stats;
};

struct world_source {
  std::vector<source_entry> world;
  std::vector<source_legend> legend;
  std::vector<source_board> boards;
  bool has_save = false;
  std::vector<source_entry> save;
};

// Fails with "LINE: message" (the caller adds the file name).
bool world_source_read(const std::string &text, world_source &out, std::string &error);
