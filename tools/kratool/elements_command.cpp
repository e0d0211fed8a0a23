// kratool elements: every element's name, number, look, whether its cells
// carry a stat, and the stat fields its behaviour reads; --markdown writes
// the same table for the authors' reference.
#include <cstdio>

#include "tools/format/cp437.h"
#include "tools/format/element_notes.h"
#include "tools/format/elements.h"
#include "tools/kratool/commands.h"
#include "tools/text/text_lex.h"

namespace {

std::string look(const kra_element_def &d) {
  return d.color ? format_colour(d.color) : "the cell's colour";
}

std::string glyph(const kra_element_def &d, int id) {
  if (element_is_text(id)) return "text";
  if (d.has_draw) return "drawn";
  std::string s;
  utf8_append(s, d.character == 32 ? 0x2420 : cp437_to_unicode(d.character));  // ␠ for a blank
  return s;
}

std::string stat_word(const kra_element_def &d) {
  return d.cycle < 0 ? "no" : "cycle " + std::to_string(d.cycle);
}

}  // namespace

int command_elements(const std::vector<std::string> &args) {
  bool markdown = args.size() == 1 && args[0] == "--markdown";
  if (!args.empty() && !markdown) {
    std::fputs("usage: kratool elements [--markdown]\n", stderr);
    return 2;
  }
  if (markdown) {
    std::puts("| Id | Name | Shows | Colour | Stat | Fields it uses | What it is |");
    std::puts("|---|---|---|---|---|---|---|");
  } else {
    std::printf("%-3s %-12s %-5s %-22s %-8s %s\n", "id", "name", "shows", "colour", "stat", "fields it uses");
  }
  for (int id = 0; id < KRA_ELEMENT_COUNT; id++) {
    const kra_element_def &d = element_default(id);
    const element_note &n = element_note_of(id);
    std::string g = glyph(d, id);
    if (markdown) {
      std::printf("| %d | `%s` | %s | %s | %s | %s | %s |\n", id, element_name(id), g.c_str(), look(d).c_str(),
                  stat_word(d).c_str(), *n.fields ? n.fields : "—", n.summary);
    } else {
      // Pad by characters, not bytes: the glyph may take several bytes.
      std::string padded = g + std::string(g.size() < 5 ? 5 - utf8_length(g) : 0, ' ');
      std::printf("%-3d %-12s %s %-22s %-8s %s\n", id, element_name(id), padded.c_str(), look(d).c_str(),
                  stat_word(d).c_str(), n.fields);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
