// Short (8.3) names for host directory entries that DOS could not name.
//
// A host entry whose name is already a valid 8.3 name (in any case) is
// named by itself. Every other entry ("Adventure.kra", "my world.kra",
// "notes.text") gets an alias in the usual form: up to six characters of
// its name in capitals with spaces, dots and characters DOS refuses left
// out or replaced, "~" and a number, and the first three characters of its
// last extension ("ADVENT~1.KRA", "MYWORL~1.KRA", "NOTES~1.TEX"). The
// number is the lowest that no other entry of the directory is named by,
// and long names take their numbers in byte order of the host names, so a
// directory gives the same aliases every time it is listed.
//
// This unit only names entries; whether a name may be reached at all (the
// host directory's boundary) is the path layer's decision.
#pragma once

#include <string>
#include <vector>

constexpr int DOS_SHORT_NAME_MAX = 12;  // "NAME1234.EXT"

struct dos_dir_entry {
  std::string host;  // the name on the host
  std::string dos;   // the name DOS sees: host itself when it is 8.3, else its alias
};

// True when the name is a valid 8.3 name as it stands: one to eight name
// characters, optionally a dot and one to three more; letters of either
// case, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~. "." and ".." count too.
bool dos_is_short_name(const char *name);

// Gives every entry its DOS name (the entries' host names as a directory
// lists them, in any order). Entries made of dots only, other than "." and
// "..", get an empty DOS name: DOS cannot reach them.
void dos_name_entries(std::vector<dos_dir_entry> *entries);

// Reads a host directory and names its entries; false when it cannot be read.
bool dos_list_directory(const char *host_dir, std::vector<dos_dir_entry> *entries);

// The host entry of host_dir that DOS names `dos_name` by alias (compared
// regardless of case); false when no long-named entry has that alias.
bool dos_alias_lookup(const char *host_dir, const char *dos_name, std::string *host_name);

// The name DOS sees for the host entry `host_name` of host_dir: the name
// itself when it is 8.3 (without looking), else its alias; false when there
// is no such long-named entry or DOS cannot name it.
bool dos_name_of_entry(const char *host_dir, const char *host_name, std::string *dos_name);
