#include "host/frontend/world_place.h"

#include <sys/stat.h>

#include <cstring>

#include "host/pc/dos_alias.h"

bool world_place_of(const char *argument, world_place *out) {
  struct stat st;
  if (stat(argument, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const char *slash = std::strrchr(argument, '/');
  std::string dir = slash == nullptr ? "." : slash == argument ? "/" : std::string(argument, size_t(slash - argument));
  const char *name = slash == nullptr ? argument : slash + 1;
  if (!dos_name_of_entry(dir.c_str(), name, &out->dos_name)) return false;
  out->host_dir = dir;
  return true;
}
