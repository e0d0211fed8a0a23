// Any file the reader accepts must be written back byte for byte, and must
// come back byte for byte through its text dump; anything else must be
// refused with a reason.  The sanitizers catch every out-of-bounds step.
#include <cstdio>
#include <cstdlib>

#include "tools/format/world_io.h"
#include "tools/text/world_text.h"

static void check(bool ok, const char *what, const std::string &detail) {
  if (ok) return;
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  for (bool save : {false, true}) {
    kra_world w;
    std::string error;
    if (!kra_read(data, size, save, w, error)) {
      check(!error.empty(), "refused without a reason", "");
      continue;
    }
    std::vector<uint8_t> out;
    check(kra_write(w, out, error), "cannot write what was read", error);
    check(out == input, "written bytes differ", "");
    std::string text = world_text_dump(w);
    kra_world parsed;
    check(world_text_parse(text, "fuzz.krt", parsed, error, true), "cannot parse its dump", error + "\n" + text);
    check(kra_write(parsed, out, error), "cannot write the parsed dump", error);
    check(out == input, "dump and build give other bytes", text);
  }
  return 0;
}
