// The colour text page as the display adapter holds it in memory: where it
// starts, how many rows it has and how many bytes it takes (25 rows of 80
// character and attribute pairs). The PC services write it, the front end
// and the recorders read it; every one of them takes its measures from here.
#pragma once

#include <cstdint>

constexpr uint32_t TEXT_PAGE_LINEAR = 0xB8000;  // segment B800h
constexpr int TEXT_ROWS = 25;
constexpr int TEXT_PAGE_BYTES = 4000;
