/*
 * Holds the default messages, settings and palette as constant tables and answers lookups by
 * number or by key. Messages are found by position, settings by the id written in their row, and
 * palette entries by position, with their ids placed in the gap that the keyed settings leave.
 * save_block_default brings the three together with the element records from elements.cpp to fill
 * a complete block. Callers number messages and settings from 1, while the arrays start at 0, so
 * the conversion by one recurs wherever the two meet.
 */
#include "tools/format/settings.h"

#include "tools/format/elements.h"

namespace {

struct message_row {
  const char *key;
  const char *text;
};

// A message's number is its row position plus one, so BOMB.MSG.TOUCH is 1; inserting or moving a
// row would renumber the messages after it. Some texts are halves of a sentence, such as "You now
// have the " and " key.", and the spaces at their inner ends are part of the text. The padding in
// front of the COUNTER labels brings them to equal width.
const message_row MESSAGES[KRA_MESSAGE_COUNT] = {
    {"BOMB.MSG.TOUCH", "Bomb activated!"},
    {"BOMB.SND.TOUCH", "tcf+cf+c"},
    {"BOMB.SND.TICK", "t5"},
    {"BOMB.SND.TOCK", "t8"},
    {"BOMB.SND.EXPLODE", "t+++c-c-c-c-c-c"},
    {"ENERGIZER.MSG.TOUCH", "Energizer - You are invincible"},
    {"ENERGIZER.SND.SONG1", "s.-cd#e"},
    {"ENERGIZER.SND.SONG2", "s.-f+f-fd#c+c-d#ef+f-fd#c+c-d#e"},
    {"ENERGIZER.SND.SONG3", "s.-f+f-fd#c+c-d#ef+f-fd#c+c-d#e"},
    {"ENERGIZER.SND.SONG4", "s.-f+f-fd#c+c-d#e"},
    {"ENERGIZER.SND.END", "s.-c-a#gf#fd#c"},
    {"KEY.MSG.TOUCH1", "You now have the "},
    {"KEY.MSG.TOUCH2", " key."},
    {"KEY.SND.TOUCH", "t+cegcegceg+sc"},
    {"KEY.MSG.FAIL1", "You already have a "},
    {"KEY.MSG.FAIL2", " key!"},
    {"KEY.SND.FAIL", "sc-c"},
    {"DOOR.MSG.TOUCH1", "The "},
    {"DOOR.MSG.TOUCH2", " door is now open."},
    {"DOOR.SND.TOUCH", "tcgbcgb+ic"},
    {"DOOR.MSG.FAIL1", "The "},
    {"DOOR.MSG.FAIL2", " door is locked!"},
    {"DOOR.SND.FAIL", "t--gc"},
    {"AMMO.MSG.TOUCH", "Ammunition - 5 shots per container."},
    {"AMMO.SND.TOUCH", "tcc#d"},
    {"GEM.MSG.TOUCH", "Gems give you Health!"},
    {"GEM.SND.TOUCH", "t+c-gec"},
    {"TORCH.MSG.TOUCH", "Torch - used for lighting in the underground."},
    {"TORCH.SND.TOUCH", "tcase"},
    {"TORCH.SND.END", "tc-c-c"},
    {"INVISIBLE.MSG.TOUCH", "You are blocked by an invisible wall."},
    {"INVISIBLE.SND.TOUCH", "t--dc"},
    {"FOREST.MSG.TOUCH", "A path is cleared through the forest."},
    {"FOREST.SND.TOUCH", "ta"},
    {"FAKE.MSG.TOUCH", "A fake wall - secret passage!"},
    {"WATER.MSG.TOUCH", "Your way is blocked by water."},
    {"WATER.SND.TOUCH", "t+c+c"},
    {"GAMEOVER.MSG", " Game over  -  Press ESCAPE"},
    {"GAMEOVER.SND", "s.-cd#g+c-ga#+dgfg#+cf---w3c"},
    {"CANTSHOOT.MSG", "Can't shoot in this place!"},
    {"OUTOFAMMO.MSG", "You don't have any ammo!"},
    {"PLAYERSHOOT.SND", "t+c-c-c"},
    {"OBJECTSHOOT.SND", "tc-f#"},
    {"NOTDARK.MSG", "Don't need torch - room is not dark!"},
    {"OUTOFTORCHES.MSG", "You don't have any torches!"},
    {"DARKBOARD.MSG", "Room is dark - you need to light a torch!"},
    {"STATDEATH.SND", "t+c---c++++c--c"},
    {"PLAYERHURT.MSG", "Ouch!"},
    {"PLAYERHURT.SND", "t--c+c---c+d#"},
    {"DUPLICATOR.SND", "scdefg"},
    {"DUPEBLOCKED.SND", "t--g#f#"},
    {"PUSH.SND", "t--f"},
    {"RICOCHET.SND", "t9"},
    {"LOWTIMER.MSG", "Running out of time!"},
    {"LOWTIMER.SND", "i.+cfc-f+cfq.c"},
    {"BREAKABLE.SND", "t-c"},
    {"ERROR.MSG", "ERR:"},
    {"ERROR.SND", "++w3c"},
    {"CHEAT.SND", "i-g"},
    {"SCROLL.SND", "tc-c+d-d+e-e+f-f+g-g"},
    {"PASSAGE.SND", "tcegc#fg#df#ad#ga#eg#+c"},
    {"TRANSPORTER.SND", "tc+d-e+f#-g#+a#c+d"},
    {"COUNTER.HEALTH", " Health:"},
    {"COUNTER.AMMO", "   Ammo:"},
    {"COUNTER.TORCHES", "Torches:"},
    {"COUNTER.GEMS", "   Gems:"},
    {"COUNTER.SCORE", "  Score:"},
    {"COUNTER.KEYS", "   Keys:"},
    {"COUNTER.TIME", "   Time:"},
    {"KEYS.TORCH.BIND", "T"},
    {"KEYS.TORCH.LABEL", "Torch"},
    {"KEYS.SOUND.BIND", "B"},
    {"KEYS.SOUND.LABEL.ON", "Be quiet"},
    {"KEYS.SOUND.LABEL.OFF", "Be noisy"},
    {"KEYS.HELP.BIND", "H"},
    {"KEYS.HELP.LABEL", "Help"},
    {"KEYS.SAVE.BIND", "S"},
    {"KEYS.SAVE.LABEL", "Save game"},
    {"KEYS.PAUSE.BIND", "P"},
    {"KEYS.PAUSE.LABEL", "Pause"},
    {"SIDEBAR.PAUSE.MSG", "Pausing..."},
    {"SIDEBAR.TITLEPROMPT", "Pick a command:"},
    {"KEYS.CHEAT.BIND", "?"},
    {"DEFAULT.OBJECT.NAME", "Interaction"},
    {"DEFAULT.SCROLL.NAME", "Scroll"},
    {"SIDEBAR.MOVE.MSG", " Move"},
    {"SIDEBAR.SHOOT.MSG", " Shoot"},
    {"SIDEBAR.SHIFT.MSG", " Shift "},
};

struct setting_row {
  int id;
  const char *key;
  int16_t value;
  const char *meaning;  // for authors
};

// Each row carries its own id, so the lookups do not depend on the order of the rows. Ids 23 to 70
// are left out on purpose, since config_default takes them from PALETTE. With the torch values
// here, a cell 5 columns and 3 rows away gives 1*25 + 2*9 = 43, below 50, and is lit; one 5 rows
// straight up gives 2*25 = 50 and stays dark.
const setting_row SETTINGS[] = {
    {1, "OTHER.ALTCHAR", 1, "the character an energized player shows on odd ticks"},
    {2, "OTHER.OUCHDAMAGE", 10, "health lost per hit"},
    {3, "OTHER.TORCHRATIOX", 1, "torch light: weight of the column distance squared"},
    {4, "OTHER.TORCHRATIOY", 2, "torch light: weight of the row distance squared"},
    {5, "OTHER.TORCHSIZE", 50, "torch light: a cell is lit when RATIOX*dx*dx + RATIOY*dy*dy is below this"},
    {6, "OTHER.BOMBRATIOX", 1, "bomb blast shape, as for the torch"},
    {7, "OTHER.BOMBRATIOY", 2, "bomb blast shape, as for the torch"},
    {8, "OTHER.BOMBSIZE", 50, "bomb blast size, as for the torch"},
    {9, "OTHER.MAXSTATS", 254, "stats a board may hold (at most 255)"},
    {10, "OTHER.MAXOOP", 33, "script commands an object may run per tick"},
    {11, "OTHER.GRACEPERIOD", 0, "ticks the game goes on after health reaches 0"},
    {12, "OTHER.FRIENDLYFIRE", 1, "which bullets hurt objects and scrolls"},
    {13, "THEME.BG.SIDEBAR", 1, "background of the sidebar and of text windows"},
    {14, "THEME.FG.TEXT1", 15, "primary text colour"},
    {15, "THEME.FG.TEXT2", 14, "secondary text colour"},
    {16, "THEME.FG.ALT", 0, "foreground of key boxes"},
    {17, "THEME.BG.ALT1", 7, "background of odd key boxes"},
    {18, "THEME.BG.ALT2", 3, "background of even key boxes"},
    {19, "THEME.FG.SPECIAL", 12, "highlight colour (prompts, selected lines)"},
    {20, "THEME.BLINKING", 1, "1: colours with bit 7 blink; 0: they show a bright background"},
    {21, "OTHER.STARTBOARD", -1, "board a new game starts on; -1: the world's own"},
    {22, "OTHER.EXTRAFLAGS", 1, "1: 99 flag slots, otherwise 10"},
    {71, "OTHER.FOOTSTEPS", 0, "non-zero: a click on every step while sound is on"},
    {72, "OTHER.HIGHSCORES", 30, "length of the high-score list; 0 or less: no high scores"},
};

// Three components per colour, one colour after another: entry 19 is component 1 of colour 6,
// since 19 / 3 is 6 with remainder 1, and its value is 21.
const uint8_t PALETTE[KRA_PALETTE_ENTRIES] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,
};

