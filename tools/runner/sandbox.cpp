/*
 * Builds a throwaway folder for one emulator run and removes it again. The inputs are checked
 * before the folder is made. After that the files beside the world go in, then the extras, then
 * the engine, and last an options file if none has arrived by then. Later copies overwrite earlier
 * ones of the same name.
 */
#include "tools/runner/sandbox.h"

#include <cstdlib>
#include <filesystem>

#include "tools/format/world_io.h"
#include "tools/text/text_lex.h"

namespace fs = std::filesystem;

namespace {

std::string base_of(const std::string &file_name) {
  // Cuts at the first dot, not the last: town.v2.kra gives TOWN.
  size_t dot = file_name.find('.');
  return upper(dot == std::string::npos ? file_name : file_name.substr(0, dot));
}

// The inner name is empty when the world could not be loaded; without that test, files whose names
// start with a dot, and so have an empty base, would match it.
bool wanted(const fs::path &p, const std::string &world_base, const std::string &inner_name) {
  std::string name = p.filename().string();
  std::string base = base_of(name), ext = upper(p.extension().string());
  return base == world_base || (!inner_name.empty() && base == inner_name) || ext == ".OBJ" || ext == ".HLP" ||
         upper(name) == "TORVAKRA.CFG";
}

}  // namespace

bool sandbox_make(const sandbox_options &o, std::string &dir, std::string &error) {
  std::error_code ec;
  fs::path world(o.world);
  if (!fs::is_regular_file(world, ec)) {
    error = o.world + ": no such world file";
    return false;
  }
  if (!fs::is_regular_file(o.engine, ec)) {
    error = o.engine + ": no such engine program";
    return false;
  }
  std::string tmpl = (fs::temp_directory_path(ec) / "krarun-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so tmpl holds the real name only after this call.
  if (ec || !mkdtemp(tmpl.data())) {
    error = "cannot make a folder for the run";
    return false;
  }
  dir = tmpl;
  kra_world w;  // the world's own name finds its companion files; a damaged world is run all the same
  std::string ignored, inner = kra_load_file(o.world, w, ignored) ? upper(w.info.name.text()) : "";
  fs::path folder = world.has_parent_path() ? world.parent_path() : fs::path(".");
  std::string world_base = base_of(world.filename().string());
  for (const fs::directory_entry &e : fs::directory_iterator(folder, ec)) {
    if (!e.is_regular_file(ec) || !wanted(e.path(), world_base, inner)) continue;
    fs::copy_file(e.path(), fs::path(dir) / e.path().filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = e.path().string() + ": cannot copy for the run";
      sandbox_remove(dir);
      return false;
    }
  }
  for (const std::string &extra : o.extras) {
    fs::path from(extra);
    fs::copy(from, fs::path(dir) / from.filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec || !fs::exists(from)) {
      error = extra + ": cannot copy for the run";
      sandbox_remove(dir);
      return false;
    }
  }
  fs::copy_file(o.engine, fs::path(dir) / "KRA.EXE", fs::copy_options::overwrite_existing, ec);
  bool has_options = false;  // the world's own start-up options win
  // Looks in the finished folder, in any letter case, so an options file brought by an extra also
  // keeps the quick-start one from being written.
  for (const fs::directory_entry &e : fs::directory_iterator(dir, ec))
    has_options = has_options || upper(e.path().filename().string()) == "TORVAKRA.CFG";
  if (!ec && o.quick_start && !has_options) {
    FILE *f = std::fopen((fs::path(dir) / "torvakra.cfg").c_str(), "wb");
    bool ok = f && std::fputs("\r\nACCESSIBLE\r\nSKIPTOTITLE\r\n", f) >= 0;
    // Closing comes first in the condition so that it happens even after a failed write; buffered
    // output may also fail only here.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) ec = std::make_error_code(std::errc::io_error);
  }
  if (ec) {
    error = "cannot prepare the folder for the run";
    sandbox_remove(dir);
    return false;
  }
  return true;
}

void sandbox_remove(const std::string &dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
}
