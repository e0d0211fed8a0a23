// The engine's default element table: names, looks, flags, cycles and
// parameters of the 54 element kinds.  The toolkit uses it for element names
// in the text form, for the defaults of a stat placed on a cell, and as the
// default table of a saved game.
#pragma once

#include "tools/format/world.h"

enum kra_element_id : uint8_t {
  KRA_EMPTY = 0, KRA_EDGE = 1, KRA_DARKNESS = 2, KRA_MONITOR = 3, KRA_PLAYER = 4,
  KRA_PASSAGE = 11, KRA_OBJECT = 36, KRA_SCROLL = 10, KRA_CUSTOMTEXT = 46,
  KRA_WHITETEXT = 53,
};

// The engine names its behaviours by stable identifiers inside the table
// rows (so that a saved game gets them back): an element's own id for its
// draw, tick and touch behaviour, this one for the push touch that movable
// walls share, 0 for none.
constexpr uint32_t ELEMENT_BEHAVIOUR_PUSH = 64;

// The default record of element id 0..53, as the engine's own table starts
// (its behaviours named by the engine's identifiers).
const kra_element_def &element_default(int id);
// "LION" for 41; nullptr above 53.
const char *element_name(int id);
// The id of an element name (case-insensitive), or −1.
int element_by_name(const std::string &name);
bool element_is_text(int id);  // ids 46 and above hold a character in their colour byte
// Whether a cell of this element normally carries a stat (default Cycle ≥ 0).
bool element_has_stat(int id);

// The stat a cell of this element gets when the text form does not say
// otherwise: the element's cycle (0 for elements without one) and
// parameters, no leader or follower, EMPTY underneath, everything else 0.
kra_stat element_stat_template(int id);
