// The tables an author looks things up in, from the toolkit's own tables
// (which the engine's are written from): kratool elements (every element's
// name, number, look, whether its cells carry a stat, and the stat fields
// its behaviour reads), kratool settings (the OTHER. and THEME. keys of a
// .CFG file with their defaults) and kratool messages (the message, sound
// and key keys with their default texts).  --markdown writes each as the
// authors' reference shows it.
#include <cstdio>

#include "tools/format/cp437.h"
#include "tools/format/element_notes.h"
#include "tools/format/elements.h"
#include "tools/format/settings.h"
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

// Reads the one optional word; false after printing the usage.
bool markdown_option(const char *command, const std::vector<std::string> &args, bool &markdown) {
  markdown = args.size() == 1 && args[0] == "--markdown";
  if (args.empty() || markdown) return true;
  std::fprintf(stderr, "usage: kratool %s [--markdown]\n", command);
  return false;
}

// A text for a Markdown table cell, in double quotes with the bars escaped.
std::string quoted_cell(const std::string &bytes) {
  std::string s = "\"";
  for (unsigned char c : bytes) {
    if (c == '|') s += '\\';
    utf8_append(s, cp437_to_unicode(c));
  }
  return s + "\"";
}

}  // namespace

int command_settings(const std::vector<std::string> &args) {
  bool markdown;
  if (!markdown_option("settings", args, markdown)) return 2;
  if (markdown) std::puts("| Key | Default | Meaning |\n|---|---|---|");
  for (int id = 1; id <= KRA_CONFIG_COUNT; id++) {
    const char *key = config_key(id);
    if (!key) continue;
    if (markdown)
      std::printf("| `%s` | %d | %s |\n", key, config_default(id), config_meaning(id));
    else
      std::printf("%-20s %5d  %s\n", key, config_default(id), config_meaning(id));
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int command_messages(const std::vector<std::string> &args) {
  bool markdown;
  if (!markdown_option("messages", args, markdown)) return 2;
  if (markdown) std::puts("| # | Key | Default |\n|---|---|---|");
  for (int i = 1; i <= KRA_MESSAGE_COUNT; i++) {
    std::string text = quoted_cell(message_default(i));
    if (markdown)
      std::printf("| %d | `%s` | %s |\n", i, message_key(i), text.c_str());
    else
      std::printf("%-22s %s\n", message_key(i), text.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int command_elements(const std::vector<std::string> &args) {
  bool markdown;
  if (!markdown_option("elements", args, markdown)) return 2;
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
