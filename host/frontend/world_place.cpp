/*
 * Splits a path at its last slash into folder and name, then asks the machine layer for the file's
 * DOS name. The output is written only after every step has succeeded.
 */
#include "host/frontend/world_place.h"

#include <sys/stat.h>

#include <cstring>

#include "host/pc/machine_api.h"

bool world_place_of(const char *argument, world_place *out) {
  struct stat st;
  if (stat(argument, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const char *slash = std::strrchr(argument, '/');
  // A slash at the very start is kept as the root folder, since cutting there would leave an empty
  // name.
  std::string dir = slash == nullptr ? "." : slash == argument ? "/" : std::string(argument, size_t(slash - argument));
  const char *name = slash == nullptr ? argument : slash + 1;
  char dos_name[MACHINE_DOS_NAME_MAX + 1];
  if (!machine_dos_name_of_entry(dir.c_str(), name, dos_name)) return false;
  out->dos_name = dos_name;
  out->host_dir = dir;
  return true;
}
