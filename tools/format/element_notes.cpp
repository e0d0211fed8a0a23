/*
 * Supplies the author-facing description of an element from a fixed table indexed by element id.
 * element_note_of turns the id into a row number and hands back a reference to that row, so no
 * text is copied and the result stays valid while the program runs. The table has to keep the
 * numbering of the element table in elements.cpp, because nothing but the id joins the two. Both
 * strings of a row are literals, and a row with no stat fields to mention holds an empty string
 * rather than a null pointer.
 */
#include "tools/format/element_notes.h"

#include "tools/format/world.h"

namespace {

// The row number is the element id: row 4 is the player and row 41 the lion, as in ROWS of
// elements.cpp. The array size turns a surplus row into a compile error, but a missing row would
// leave null pointers at the end and a swapped pair would compile unnoticed. P1 and P2 in a
// summary are the element's own parameters, while p1 and p2 in the second string belong to a
// single stat. Where a firing rate mentions +128 the two are added, so rate 5 with stars is 133.
const element_note NOTES[KRA_ELEMENT_COUNT] = {
    {"nothing: the floor", ""},
    {"the board's border; walking into it leads to the neighbouring board", ""},
    {"what unlit cells of a dark board show", ""},
    {"stands in for the player on the title board", ""},
    {"the player; stat 0 of every board", ""},
    {"ammunition: P1 shots per pickup (element table)", ""},
    {"a torch: P1 torches per pickup, P2 burn time (element table)", ""},
    {"a gem: P1 gems, P2 health and SCOREVALUE points per pickup (element table)", ""},
    {"a key of its colour's foreground; P1 (element table) is how many of one colour the player may carry", ""},
    {"a door, opened with the key of its colour's background", ""},
    {"a scroll: touching it shows its script's text once", "script"},
    {"leads to another board, onto the passage of the same colour there", "to (the board)"},
    {"copies the cell on one side to the other", "step (the side it copies from), p2 (speed 0..8)"},
    {"a bomb; touched it is lit, counts down and blasts", "p1 (0 unlit, else the count)"},
    {"makes the player invincible for P1 ticks (element table)", ""},
    {"a thrown star, spinning toward the player", "p1 (0 player's, 1 enemy's), p2 (life), step"},
    {"conveyor turning the cells around it clockwise", ""},
    {"conveyor turning the cells around it anticlockwise", ""},
    {"a flying bullet", "p1 (0 player's, 1 enemy's), p2 (life), step"},
    {"water: blocks walkers, lets bullets over", ""},
    {"forest: cleared as the player walks in", ""},
    {"solid wall", ""},
    {"normal wall", ""},
    {"breakable wall: shots destroy it", ""},
    {"a boulder the player pushes any way", ""},
    {"a slider pushed north and south only", ""},
    {"a slider pushed east and west only", ""},
    {"fake wall: looks like a wall, walked through", ""},
    {"invisible wall: shows as P1 (element table) when touched", ""},
    {"blink wall: fires a beam in its step direction on and off", "step (beam direction), p1 (start delay), p2 (period)"},
    {"transporter: sends what enters it to the next transporter facing back", "step (the direction it sends)"},
    {"line wall, joining its neighbours", ""},
    {"ricochet: turns bullets aside", ""},
    {"blink wall beam, east-west", ""},
    {"bear: charges when the player comes close", "p1 (sensitivity 0..8)"},
    {"ruffian: runs in bursts", "p1 (intelligence 0..9), p2 (resting time 0..8)"},
    {"a scripted object", "char, script or script-file or shares, cycle, step, p2 (1 locked)"},
    {"slime: spreads, leaving breakable walls", "p2 (spreading delay)"},
    {"shark: swims in water after the player", "p1 (intelligence 0..9)"},
    {"spinning gun: shoots at the player", "p1 (intelligence 0..9), p2 (firing rate 0..8, +128 stars)"},
    {"pusher: moves in its step direction, pushing what is ahead", "step (direction)"},
    {"lion: wanders and hunts the player", "p1 (intelligence 0..9)"},
    {"tiger: a lion that shoots", "p1 (intelligence 0..9), p2 (firing rate 0..8, +128 stars)"},
    {"blink wall beam, north-south", ""},
    {"centipede head, leading its segments", "p1 (intelligence 0..9), p2 (deviance 0..8), step"},
    {"centipede segment", "leader, follower"},
    {"text in the colour of this element; the cell's colour byte is the character", ""},
    {"white text on blue", ""},
    {"white text on green", ""},
    {"white text on cyan", ""},
    {"white text on red", ""},
    {"white text on purple", ""},
    {"white text on brown", ""},
    {"white text on black", ""},
};

}  // namespace

const element_note &element_note_of(int id) {
  // An id outside the table gets the last row, 53, so -1 and 54 both yield the note for white text
  // on black. A caller that must tell unknown ids apart has to check the range first.
  return NOTES[id >= 0 && id < KRA_ELEMENT_COUNT ? id : KRA_ELEMENT_COUNT - 1];
}
