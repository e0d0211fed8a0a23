/*
 * Examines a loaded world and returns messages about its name, players, passages, script labels
 * and unreachable boards. author_warnings goes through the boards in order, handing each to
 * check_sends for its scripts, and ends with a search over edges and passages from the start
 * board. check_sends first gathers the names and labels of all scripts on a board and only then
 * judges the sends, because a script may address an object that comes later in the list.
 */
#include "tools/check/author_warnings.h"

#include <set>

#include "tools/format/elements.h"
#include "tools/text/text_lex.h"

namespace {

// The words that are commands of the script language: anything else after
// "#" is a label the object sends (itself, or others with "target:").  A
// test holds it to the engine's own registry of commands.
const char *const COMMANDS[] = {
    "GO", "TRY", "WALK", "IDLE", "END", "RESTART", "SEND", "LOCK", "UNLOCK", "SHOOT", "THROWSTAR", "PUT",
    "CHANGE", "BECOME", "DIE", "CHAR", "CYCLE", "PLAY", "BGPLAY", "BIND", "IF", "ELSE", "AND", "THEN",
    "GIVE", "TAKE", "SET", "CLEAR", "ZAP", "RESTORE", "ENDGAME", "RUN", "RUNWITH", "OUT", "XOUT", "LOAD",
    "WRITE", "PALETTE", "PLAYER", "STARTGAME", "SAVEGAME", "LOADGAME", "STEP", "PSET", "EDGE", "BOARD",
    "DUPLICATE", "SHOVE", "COLOR"};

// Labels that need no line: the engine's own meaning for them.
bool built_in_label(const std::string &label) { return label == "RESTART" || label == "END"; }


// One object's script as the send check needs it. Objects sharing a script get a view each, with
// their own stat index but the same name and labels.
struct script_view {
  int stat;
  std::string name;               // after "@" on the first line, upper case
  std::string shown;              // the same as written
  std::set<std::string> labels;   // upper case, zapped ones included
  std::vector<std::string> lines;
};

// Byte 13 separates lines. The result has at least one line, even for an empty script, and a
// closing 13 leaves an empty last line; the index in this list becomes the warning's script_line.
std::vector<std::string> split_script(const std::vector<uint8_t> &bytes) {
  std::vector<std::string> lines(1);
  for (uint8_t b : bytes) {
    if (b == 13)
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(b);
  }
  return lines;
}

// Without a separator find_first_of returns npos and the whole string is taken. "Guard tower"
// gives "GUARD".
std::string first_word(const std::string &s) {
  size_t end = s.find_first_of(" \t;");
  return upper(s.substr(0, end));
}

// A negative data_len refers to another stat by index: -3 means the script of stat 3. The
// reference is followed one step, so the stat it names must hold a script itself. Zero or a bad
// index gives nullptr. The pointer refers into the board and lives as long as it does.
const std::vector<uint8_t> *script_of(const kra_board &b, size_t i) {
  const kra_stat &s = b.stats[i];
  if (s.data_len > 0) return &s.script;
  size_t j = static_cast<size_t>(-static_cast<long>(s.data_len));
  if (s.data_len < 0 && j < b.stats.size() && b.stats[j].data_len > 0) return &b.stats[j].script;
  return nullptr;
}

void check_sends(const kra_world &w, int bi, std::vector<author_warning> &out) {
  const kra_board &b = w.boards[static_cast<size_t>(bi)];
  std::vector<script_view> views;
  // Stat 0 is the player's, so neither its labels nor its sends are looked at.
  for (size_t i = 1; i < b.stats.size(); i++) {
    const std::vector<uint8_t> *bytes = script_of(b, i);
    if (!bytes) continue;
    script_view v{static_cast<int>(i), "", "", {}, split_script(*bytes)};
    if (!v.lines.empty() && !v.lines[0].empty() && v.lines[0][0] == '@') {
      v.shown = trim(v.lines[0].substr(1));
      v.name = first_word(v.shown);
    }
    for (const std::string &l : v.lines)
      if (!l.empty() && (l[0] == ':' || l[0] == '\'')) v.labels.insert(first_word(l.substr(1)));
    views.push_back(std::move(v));
  }
  for (const script_view &v : views) {
    const kra_stat &s = b.stats[static_cast<size_t>(v.stat)];
    if (s.data_len <= 0) continue;  // a shared script is checked once, at its owner
    for (size_t n = 0; n < v.lines.size(); n++) {
      const std::string &l = v.lines[n];
      if (l.empty() || l[0] != '#') continue;
      std::vector<std::string> words;
      std::string word;
      // The added space ends the last word, which would otherwise never be pushed. "#then send
      // guard:open" gives THEN, SEND and GUARD:OPEN.
      for (char c : l.substr(1) + " ")
        if (c == ' ' || c == '\t') {
          if (!word.empty()) words.push_back(upper(word));
          word.clear();
        } else {
          word += c;
        }
      size_t k = 0;
      // After an optional THEN, an explicit SEND makes the next word a label even if it is also a
      // command: "#SEND GO" sends GO, while "#GO" is skipped as a command. A word that is no
      // command is itself the label, as in "#TOUCH".
      if (k < words.size() && words[k] == "THEN") k++;
      if (k < words.size() && words[k] == "SEND") k++;
      else if (k >= words.size() || script_command_word(words[k])) continue;
      if (k >= words.size() || words[k] == "/") continue;
      std::string sent = words[k], target, label = sent;
      size_t colon = sent.find(':');
      if (colon != std::string::npos) target = sent.substr(0, colon), label = sent.substr(colon + 1);
      if (built_in_label(label)) continue;
      bool found = false, named = false;
      for (const script_view &o : views) {
        // Without a colon the message goes to the sender alone. A named target reaches all objects
        // of that name, and one of them having the label is enough.
        bool addressed = colon == std::string::npos ? o.stat == v.stat
                         : target == "ALL"          ? true
                         : target == "OTHERS"       ? o.stat != v.stat
                         : target == "SELF"         ? o.stat == v.stat
                                                    : o.name == target;
        named = named || addressed;
        found = found || (addressed && o.labels.count(label));
      }
      if (found) continue;
      // The sender is called by its name as written, or by its cell if it has none. The message
      // then depends on whether the label is missing on the sender, no object matches the target,
      // or the matching ones lack the label.
      std::string who = v.name.empty() ? "the object at " + std::to_string(s.x) + "," + std::to_string(s.y)
                                       : "@" + v.shown;
      std::string what = colon == std::string::npos ? who + " sends itself \"" + label + "\" but has no :" + label
                         : !named ? who + " sends \"" + sent + "\" but no object on the board is named " + target
                                  : who + " sends \"" + sent + "\" but no object it reaches has :" + label;
      out.push_back({bi, s.x, s.y, v.stat, static_cast<int>(n), "board " + std::to_string(bi) + ": " + what});
    }
  }
}

std::string colour_text(uint8_t c) { return format_colour(c); }

}  // namespace