// In the first 16 words the position is the colour number. The two spellings at the end come last
// so that looking up a colour by number gives GRAY and DKGRAY.
const char *const COLOUR_WORDS[COLOUR_WORD_COUNT] = {
    "BLACK", "DKBLUE", "DKGREEN", "DKCYAN", "DKRED", "DKPURPLE", "BROWN", "GRAY", "DKGRAY",
    "BLUE",  "GREEN",  "CYAN",    "RED",    "PURPLE", "YELLOW",  "WHITE", "GREY", "DKGREY"};

}  // namespace

const char *colour_word(int i) { return i >= 0 && i < COLOUR_WORD_COUNT ? COLOUR_WORDS[i] : nullptr; }

// Expects an index that colour_word accepts. Positions 0 to 15 are their own value, 16 (GREY)
// gives 7 and 17 (DKGREY) gives 8.
int colour_word_value(int i) { return i < 16 ? i : i == 16 ? 7 : 8; }

const char *message_key(int index) {
  // The range test comes before the shift by one, so index 0 gives nullptr and does not reach in
  // front of the table.
  return index >= 1 && index <= KRA_MESSAGE_COUNT ? MESSAGES[index - 1].key : nullptr;
}

const char *message_default(int index) {
  return index >= 1 && index <= KRA_MESSAGE_COUNT ? MESSAGES[index - 1].text : nullptr;
}

