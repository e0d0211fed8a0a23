// The kratool commands that live outside main.cpp; each takes the words
// after its own name and returns the exit status.
#pragma once

#include <string>
#include <vector>

// kratool elements [--markdown]: the element table for authors.
int command_elements(const std::vector<std::string> &args);
// kratool settings [--markdown] and kratool messages [--markdown]: the keys
// of a .CFG file with their defaults.
int command_settings(const std::vector<std::string> &args);
int command_messages(const std::vector<std::string> &args);

// kratool map WORLD [-o DIR]: a PNG of every board and an overview picture.
int command_map(const std::vector<std::string> &args);

// kratool play WORLD.krt [--watch]: builds the world and opens it in quon86.
int command_play(const std::vector<std::string> &args);

// The author warnings of kratool check on standard error: "PATH:LINE:
// warning: ..." when the world's text is given, else "PATH: warning: ...".
struct kra_world;
void print_author_warnings(const std::string &path, const kra_world &world, const std::string *text);
