// Second reading of one board of a world text: legend, map, text lines,
// settings and stats become a board record.
#pragma once

#include <vector>

#include "tools/text/text_values.h"
#include "tools/text/world_source.h"

bool board_parse(parse_context &c, const source_board &src, const std::vector<source_legend> &world_legend,
                 kra_board &out);
