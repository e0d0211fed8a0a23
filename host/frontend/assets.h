// Character sets and palettes named on the command line with -l:
// "type:format:file", or a bare file name whose type is guessed from its
// ending, optionally prefixed with "!" to lock the value against later changes.
#pragma once

#include "host/pc/machine_api.h"

// Loads one asset into a machine's display (machine_display). Failures
// print one line on standard error and change nothing. Returns 0 on success
// (including a load that an earlier lock made a no-op), -1 on failure.
int asset_load(display_state *d, const char *asset);
