/*
 * Turns the text of a key script into a list of commands, one for each line that is neither blank
 * nor a comment, and stops at the first line it cannot accept. A line is split into words and at
 * most one quoted string, and its first word picks the command: a number means a key or text to
 * type, anything else must be a known command word. Counts, names and characters are checked here,
 * so the runner can carry out the commands without checking them again.
 */
#include "tools/runner/key_script.h"

#include "tools/text/text_lex.h"

namespace {

// Returns false so that a caller can set the error and give up in one return statement.
bool fail(std::string &error, const std::string &path, int line, const std::string &msg) {
  error = path + ":" + std::to_string(line) + ": " + msg;
  return false;
}

bool ticks_of(const std::string &w, int &ticks) {
  long v;
  // A count may be 0 but not negative, and the upper bound keeps it within an int. A word that
  // also reads as a character literal is refused, even though it parses as a number.
  if (!parse_number(w, v) || v < 0 || v > 100000000 || char_literal_value(w) >= 0) return false;
  ticks = static_cast<int>(v);
  return true;
}

// A name for an output file: letters, digits, "-", "_" and "." only, so a
// script cannot write outside the output folder.
bool plain_name(const std::string &w) {
  // Refusing a leading dot rules out "." and "..", which the character test below would let
  // through.
  if (w.empty() || w[0] == '.') return false;
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

}  // namespace

bool key_script_parse(const std::string &text, const std::string &path, std::vector<script_command> &out,
                      std::string &error) {
  out.clear();
  int line = 0;
  for (const std::string &raw : split_lines(text)) {
    // Counted before blank and comment lines are skipped, so messages give the line as an editor
    // shows it.
    line++;
    std::string t = trim(raw);
    if (t.empty() || t[0] == '#') continue;
    t = strip_comment(t);
    text_tokens tok;
    std::string err;
    if (!tokenize(t, tok, err)) return fail(error, path, line, err);
    const std::vector<std::string> &w = tok.words;
    script_command c;
    c.op = script_op::wait;
    c.line = line;
    std::string op = w.empty() ? "" : w[0];
    size_t want_words = 2;
    bool want_string = false;
    // The quoted string decides between the two forms: 10 "abc" has one word and a string and is
    // text to type, while 10 UP has two words and is a key.
    if (!w.empty() && ticks_of(w[0], c.ticks)) {
      if (tok.has_string) {
        c.op = script_op::type;
        want_words = 1;
        want_string = true;
      } else {
        c.op = script_op::key;
        if (w.size() != 2 || !key_from_name(w[1], c.key))
          return fail(error, path, line, w.size() == 2 ? "\"" + w[1] + "\" is not a key name" : "write: TICKS KEY");
      }
    } else if (op == "wait" || op == "stop") {
      c.op = op == "wait" ? script_op::wait : script_op::stop;
      if (w.size() != 2 || tok.has_string || !ticks_of(w[1], c.ticks))
        return fail(error, path, line, op + " takes a number of timer ticks");
    } else if (op == "kill") {
      c.op = script_op::kill;
      if (w.size() != 2 || tok.has_string || !ticks_of(w[1], c.ticks))
        return fail(error, path, line, "kill takes a number of instructions");
    } else if (op == "hold" || op == "release") {
      c.op = op == "hold" ? script_op::hold : script_op::release;
      std::string m = w.size() == 2 ? upper(w[1]) : "";
      // Any other word, or a wrong number of words, gives 0, which the next line refuses.
      c.key.shift_state = m == "SHIFT" ? SHIFT_LEFT : m == "CTRL" ? SHIFT_CTRL : m == "ALT" ? SHIFT_ALT : 0;
      if (!c.key.shift_state || tok.has_string) return fail(error, path, line, op + " takes SHIFT, CTRL or ALT");
    } else if (op == "screen" || op == "png" || op == "gif" || op == "expect") {
      c.op = op == "screen" ? script_op::screen : op == "png" ? script_op::png : op == "gif" ? script_op::gif : script_op::expect;
      if (w.size() != 2 || tok.has_string || (c.op != script_op::expect && !plain_name(w[1])))
        return fail(error, path, line, op + " takes a file name (letters, digits, - _ .)");
      c.text = w[1];
    } else if (op == "copy") {
      c.op = script_op::copy;
      // Only the new name is held to plain characters; the file to read may have a folder in its
      // path.
      if (w.size() != 3 || tok.has_string || !plain_name(w[2]))
        return fail(error, path, line, "copy takes a file and a name for it (letters, digits, - _ .)");
      c.text = w[1];
      c.target = w[2];
    } else if (op == "contains") {
      c.op = script_op::contains;
      want_words = 1;
      want_string = true;
    } else {
      return fail(error, path, line, "unknown command \"" + op + "\"");
    }
    if (want_string) {
      if (w.size() != want_words || !tok.has_string)
        return fail(error, path, line, op.empty() ? "write: TICKS \"text\"" : op + " takes a \"text\"");
      if (!text_unescape(tok.string, c.text, err)) return fail(error, path, line, err);
      if (c.op == script_op::type) {
        // Every character is tried now, because the runner's type step ignores the result of
        // key_from_char.
        for (unsigned char ch : c.text) {
          key_code k;
          if (!key_from_char(ch, k)) return fail(error, path, line, "no key types \"" + std::string(1, static_cast<char>(ch)) + "\"");
        }
      }
    }
    out.push_back(c);
  }
  return true;
}
