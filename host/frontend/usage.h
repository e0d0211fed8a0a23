// The usage text printed by "quon86 -h".
#pragma once
#include <cstdio>

// Writes the usage lines to `out`; `program` is the name as invoked, or
// null/empty, in which case "quon" stands in for it.
void usage_print(std::FILE *out, const char *program);
