/*
 * Names a directory's entries as a whole, because the number in an alias depends on the other
 * names there. Listing reads every entry, lets valid short names keep theirs, then numbers the
 * long ones around them. The two lookups repeat that listing and search it in opposite directions.
 * Nothing is cached, so adding or removing a host file can change the alias of another.
 */
#include "host/pc/dos_alias.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace {

bool is_dos_char(unsigned char c) {
  // strchr also matches the string's terminating zero, so a zero byte has to be ruled out first.
  return std::isalnum(c) || (c != 0 && c < 128 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

bool dots_only(const std::string &s) { return !s.empty() && s.find_first_not_of('.') == std::string::npos; }

std::string upper(std::string s) {
  for (char &c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Name characters DOS accepts, in capitals: spaces and dots dropped, other
// characters it refuses as '_', at most `max` of them.
std::string dos_chars(const std::string &s, size_t max) {
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (out.size() == max) break;
    if (c == ' ' || c == '.') continue;
    out += is_dos_char(c) ? char(std::toupper(c)) : '_';
  }
  return out;
}

// "NAME~N.EXT" for the long name with the number n.
std::string alias_with(const std::string &host, int n) {
  // A name of dots alone would make substr throw; dos_name_entries keeps those away from here.
  std::string name = host.substr(host.find_first_not_of('.'));  // leading dots are no extension
  size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : dos_chars(name.substr(dot + 1), 3);
  std::string tail = "~" + std::to_string(n);
  // The tail takes its room from the eight characters: "Adventure.kra" gives ADVENT~1.KRA, but
  // ADVEN~10.KRA with number 10.
  std::string base = dos_chars(dot == std::string::npos ? name : name.substr(0, dot), 8 - tail.size());
  if (base.empty()) base = "_";
  return base + tail + (ext.empty() ? "" : "." + ext);
}

}  // namespace

bool dos_is_short_name(const char *name) {
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return true;
  size_t n = std::strlen(name), base = 0;
  while (base < n && name[base] != '.') {
    if (!is_dos_char(static_cast<unsigned char>(name[base]))) return false;
    base++;
  }
  // A leading dot leaves the base empty, so ".profile" counts as a long name and becomes PROFIL~1.
  if (base == 0 || base > 8) return false;
  if (base == n) return true;
  size_t ext = n - base - 1;
  if (ext == 0 || ext > 3) return false;
  // The dot is not a name character, so a second one fails here.
  for (size_t i = base + 1; i < n; i++)
    if (!is_dos_char(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void dos_name_entries(std::vector<dos_dir_entry> *entries) {
  std::set<std::string> taken;  // in capitals
  std::vector<dos_dir_entry *> longs;
  for (dos_dir_entry &e : *entries) {
    if (dos_is_short_name(e.host.c_str())) {
      e.dos = e.host;
      taken.insert(upper(e.host));
    } else {
      e.dos.clear();
      if (!dots_only(e.host)) longs.push_back(&e);
    }
  }
  // Only the pointers are sorted; the entries keep their listing order, and the vector must not
  // grow while they are in use.
  std::sort(longs.begin(), longs.end(), [](const dos_dir_entry *a, const dos_dir_entry *b) { return a->host < b->host; });
  for (dos_dir_entry *e : longs) {
    // The largest number, 999999, makes a tail of seven characters and still leaves one for the
    // base.
    for (int n = 1; n < 1000000; n++) {
      std::string alias = alias_with(e->host, n);
      // The insert both tests and claims the alias. If the host already has a file notes~1.tex,
      // "notes.text" moves on to NOTES~2.TEX.
      if (taken.insert(alias).second) {
        e->dos = alias;
        break;
      }
    }
  }
}

bool dos_list_directory(const char *host_dir, std::vector<dos_dir_entry> *entries) {
  entries->clear();
  DIR *dir = opendir(host_dir);
  if (!dir) return false;
  while (dirent *d = readdir(dir)) entries->push_back({d->d_name, ""});
  closedir(dir);
  dos_name_entries(entries);
  return true;
}

bool dos_alias_lookup(const char *host_dir, const char *dos_name, std::string *host_name) {
  if (std::strchr(dos_name, '~') == nullptr) return false;  // every alias has one
  std::vector<dos_dir_entry> entries;
  if (!dos_list_directory(host_dir, &entries)) return false;
  for (const dos_dir_entry &e : entries) {
    // Entries named by themselves are skipped, so a real file whose short name contains a tilde is
    // not reported as an alias.
    if (!e.dos.empty() && e.dos != e.host && strcasecmp(e.dos.c_str(), dos_name) == 0) {
      *host_name = e.host;
      return true;
    }
  }
  return false;
}

bool dos_name_of_entry(const char *host_dir, const char *host_name, std::string *dos_name) {
  if (dos_is_short_name(host_name)) {
    *dos_name = host_name;
    return true;
  }
  std::vector<dos_dir_entry> entries;
  if (!dos_list_directory(host_dir, &entries)) return false;
  for (const dos_dir_entry &e : entries) {
    // The host name must match exactly, case included, unlike the alias comparison in
    // dos_alias_lookup.
    if (e.host == host_name && !e.dos.empty()) {
      *dos_name = e.dos;
      return true;
    }
  }
  return false;
}