// The comparison is exact, so a key in lower case is not found. The result can be passed straight
// to message_key or message_default.
int message_by_key(const std::string &key) {
  for (int i = 0; i < KRA_MESSAGE_COUNT; i++)
    if (key == MESSAGES[i].key) return i + 1;
  return -1;
}

// Palette ids have no row and give nullptr, just like ids outside the range; a caller that lists
// the settings must expect such gaps between 22 and 71.
const char *config_key(int id) {
  for (const setting_row &s : SETTINGS)
    if (s.id == id) return s.key;
  return nullptr;
}

const char *config_meaning(int id) {
  for (const setting_row &s : SETTINGS)
    if (s.id == id) return s.meaning;
  return nullptr;
}

int config_by_key(const std::string &key) {
  for (const setting_row &s : SETTINGS)
    if (key == s.key) return s.id;
  return -1;
}

// Tries the keyed settings first and then the palette range. The value alone does not show whether
// an id exists, because an unknown id gives 0 and several real settings default to 0 too.
int16_t config_default(int id) {
  for (const setting_row &s : SETTINGS)
    if (s.id == id) return s.value;
  // Id 23 becomes entry 0 and id 70 entry 47. Id 42 is entry 19 and gives 21. Ids below 23 without
  // a row turn negative here and fail the range test.
  int entry = id - CONFIG_PALETTE_FIRST_ID;
  return entry >= 0 && entry < KRA_PALETTE_ENTRIES ? PALETTE[entry] : 0;
}

// Takes the entry number, not the setting id: palette_default(19) and config_default(42) read the
// same value.
int16_t palette_default(int entry) {
  return entry >= 0 && entry < KRA_PALETTE_ENTRIES ? PALETTE[entry] : 0;
}

// Sets the settings, palette, elements and messages; version and extra_flags keep what
// kra_save_block itself starts with.
kra_save_block save_block_default() {
  kra_save_block b;
  // Id 1 goes to slot 0. The ids from 23 to 70 put a copy of the base palette into config, and the
  // next loop stores the same values again in the block's separate palette.
  for (int id = 1; id <= KRA_CONFIG_COUNT; id++) b.config[static_cast<size_t>(id - 1)] = config_default(id);
  for (int e = 0; e < KRA_PALETTE_ENTRIES; e++) b.palette[static_cast<size_t>(e)] = palette_default(e);
  // Element ids start at 0, so this index needs no shift, unlike those of the settings and
  // messages.
  for (int i = 0; i < KRA_ELEMENT_COUNT; i++) b.elements[static_cast<size_t>(i)] = element_default(i);
  // The index stays within 1..KRA_MESSAGE_COUNT, so message_default does not return nullptr here.
  for (int i = 1; i <= KRA_MESSAGE_COUNT; i++) b.messages[static_cast<size_t>(i - 1)].set(message_default(i));
  return b;
}
