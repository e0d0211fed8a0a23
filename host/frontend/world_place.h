// The world named on the command line as a host file. With a folder
// ("~/worlds/TOWN.KRA", "../DEMO.KRA", "/abs/W.KRA") that folder becomes
// drive C:, so the world and everything the engine keeps beside it (.CFG,
// .INI, .HLP, .OBJ, saved games, high scores) live there. The engine is
// given the name DOS knows the file by: the bare name, or its 8.3 alias
// when the host name is longer ("My World.kra" is MYWORL~1.KRA).
#pragma once

#include <string>

struct world_place {
  std::string host_dir;  // the folder to make C: ("." for the current one)
  std::string dos_name;  // the world's name in it, as the engine opens it
};

// True when `argument` names an existing regular host file that DOS can
// name; fills the place. Anything else ("town.kra" for TOWN.KRA, a DOS
// path) is left to the DOS layer's own rules in the current directory.
bool world_place_of(const char *argument, world_place *out);
