// The text parser on arbitrary input: a clear error or a world, never a
// crash; a world it accepts must survive writing, reading and dumping.
#include <cstdio>
#include <cstdlib>

#include "tools/format/world_io.h"
#include "tools/text/world_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  kra_world w;
  std::string error;
  if (!world_text_parse(text, "fuzz.krt", w, error)) {
    if (error.compare(0, 9, "fuzz.krt:") != 0) {
      std::fprintf(stderr, "error without the file name: %s\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  std::vector<uint8_t> bytes, again;
  kra_world back, reparsed;
  bool ok = kra_write(w, bytes, error) && kra_read(bytes.data(), bytes.size(), w.is_save, back, error) &&
            world_text_parse(world_text_dump(back), "fuzz.krt", reparsed, error) && kra_write(reparsed, again, error);
  if (!ok || again != bytes) {
    std::fprintf(stderr, "accepted text does not survive: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