bool script_command_word(const std::string &word) {
  // The comparison is exact, which is why check_sends puts its words in upper case first.
  for (const char *c : COMMANDS)
    if (word == c) return true;
  return false;
}

std::vector<author_warning> author_warnings(const kra_world &w) {
  std::vector<author_warning> out;
  std::string name = w.info.name.text();
  if (name.size() > 8)
    out.push_back({-1, 0, 0, -1, -1,
                   "the world's name " + name + " is longer than 8 characters; the engine looks for its .CFG, .INI, "
                   ".HLP, .PAL and .CHR files (and players for the world file) by DOS names of at most 8"});
  int count = static_cast<int>(w.boards.size());
  for (int bi = 0; bi < count; bi++) {
    const kra_board &b = w.boards[static_cast<size_t>(bi)];
    std::string at = "board " + std::to_string(bi) + ": ";
    // The range tests come before b.at so that a stat standing off the board is never used to look
    // up a cell.
    bool has_player = !b.stats.empty() && b.stats[0].x >= 1 && b.stats[0].x <= KRA_WIDTH && b.stats[0].y >= 1 &&
                      b.stats[0].y <= KRA_HEIGHT && b.at(b.stats[0].x, b.stats[0].y).element == KRA_PLAYER;
    if (!has_player) out.push_back({bi, 0, 0, -1, -1, at + "there is no player (a PLAYER cell where stat 0 stands)"});
    for (const kra_stat &s : b.stats) {
      if (s.x < 1 || s.x > KRA_WIDTH || s.y < 1 || s.y > KRA_HEIGHT) continue;
      const kra_tile &t = b.at(s.x, s.y);
      // p3 is the number of the destination board. A number past the last board is passed over
      // without a warning.
      if (t.element != KRA_PASSAGE || s.p3 >= w.boards.size()) continue;
      const kra_board &to = w.boards[s.p3];
      bool matched = false;
      for (const kra_tile &other : to.tiles) matched = matched || (other.element == KRA_PASSAGE && other.color == t.color);
      if (!matched)
        out.push_back({bi, s.x, s.y, -1, -1,
                       at + "the passage at " + std::to_string(s.x) + "," + std::to_string(s.y) + " leads to board " +
                           std::to_string(s.p3) + ", which has no passage of its colour (" + colour_text(t.color) +
                           ") to arrive on"});
    }
    check_sends(w, bi, out);
  }
  // Reachability from the start board by edges and passages; the title
  // board is shown, not played, so it needs no way in.
  int start = w.info.current_board >= 0 && w.info.current_board < count ? w.info.current_board : 0;
  std::vector<bool> reached(static_cast<size_t>(count), false);
  std::vector<int> queue{start};
  reached[static_cast<size_t>(start)] = true;
  // The queue grows while it is read, so the loop goes by index; push_back may move the elements
  // and would invalidate iterators.
  for (size_t q = 0; q < queue.size(); q++) {
    const kra_board &b = w.boards[static_cast<size_t>(queue[q])];
    std::vector<int> next(b.info.neighbors.begin(), b.info.neighbors.end());
    for (const kra_stat &s : b.stats)
      if (s.x >= 1 && s.x <= KRA_WIDTH && s.y >= 1 && s.y <= KRA_HEIGHT && b.at(s.x, s.y).element == KRA_PASSAGE)
        next.push_back(s.p3);
    // Boards are marked when queued, so loops between boards end and none is queued twice. If
    // board 1 leads to 2, and 2 back to 1 and on to 3, the queue becomes 1, 2, 3. Destination 0 is
    // not followed.
    for (int n : next)
      if (n > 0 && n < count && !reached[static_cast<size_t>(n)]) reached[static_cast<size_t>(n)] = true, queue.push_back(n);
  }
  // These warnings come after those of all the boards, since the search has to be complete before
  // a board can be called unreachable.
  for (int bi = 1; bi < count; bi++)
    if (!reached[static_cast<size_t>(bi)])
      out.push_back({bi, 0, 0, -1, -1,
                     "board " + std::to_string(bi) + ": no edge or passage leads here from the start board " +
                         std::to_string(start)});
  return out;
}
